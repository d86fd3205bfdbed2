/*
 * Reads a bounding box as two embedded 3D vectors, min first and then max; the order of the two
 * reads is all that tells them apart.
 */
#include <PRCSchema_BBox.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_Reading.hxx>
#include <PRCSchema_Vector3D.hxx>

namespace quarn::internal {

void PRCSchema_BBox::Read(PRCRM_BitView& view, PRCRM_ParserContext& context)
{
  min = PRCRM_ReadEmbedded<PRCSchema_Vector3D>(view, context);
  max = PRCRM_ReadEmbedded<PRCSchema_Vector3D>(view, context);
}

void PRCSchema_BBox::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptLeaf(*this, visitor);
}

} // namespace quarn::internal
