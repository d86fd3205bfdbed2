#pragma once
// Base of every PRC entity: intrusively counted, never copied, walked by visitors.

#include <Base_HandledObject.hxx>
#include <Base_Memory.hxx>

#include <boost/intrusive_ptr.hpp>

#include <cstdint>

namespace quarn::internal {

class PRCBase_EntityVisitor;
class PRCRM_BitView;
class PRCRM_ParserContext;

class PRCSchema_BaseEntity : public Base_HandledObject
{
public:
  ~PRCSchema_BaseEntity() override;
  virtual void Accept(PRCBase_EntityVisitor& visitor) const = 0;
  // Empties the handles that link resolution filled, which may close cycles; the entity's own
  // children stay.
  virtual void ReleaseLinks() {}
};

using PRCSchema_Handle = boost::intrusive_ptr<PRCSchema_BaseEntity>;
using PRCSchema_HandleList = Base_Vector<PRCSchema_Handle>;

// The entity behind a handle as class T, or null when the handle is empty or holds another class
// (a schema can make any code read as a void entity).
template <class T> const T* PRCSchema_As(const PRCSchema_Handle& handle)
{
  return dynamic_cast<const T*>(handle.get());
}

template <class T> T* PRCSchema_AsMutable(const PRCSchema_Handle& handle)
{
  return dynamic_cast<T*>(handle.get());
}

// A fresh entity of class T: every field zero, false, empty or null.
template <class T> PRCSchema_Handle PRCSchema_New()
{
  return PRCSchema_Handle(Base_New<T>());
}

} // namespace quarn::internal
