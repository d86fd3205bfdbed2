#pragma once
// Public face of every reader: reads a file, then transfers what it read into a host model. It owns
// the reader's private object (Base_Reader_Private, a header of the host's own), which does the work.

#include "Base_Macros.hxx"
#include "Base_Memory.hxx"
#include "Base_Progress.hxx"
#include "Base_UTF16String.hxx"

#include <cstdint>
#include <istream>

namespace quarn {

class Base_Reader_Private;
class Base_StreamProviderFactory;
class ModelData_BIMModel;
class ModelData_Model;

class QUARN_EXPORT Base_Reader
{
public:
  virtual ~Base_Reader();
  Base_Reader(const Base_Reader&) = delete;
  Base_Reader& operator=(const Base_Reader&) = delete;

  // True when the reader holds what it read. Errors of the format are the reader's to report (log);
  // other failures raise exceptions.
  bool ReadFile(const Base_UTF16String& fileName);
  bool ReadFile(std::istream& stream);
  bool ReadFile(const Base_StreamProviderFactory& factory, const Base_UTF16String& name);

  // Why the last ReadFile returned false, as one sentence for a person ("the file is empty"); empty
  // after a read that succeeded, before the first read, and when the reader gave no reason.
  Base_UTF16String LastError() const;

  // Transfers what the last ReadFile read; false, without calling the reader, unless that ReadFile
  // returned true.
  bool Transfer(ModelData_Model& model);
  bool Transfer(ModelData_BIMModel& model);

  float ReadPhaseWeight() const;
  Base_Vector<std::uint32_t> FormatIdentifiers() const;

  // Assign a status to this reference to follow or cancel the reader from outside: the two then
  // share one state.
  Base_ProgressStatus& ProgressStatus() noexcept;
  const Base_ProgressStatus& ProgressStatus() const noexcept;

protected:
  // Null raises std::invalid_argument.
  explicit Base_Reader(Base_UniquePtr<Base_Reader_Private> impl);

  Base_Reader_Private& Private() noexcept { return *myPrivate; }
  const Base_Reader_Private& Private() const noexcept { return *myPrivate; }

private:
  // Finds the conformance report that a reader's private object may implement.
  friend class Base_ReaderConformance;

  bool Record(bool read);

  Base_UniquePtr<Base_Reader_Private> myPrivate;
  bool myHasRead = false;
};

} // namespace quarn
