/*
 * Forwards reading and transfer to the private object and keeps the one flag that ties them
 * together: Transfer reaches that object only after a ReadFile that returned true. Each ReadFile
 * clears the flag and the last error first, then passes the result through Record.
 */
#include <Base_Reader.hxx>

#include <Base_Reader_Private.hxx>

#include <stdexcept>

namespace quarn {

Base_Reader::Base_Reader(Base_UniquePtr<Base_Reader_Private> impl) : myPrivate(std::move(impl))
{
  if (!myPrivate) {
    throw std::invalid_argument("Base_Reader: no private object");
  }
}

Base_Reader::~Base_Reader() = default;

float Base_Reader::ReadPhaseWeight() const
{
  return myPrivate->ReadPhaseWeight();
}

Base_Vector<std::uint32_t> Base_Reader::FormatIdentifiers() const
{
  return myPrivate->FormatIdentifiers();
}

Base_ProgressStatus& Base_Reader::ProgressStatus() noexcept
{
  return myPrivate->ProgressStatus();
}

const Base_ProgressStatus& Base_Reader::ProgressStatus() const noexcept
{
  return myPrivate->ProgressStatus();
}

bool Base_Reader::Record(bool read)
{
  myHasRead = read;
  if (read) {
    // A successful read drops any message set on the way, while a failed one keeps its reason for
    // LastError.
    myPrivate->SetLastError(Base_UTF16String());
  }
  return read;
}

Base_UTF16String Base_Reader::LastError() const
{
  return myPrivate->LastError();
}

// A read that fails midway (exception) leaves nothing to transfer either.
bool Base_Reader::ReadFile(const Base_UTF16String& fileName)
{
  // Cleared before the call because an exception skips Record, and the flag of an earlier
  // successful read would otherwise still let Transfer run.
  myHasRead = false;
  myPrivate->SetLastError(Base_UTF16String());
  return Record(myPrivate->ReadFile(fileName));
}

bool Base_Reader::ReadFile(std::istream& stream)
{
  myHasRead = false;
  myPrivate->SetLastError(Base_UTF16String());
  return Record(myPrivate->ReadFile(stream));
}

bool Base_Reader::ReadFile(const Base_StreamProviderFactory& factory, const Base_UTF16String& name)
{
  myHasRead = false;
  myPrivate->SetLastError(Base_UTF16String());
  return Record(myPrivate->ReadFile(factory, name));
}

bool Base_Reader::Transfer(ModelData_Model& model)
{
  // The flag stays set, so one read can be transferred more than once.
  return myHasRead && myPrivate->Transfer(model);
}

bool Base_Reader::Transfer(ModelData_BIMModel& model)
{
  return myHasRead && myPrivate->Transfer(model);
}

} // namespace quarn
