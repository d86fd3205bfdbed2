/*
 * Generates a body for each visit operation by including the slot list twice under two definitions
 * of one macro. VisitEnter answers true, so an override that answers false prunes that subtree.
 */
#pragma once
// A visitor that descends everywhere and does nothing; derive and override what matters.

#include <PRCBase_EntityVisitor.hxx>

namespace quarn::internal {

// Declared without a definition: a variant needs its own specialization before it can be a base.
template <int Variant> class PRCBase_VoidEntityVisitor;

template <> class PRCBase_VoidEntityVisitor<1> : public PRCBase_EntityVisitor
{
public:
#define PRCSCHEMA_ENTITY(code, cls, family)                                                                            \
  bool VisitEnter(const cls&) override                                                                                 \
  {                                                                                                                    \
    return true;                                                                                                       \
  }
#include <PRCSchema_EntitySlots.def>

#define PRCSCHEMA_ENTITY(code, cls, family)                                                                            \
  void VisitLeave(const cls&) override {}
#include <PRCSchema_EntitySlots.def>
};

} // namespace quarn::internal
