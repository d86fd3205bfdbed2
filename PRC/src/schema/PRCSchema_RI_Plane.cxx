/*
 * Reads a plane item's content block and, if flagged, its context and body numbers.
 */
#include <PRCSchema_RI_Plane.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_Reading.hxx>
#include <PRCSchema_RepresentationItemContent.hxx>

namespace quarn::internal {

void PRCSchema_RI_Plane::Read(PRCRM_BitView& view, PRCRM_ParserContext& context)
{
  content = PRCRM_ReadEmbedded<PRCSchema_RepresentationItemContent>(view, context);
  has_brep_data = PRCRM_ReadBoolean(view);
  if (has_brep_data) {
    // No resolver is queued for these, unlike in the curve item; without the flag both stay 0.
    context_id = PRCRM_ReadUnsigned(view);
    body_id = PRCRM_ReadUnsigned(view);
  }
}

void PRCSchema_RI_Plane::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptLeaf(*this, visitor);
}

} // namespace quarn::internal
