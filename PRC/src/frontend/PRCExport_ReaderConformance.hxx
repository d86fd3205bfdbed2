#pragma once
// The conformance side of the PRC reader: keeps, from each parse, what was left of every section of every
// file structure, also when the parse failed, so that the host can check a file without the plug-in's
// classes (Base_ReaderConformance).

#include <Base_ReaderConformance.hxx>

namespace quarn::internal {

class PRCRM_Parser;

class PRCExport_ReaderConformance : public Base_ReaderConformance
{
public:
  // Takes the report from the parser when it goes out of scope, however the parse ended; declare it right
  // after the parser.
  class Recorder
  {
  public:
    Recorder(PRCExport_ReaderConformance& target, const PRCRM_Parser& parser);
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

  private:
    PRCExport_ReaderConformance& myTarget;
    const PRCRM_Parser& myParser;
  };

  PRCExport_ReaderConformance();
  ~PRCExport_ReaderConformance() override;

  Base_ConformanceReport ConformanceReport() const override { return myReport; }

  // Forgets the previous read's report: call when a read begins.
  void ClearConformance() noexcept;
  // Why the parse failed: given to the section where reading stopped (the first one listed and not read),
  // and to the report.
  void RecordFailure(const Base_UTF16String& reason);

private:
  void Keep(const PRCRM_Parser& parser);
  void AttachFailure();

  Base_ConformanceReport myReport;
};

} // namespace quarn::internal
