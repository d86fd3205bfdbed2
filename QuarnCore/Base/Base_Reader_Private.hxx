#pragma once
// The private side of a reader: what a format's reader overrides, plus the progress status and the
// analytics event of the reader. Base_Reader owns it and calls it.
//
// The order of the virtual operations is the host's binary interface; keep it.

#include <Base_AnalyticsCollector.hxx>
#include <Base_HandledObject.hxx>
#include <Base_Macros.hxx>
#include <Base_Memory.hxx>
#include <Base_Progress.hxx>
#include <Base_UTF16String.hxx>

#include <cstdint>
#include <istream>

namespace quarn {

class ModelData_Model;
class ModelData_BIMModel;
class Base_StreamProviderFactory;

class QUARN_EXPORT Base_Reader_Private : public Base_NoCopy, public Base_NoAssignment
{
public:
  Base_Reader_Private();
  // 0
  virtual ~Base_Reader_Private();

  // 1. Opens `name` through the factory and reads that stream (slot 2); false when the factory has
  // no such stream.
  virtual bool ReadFile(const Base_StreamProviderFactory& factory, const Base_UTF16String& name);
  // 2. Copies the stream (from its current position to its end) into a temporary file, reads that
  // file by name (slot 3) and removes it. A stream that fails while it is copied raises
  // std::ios_base::failure; a temporary file that cannot be written raises std::runtime_error.
  virtual bool ReadFile(std::istream& stream);
  // 3. Reads the named file and keeps what it read for Transfer. The host's own reader reads nothing:
  // false.
  virtual bool ReadFile(const Base_UTF16String& fileName);
  // 4, 5. Transfer what the last successful ReadFile read into the host model; the host's own
  // versions transfer nothing: false.
  virtual bool Transfer(ModelData_BIMModel& model);
  virtual bool Transfer(ModelData_Model& model);
  // 6. Share of a whole conversion's progress, in percent, that the read phase (ReadFile) takes; the
  // transfer takes the rest. Hosts that report reading and transfer as one job scale the reader's
  // progress by it. The host's own value: 50, an even split.
  virtual float ReadPhaseWeight() const;
  // 7. Identifiers, in the host's table of file formats, of the formats this reader reads. The
  // host's own reader reads none.
  virtual Base_Vector<std::uint32_t> FormatIdentifiers() const;

  Base_ProgressStatus& ProgressStatus() noexcept { return myStatus; }
  const Base_ProgressStatus& ProgressStatus() const noexcept { return myStatus; }
  const Base_AnalyticsEventToken& AnalyticsToken() const noexcept { return myToken; }

  // Why the current read failed, in a user's words (Base_Reader::LastError); the reader sets it where
  // it refuses the file, Base_Reader clears it when a read begins.
  void SetLastError(const Base_UTF16String& reason) { myLastError = reason; }
  const Base_UTF16String& LastError() const noexcept { return myLastError; }

private:
  Base_ProgressStatus myStatus;
  Base_AnalyticsEventToken myToken;
  Base_UTF16String myLastError;
};

} // namespace quarn
