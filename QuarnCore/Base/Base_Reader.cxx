#include <Base_Reader.hxx>

#include <stdexcept>

namespace quarn {

Base_Reader::Base_Reader(Base_UniquePtr<Base_Reader_Private> impl) : myPrivate(std::move(impl))
{
  if (!myPrivate) {
    throw std::invalid_argument("Base_Reader: no private object");
  }
}

Base_Reader::~Base_Reader() = default;

bool Base_Reader::Record(bool read)
{
  myHasRead = read;
  return read;
}

// A read that fails midway (exception) leaves nothing to transfer either.
bool Base_Reader::ReadFile(const Base_UTF16String& fileName)
{
  myHasRead = false;
  return Record(myPrivate->ReadFile(fileName));
}

bool Base_Reader::ReadFile(std::istream& stream)
{
  myHasRead = false;
  return Record(myPrivate->ReadFile(stream));
}

bool Base_Reader::ReadFile(const Base_StreamProviderFactory& factory, const Base_UTF16String& name)
{
  myHasRead = false;
  return Record(myPrivate->ReadFile(factory, name));
}

bool Base_Reader::Transfer(ModelData_Model& model)
{
  return myHasRead && myPrivate->Transfer(model);
}

bool Base_Reader::Transfer(ModelData_BIMModel& model)
{
  return myHasRead && myPrivate->Transfer(model);
}

} // namespace quarn
