#pragma once
// Visitor over the entity classes. Slots 0 to N-1 are the VisitEnter operations and N to 2N-1 the
// VisitLeave operations, both in descending order of the class names (case-insensitive); the build
// sorts PRCSchema_Entities.def into PRCSchema_EntitySlots.def in that order.

#include <PRCSchema_BaseEntity.hxx>

namespace quarn::internal {

#define PRCSCHEMA_ENTITY(code, cls, family) class cls;
#include <PRCSchema_EntitySlots.def>

class PRCBase_EntityVisitor
{
public:
  // true: descend into the entity's children.
#define PRCSCHEMA_ENTITY(code, cls, family) virtual bool VisitEnter(const cls& entity) = 0;
#include <PRCSchema_EntitySlots.def>

#define PRCSCHEMA_ENTITY(code, cls, family) virtual void VisitLeave(const cls& entity) = 0;
#include <PRCSchema_EntitySlots.def>

  virtual ~PRCBase_EntityVisitor();
};

// Calls VisitEnter; when it answers true, visits the children in order (null handles skipped); then
// VisitLeave in every case.
template <class T, class Children>
void PRCBase_AcceptWithChildren(const T& entity, PRCBase_EntityVisitor& visitor, Children&& visitChildren)
{
  if (visitor.VisitEnter(entity)) {
    visitChildren();
  }
  visitor.VisitLeave(entity);
}

template <class T> void PRCBase_AcceptLeaf(const T& entity, PRCBase_EntityVisitor& visitor)
{
  visitor.VisitEnter(entity);
  visitor.VisitLeave(entity);
}

inline void PRCBase_AcceptChild(const PRCSchema_Handle& child, PRCBase_EntityVisitor& visitor)
{
  if (child) {
    child->Accept(visitor);
  }
}

inline void PRCBase_AcceptChildren(const PRCSchema_HandleList& children, PRCBase_EntityVisitor& visitor)
{
  for (const PRCSchema_Handle& child : children) {
    PRCBase_AcceptChild(child, visitor);
  }
}

} // namespace quarn::internal
