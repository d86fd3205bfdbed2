#include <PRCSchema_SURF_Plane.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_Reading.hxx>
#include <PRCSchema_ContentSurface.hxx>
#include <PRCSchema_Domain.hxx>
#include <PRCSchema_Transformation3D.hxx>

namespace quarn::internal {

void PRCSchema_SURF_Plane::Read(PRCRM_BitView& view, PRCRM_ParserContext& context)
{
  base = PRCRM_ReadEmbedded<PRCSchema_ContentSurface>(view, context);
  // Unlike the other elementary surfaces: no bit before the transformation, and a bare domain
  // (no swap bit, no parameterization entity) after it.
  transformation = PRCRM_ReadEmbedded<PRCSchema_Transformation3D>(view, context);
  uv_domain = PRCRM_ReadEmbedded<PRCSchema_Domain>(view, context);
  u_coeff_a = PRCRM_ReadDouble(view);
  v_coeff_a = PRCRM_ReadDouble(view);
  u_coeff_b = PRCRM_ReadDouble(view);
  v_coeff_b = PRCRM_ReadDouble(view);
}

void PRCSchema_SURF_Plane::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptLeaf(*this, visitor);
}

} // namespace quarn::internal
