/*
 * Reads a placement as a single embedded 3D transformation, with no other fields around it, and
 * shows it to visitors as a leaf.
 */
#include <PRCSchema_MISC_CartesianTransformation.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_Reading.hxx>
#include <PRCSchema_Transformation3D.hxx>

namespace quarn::internal {

void PRCSchema_MISC_CartesianTransformation::Read(PRCRM_BitView& view, PRCRM_ParserContext& context)
{
  operator_ = PRCRM_ReadEmbedded<PRCSchema_Transformation3D>(view, context);
}

void PRCSchema_MISC_CartesianTransformation::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptLeaf(*this, visitor);
}

} // namespace quarn::internal
