/*
 * Holds the reader parameters common to the formats: a unit scale and whether hidden elements are
 * read. The scale is validated when set, the values can be listed as name and text pairs, and two
 * objects can be compared.
 */
#include <Base_ReaderParametersImpl.hxx>

#include <charconv>
#include <cmath>
#include <stdexcept>
#include <string>
#include <typeinfo>

namespace quarn {

namespace {

// Shortest text that reads back as the same value, whatever the C locale.
std::string DoubleText(double value)
{
  // The shortest form of a double takes at most 24 characters, so 32 suffice. to_chars writes no
  // terminating zero, hence the end pointer below.
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

} // namespace

Base_ReaderParametersImpl::~Base_ReaderParametersImpl() = default;

bool Base_ReaderParametersImpl::IsValidUnitScale(double scale) noexcept
{
  // isfinite rejects NaN and both infinities; the comparison rejects zero and negative values.
  return std::isfinite(scale) && scale > 0;
}

void Base_ReaderParametersImpl::SetUnitScale(double scale)
{
  // Checked before the assignment, so a refused value leaves the old scale in place.
  if (!IsValidUnitScale(scale)) {
    throw std::invalid_argument("reader parameters: the unit scale must be a finite positive number, not " +
                                DoubleText(scale));
  }
  myUnitScale = scale;
}

Base_Vector<Base_ReaderParametersImpl::Setting> Base_ReaderParametersImpl::Settings() const
{
  Base_Vector<Setting> settings;
  settings.emplace_back("unit_scale", DoubleText(myUnitScale));
  settings.emplace_back("read_hidden_elements", myReadHiddenElements ? "true" : "false");
  return settings;
}

bool Base_ReaderParametersImpl::SetSetting(const Base_UTF16String&, const Base_UTF16String&)
{
  // False reports the setting as not accepted; no name is known at this level.
  return false;
}

bool Base_ReaderParametersImpl::IsEqual(const Base_ReaderParametersImpl& other) const
{
  // The dynamic types must match first, so objects of different derived classes are unequal even
  // with the same values. Only this class's two fields are compared.
  return typeid(*this) == typeid(other) && myUnitScale == other.myUnitScale &&
         myReadHiddenElements == other.myReadHiddenElements;
}

} // namespace quarn
