#pragma once
// Every registered type code with a check of the class its driver creates.

#include <PRCSchema_EntityHeaders.hxx>

#include <cstdint>

namespace quarn::internal::test {

struct EntityClassCheck {
  std::uint32_t code;
  bool (*is_class)(const PRCSchema_BaseEntity*);
  const char* name;
};

inline const EntityClassCheck kEntityClasses[] = {
#define PRCSCHEMA_ENTITY(code, cls, family)                                                                            \
  {code, [](const PRCSchema_BaseEntity* e) { return dynamic_cast<const cls*>(e) != nullptr; }, #cls},
#define PRCSCHEMA_ENTITY_ALIAS(code, cls)                                                                              \
  {code, [](const PRCSchema_BaseEntity* e) { return dynamic_cast<const cls*>(e) != nullptr; }, #cls},
#include <PRCSchema_Entities.def>
};

} // namespace quarn::internal::test
