/*
 * Reads a direction item: the content block, then an origin if its flag is set, then the direction
 * vector.
 */
#include <PRCSchema_RI_Direction.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_Reading.hxx>
#include <PRCSchema_RepresentationItemContent.hxx>
#include <PRCSchema_Vector3D.hxx>

namespace quarn::internal {

void PRCSchema_RI_Direction::Read(PRCRM_BitView& view, PRCRM_ParserContext& context)
{
  content = PRCRM_ReadEmbedded<PRCSchema_RepresentationItemContent>(view, context);
  has_origin = PRCRM_ReadBoolean(view);
  // With the flag clear the stream holds no origin, and reading one anyway would use up the
  // direction's bits.
  if (has_origin) {
    origin = PRCRM_ReadEmbedded<PRCSchema_Vector3D>(view, context);
  }
  direction = PRCRM_ReadEmbedded<PRCSchema_Vector3D>(view, context);
}

void PRCSchema_RI_Direction::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptLeaf(*this, visitor);
}

} // namespace quarn::internal
