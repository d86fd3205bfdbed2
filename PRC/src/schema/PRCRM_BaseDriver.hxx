#pragma once
// A driver creates the entity of one type code and reads its fields from a bit stream.

#include <PRCSchema_BaseEntity.hxx>

namespace quarn::internal {

class PRCRM_BaseDriver
{
public:
  virtual ~PRCRM_BaseDriver();
  // Reads the fields of `entity` from the view's position and leaves the view after them.
  virtual void Paste(PRCRM_BitView& view, PRCSchema_Handle& entity, PRCRM_ParserContext& context) const = 0;
  // Stores a fresh entity of the driver's class in `entity`.
  virtual void Create(PRCSchema_Handle& entity) const = 0;
};

} // namespace quarn::internal
