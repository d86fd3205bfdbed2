#pragma once
// Name → value metadata that a source attaches to an element, a shape, an annotation or a view: part
// numbers, materials, revisions. Entries keep the source's order; names may repeat.

#include "ModelData_Base.hxx"

#include <TCollection_ExtendedString.hxx>

#include <cstddef>
#include <cstdint>

namespace quarn {

// One value, typed as the source types it.
class QUARN_EXPORT ModelData_AttributeValue
{
public:
  enum class Kind { None, Integer, Real, Unsigned, Text, Time };

  // No value: an entry that is a title alone.
  ModelData_AttributeValue() = default;
  static ModelData_AttributeValue Integer(std::int64_t value);
  static ModelData_AttributeValue Real(double value);
  static ModelData_AttributeValue Unsigned(std::uint64_t value);
  static ModelData_AttributeValue Text(const TCollection_ExtendedString& value);
  // Seconds since 1970-01-01 00:00 UTC.
  static ModelData_AttributeValue Time(std::int64_t secondsSinceEpoch);

  Kind GetKind() const { return myKind; }
  bool IsNone() const { return myKind == Kind::None; }
  // Meaningful only for the matching kind: Integer and Time give IntegerValue, Unsigned UnsignedValue.
  std::int64_t IntegerValue() const { return myInteger; }
  std::uint64_t UnsignedValue() const { return static_cast<std::uint64_t>(myInteger); }
  double RealValue() const { return myReal; }
  const TCollection_ExtendedString& TextValue() const { return myText; }

  // The value as a writer prints it: decimal numbers (a real with the digits that read back to the same
  // double), the text itself, a time as "YYYY-MM-DDThh:mm:ssZ", nothing for no value.
  TCollection_ExtendedString ToText() const;

  friend bool operator==(const ModelData_AttributeValue& a, const ModelData_AttributeValue& b);
  friend bool operator!=(const ModelData_AttributeValue& a, const ModelData_AttributeValue& b) { return !(a == b); }

private:
  Kind myKind = Kind::None;
  std::int64_t myInteger = 0;
  double myReal = 0;
  TCollection_ExtendedString myText;
};

struct ModelData_Attribute {
  // The title of the group the entry belongs to (a group of one entry often has no name of its own).
  TCollection_ExtendedString group;
  // The entry's key, or the group's title when the key is empty.
  TCollection_ExtendedString name;
  ModelData_AttributeValue value;
};

class QUARN_EXPORT ModelData_Attributes
{
public:
  void Add(const ModelData_Attribute& attribute) { myEntries.push_back(attribute); }
  void Add(const TCollection_ExtendedString& name, const ModelData_AttributeValue& value,
           const TCollection_ExtendedString& group = TCollection_ExtendedString());

  const Base_Vector<ModelData_Attribute>& Entries() const { return myEntries; }
  std::size_t Size() const { return myEntries.size(); }
  bool IsEmpty() const { return myEntries.empty(); }
  // The first entry named `name`, or null.
  const ModelData_Attribute* Find(const TCollection_ExtendedString& name) const;
  void Clear() { myEntries.clear(); }

private:
  Base_Vector<ModelData_Attribute> myEntries;
};

} // namespace quarn
