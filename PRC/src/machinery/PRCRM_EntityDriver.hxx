#pragma once

#include <PRCRM_BaseDriver.hxx>
#include <PRCSchema_VoidEntity.hxx>

namespace quarn::internal {

// The plain driver of entity class T: T::Read reads the fields.
template <class T> class PRCRM_EntityDriver final : public PRCRM_BaseDriver
{
public:
  void Paste(PRCRM_BitView& view, PRCSchema_Handle& entity, PRCRM_ParserContext& context) const override
  {
    // `entity` comes from this chain's Create, so it is a T.
    static_cast<T&>(*entity).Read(view, context);
  }
  void Create(PRCSchema_Handle& entity) const override { entity = PRCSchema_New<T>(); }
};

} // namespace quarn::internal
