/*
 * Reads a reference to a topology entity, new or already stored, and leads visitors on to it.
 */
#include <PRCSchema_PtrTopology.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_Reading.hxx>
#include <PRCRM_TopologyReading.hxx>

namespace quarn::internal {

void PRCSchema_PtrTopology::Read(PRCRM_BitView& view, PRCRM_ParserContext& context)
{
  is_already_stored = PRCRM_ReadBoolean(view);
  if (is_already_stored) {
    stored_number = PRCRM_ReadUnsigned(view);
    target = PRCRM_ReferStoredTopology(context, stored_number);
  } else {
    target = PRCRM_ReadNewTopology(view, context);
  }
}

void PRCSchema_PtrTopology::Accept(PRCBase_EntityVisitor& visitor) const
{
  // Unlike the curve and surface pointers, this one passes its target on, so a traversal reaches
  // the topology through it.
  PRCBase_AcceptWithChildren(*this, visitor, [&] { PRCBase_AcceptChild(target, visitor); });
}

} // namespace quarn::internal
