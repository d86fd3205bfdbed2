/*
 * Reads a point set as the common content block followed by an array of 3D vectors.
 */
#include <PRCSchema_RI_PointSet.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_Reading.hxx>
#include <PRCSchema_RepresentationItemContent.hxx>
#include <PRCSchema_Vector3D.hxx>

namespace quarn::internal {

void PRCSchema_RI_PointSet::Read(PRCRM_BitView& view, PRCRM_ParserContext& context)
{
  content = PRCRM_ReadEmbedded<PRCSchema_RepresentationItemContent>(view, context);
  PRCRM_ReadEmbeddedArray<PRCSchema_Vector3D>(view, context, points);
}

void PRCSchema_RI_PointSet::Accept(PRCBase_EntityVisitor& visitor) const
{
  // Visited as a leaf, so a visitor that wants the points must take them from the list itself.
  PRCBase_AcceptLeaf(*this, visitor);
}

} // namespace quarn::internal
