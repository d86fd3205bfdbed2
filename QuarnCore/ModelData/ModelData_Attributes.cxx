/*
 * Builds typed attribute values, prints and compares them, and keeps them in an ordered list. The
 * kind set by a factory function tells ToText and the comparison which member to read; Integer,
 * Unsigned and Time share one 64-bit member. Times are split into days and seconds, then turned
 * into a calendar date by integer arithmetic alone.
 */
#include <ModelData_Attributes.hxx>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

namespace quarn {
namespace {

TCollection_ExtendedString Ascii(const std::string& text)
{
  return TCollection_ExtendedString(text.c_str());
}

// Civil date of a day count from 1970-01-01 (proleptic Gregorian), for any 64-bit day count a time
// value can give: no library call, whose range and time zone depend on the platform.
void CivilFromDays(std::int64_t days, std::int64_t& year, int& month, int& day)
{
  // Shifts the count so that 0 falls on 0000-03-01. With years starting in March, the leap day
  // comes last and does not disturb the month lengths before it.
  days += 719468;
  // Division truncates toward zero, so a negative count is lowered first to round down: -1 gives
  // era -1, not 0.
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const std::int64_t dayOfEra = days - era * 146097;
  const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  // Months count from March as 0. Day count 0 gives dayOfYear 306 and shiftedMonth 10, hence 1
  // January, and the year moves on from 1969 to 1970.
  const std::int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;
  day = static_cast<int>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
  month = static_cast<int>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
  year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
}

std::string TimeText(std::int64_t seconds)
{
  std::int64_t days = seconds / 86400;
  std::int64_t rest = seconds % 86400;
  // The remainder takes the sign of the dividend: -1 second becomes day -1 with 86399 seconds
  // left, printed as 1969-12-31T23:59:59Z.
  if (rest < 0) {
    rest += 86400;
    --days;
  }
  std::int64_t year = 0;
  int month = 0;
  int day = 0;
  CivilFromDays(days, year, month, day);
  char text[64];
  std::snprintf(text, sizeof text, "%04lld-%02d-%02dT%02d:%02d:%02dZ", static_cast<long long>(year), month, day,
                static_cast<int>(rest / 3600), static_cast<int>(rest / 60 % 60), static_cast<int>(rest % 60));
  return text;
}

} // namespace

ModelData_AttributeValue ModelData_AttributeValue::Integer(std::int64_t value)
{
  ModelData_AttributeValue v;
  v.myKind = Kind::Integer;
  v.myInteger = value;
  return v;
}

ModelData_AttributeValue ModelData_AttributeValue::Real(double value)
{
  ModelData_AttributeValue v;
  v.myKind = Kind::Real;
  v.myReal = value;
  return v;
}

ModelData_AttributeValue ModelData_AttributeValue::Unsigned(std::uint64_t value)
{
  ModelData_AttributeValue v;
  v.myKind = Kind::Unsigned;
  // The bits are kept and UnsignedValue casts them back, so 18446744073709551615 is held as -1 and
  // still prints in full.
  v.myInteger = static_cast<std::int64_t>(value);
  return v;
}

ModelData_AttributeValue ModelData_AttributeValue::Text(const TCollection_ExtendedString& value)
{
  ModelData_AttributeValue v;
  v.myKind = Kind::Text;
  v.myText = value;
  return v;
}

ModelData_AttributeValue ModelData_AttributeValue::Time(std::int64_t secondsSinceEpoch)
{
  ModelData_AttributeValue v;
  v.myKind = Kind::Time;
  v.myInteger = secondsSinceEpoch;
  return v;
}

TCollection_ExtendedString ModelData_AttributeValue::ToText() const
{
  switch (myKind) {
  case Kind::None:
    return TCollection_ExtendedString();
  case Kind::Integer:
    return Ascii(std::to_string(myInteger));
  case Kind::Unsigned:
    return Ascii(std::to_string(UnsignedValue()));
  case Kind::Real: {
    if (!std::isfinite(myReal)) {
      return Ascii(std::isnan(myReal) ? "nan" : (myReal > 0 ? "inf" : "-inf"));
    }
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, myReal);
    // to_chars writes no terminating null, so the text ends at result.ptr.
    return Ascii(std::string(text, result.ptr));
  }
  case Kind::Text:
    return myText;
  case Kind::Time:
    return Ascii(TimeText(myInteger));
  }
  return TCollection_ExtendedString();
}

bool operator==(const ModelData_AttributeValue& a, const ModelData_AttributeValue& b)
{
  if (a.myKind != b.myKind) {
    return false;
  }
  switch (a.myKind) {
  case ModelData_AttributeValue::Kind::None:
    return true;
  case ModelData_AttributeValue::Kind::Real:
    return a.myReal == b.myReal;
  case ModelData_AttributeValue::Kind::Text:
    return a.myText == b.myText;
  default:
    // Integer, Unsigned and Time all live in myInteger; the kinds already match here, so Integer 5
    // never equals Unsigned 5.
    return a.myInteger == b.myInteger;
  }
}

void ModelData_Attributes::Add(const TCollection_ExtendedString& name, const ModelData_AttributeValue& value,
                               const TCollection_ExtendedString& group)
{
  // The braces follow the member order of ModelData_Attribute, not the parameter order; swapping
  // group and name would still compile.
  myEntries.push_back({group, name, value});
}

const ModelData_Attribute* ModelData_Attributes::Find(const TCollection_ExtendedString& name) const
{
  for (const ModelData_Attribute& entry : myEntries) {
    if (entry.name == name) {
      // Points into the vector, so a later Add or Clear can invalidate it.
      return &entry;
    }
  }
  return nullptr;
}

} // namespace quarn
