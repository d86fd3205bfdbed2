#include <Base_ReaderConformance.hxx>

#include <Base_Reader.hxx>

namespace quarn {

namespace {

// Base_Reader keeps its private object protected; a member pointer named through a derived class may
// reach it from outside, and that is all this class is for.
struct PrivateAccess : Base_Reader {
  static const Base_Reader_Private& Of(const Base_Reader& reader)
  {
    const Base_Reader_Private& (Base_Reader::*get)() const noexcept = &PrivateAccess::Private;
    return (reader.*get)();
  }
};

} // namespace

Base_ReaderConformance::~Base_ReaderConformance() = default;

const Base_ReaderConformance* Base_ReaderConformance::Of(const Base_Reader& reader)
{
  return dynamic_cast<const Base_ReaderConformance*>(&PrivateAccess::Of(reader));
}

} // namespace quarn
