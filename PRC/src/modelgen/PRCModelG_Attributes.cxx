/*
 * Turns the attribute entries of a PRC content block into named host values.
 * PRCModelG_AddBaseAttributes unwraps a graphics base and passes its content to
 * PRCModelG_AddAttributes, which finds the block's list and hands each attribute to AddAttribute.
 * That function joins names from EntryName with values from ValueOf and appends them to the
 * caller's target, in stored order. Handles of an unexpected type are passed over without an
 * error.
 */
#include <PRCModelG_Attributes.hxx>

#include <Base_UTF16String.hxx>
#include <PRCSchema_AttributeEntry.hxx>
#include <PRCSchema_AttributeKeyValue.hxx>
#include <PRCSchema_ContentPRCBase.hxx>
#include <PRCSchema_ContentPRCRefBase.hxx>
#include <PRCSchema_MISC_Attribute.hxx>
#include <PRCSchema_ROOT_PRCBaseWithGraphics.hxx>

#include <string>
#include <string_view>

namespace quarn::internal {

namespace {

// A handle that is no attribute entry gives an empty name, which AddAttribute treats like an empty
// key. A predefined title 7 reads "predefined 7".
TCollection_ExtendedString EntryName(const PRCSchema_Handle& handle)
{
  const auto* entry = PRCSchema_As<PRCSchema_AttributeEntry>(handle);
  if (!entry) {
    return TCollection_ExtendedString();
  }
  if (entry->is_predefined) {
    return TCollection_ExtendedString(("predefined " + std::to_string(entry->predefined_title)).c_str());
  }
  return PRCModelG_HostText(entry->title);
}

// value_type selects which member of the pair is read. An unknown type still yields an attribute,
// one without a value, so its name is not lost.
ModelData_AttributeValue ValueOf(const PRCSchema_AttributeKeyValue& pair)
{
  switch (pair.value_type) {
  case 1:
    return ModelData_AttributeValue::Integer(pair.integer_value);
  case 2:
    return ModelData_AttributeValue::Real(pair.double_value);
  case 3:
    return ModelData_AttributeValue::Unsigned(pair.unsigned_value);
  case 4:
    return ModelData_AttributeValue::Text(PRCModelG_HostText(pair.string_value));
  case 5:
    // Seconds since 1970; the second number stored with it is not used (no file of the corpus has a time).
    return ModelData_AttributeValue::Time(pair.time_value);
  default:
    return ModelData_AttributeValue();
  }
}

// With the title "Material" and the keys "Density" and "", the target gets the entries "Density"
// and "Material", both grouped under "Material".
void AddAttribute(const PRCSchema_MISC_Attribute& attribute, ModelData_Attributes& target)
{
  const TCollection_ExtendedString title = EntryName(attribute.title);
  bool any = false;
  for (const PRCSchema_Handle& handle : attribute.values) {
    const auto* pair = PRCSchema_As<PRCSchema_AttributeKeyValue>(handle);
    if (!pair) {
      continue;
    }
    const TCollection_ExtendedString key = EntryName(pair->key);
    target.Add(key.IsEmpty() ? title : key, ValueOf(*pair), title);
    any = true;
  }
  // Also reached when the list held handles but none was a key-value pair.
  if (!any) {
    target.Add(title, ModelData_AttributeValue(), title);
  }
}

} // namespace

TCollection_ExtendedString PRCModelG_HostText(const Base_String& text)
{
  // The view carries the length, so the conversion sees the whole text; it is the c_str() below
  // that ends it at a NUL.
  const Base_UTF16String host(std::string_view(text.data(), text.size()));
  return TCollection_ExtendedString(host.Data().c_str());
}

void PRCModelG_AddAttributes(const PRCSchema_Handle& content, ModelData_Attributes& target)
{
  // Borrowed from the content block, not copied; it stays null for content of another type.
  const PRCSchema_HandleList* attributes = nullptr;
  if (const auto* ref = PRCSchema_As<PRCSchema_ContentPRCRefBase>(content)) {
    attributes = &ref->attributes;
  } else if (const auto* plain = PRCSchema_As<PRCSchema_ContentPRCBase>(content)) {
    attributes = &plain->attributes;
  }
  if (!attributes) {
    return;
  }
  for (const PRCSchema_Handle& handle : *attributes) {
    if (const auto* attribute = PRCSchema_As<PRCSchema_MISC_Attribute>(handle)) {
      AddAttribute(*attribute, target);
    }
  }
}

void PRCModelG_AddBaseAttributes(const PRCSchema_Handle& base, ModelData_Attributes& target)
{
  if (const auto* graphics = PRCSchema_As<PRCSchema_ROOT_PRCBaseWithGraphics>(base)) {
    PRCModelG_AddAttributes(graphics->content, target);
  }
}

} // namespace quarn::internal
