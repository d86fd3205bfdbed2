#include <PRC_Reader.hxx>

#include <Base_Helper.hxx>
#include <PRC_ReaderImpl.hxx>

namespace quarn {

namespace {

Base_UniquePtr<Base_Reader_Private> NewReaderImpl()
{
  Base_UniquePtr<internal::PRC_ReaderImpl> impl = Base_MakeUnique<internal::PRC_ReaderImpl>();
  Base_Helper::InitStatic();
  return impl;
}

} // namespace

PRC_Reader::PRC_Reader() : Base_Reader(NewReaderImpl()) {}

// The private object is always a PRC_ReaderImpl: only the constructor above makes it.
PRC_ReaderParameters& PRC_Reader::Parameters()
{
  return static_cast<internal::PRC_ReaderImpl&>(Private()).Parameters();
}

const PRC_ReaderParameters& PRC_Reader::Parameters() const
{
  return static_cast<const internal::PRC_ReaderImpl&>(Private()).Parameters();
}

} // namespace quarn
