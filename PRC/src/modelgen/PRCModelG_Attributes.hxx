#pragma once
// Host attributes from the attribute entries of PRC content blocks: each key-value pair of an
// attribute becomes one name → value entry, grouped under the attribute's title.

#include <ModelData_Attributes.hxx>
#include <PRCSchema_BaseEntity.hxx>

namespace quarn::internal {

// Appends the attributes of `content` (a PRCSchema_ContentPRCBase or PRCSchema_ContentPRCRefBase; anything
// else adds nothing) to `target`. An entry's name is its key, or the attribute's title when the key is
// empty; a title without pairs is one entry without a value. Predefined titles and keys are named
// "predefined N"; values of an unknown type have none.
QUARN_EXPORT void PRCModelG_AddAttributes(const PRCSchema_Handle& content, ModelData_Attributes& target);
// The same for the content block of a base with graphics (PRCSchema_ROOT_PRCBaseWithGraphics).
QUARN_EXPORT void PRCModelG_AddBaseAttributes(const PRCSchema_Handle& base, ModelData_Attributes& target);

// Names and attribute texts are stored as UTF-8; an ill-formed sequence becomes U+FFFD. The text ends at
// a NUL, as the host's strings do.
QUARN_EXPORT TCollection_ExtendedString PRCModelG_HostText(const Base_String& text);

} // namespace quarn::internal
