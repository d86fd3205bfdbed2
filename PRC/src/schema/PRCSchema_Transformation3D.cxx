#include <PRCSchema_Transformation3D.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_Reading.hxx>
#include <PRCSchema_Vector3D.hxx>

namespace quarn::internal {

void PRCSchema_Transformation3D::Read(PRCRM_BitView& view, PRCRM_ParserContext& context)
{
  namespace B = PRCSchema_TransformationBehaviour;
  behaviour = PRCRM_ReadCharacter(view);
  if (behaviour & B::Translate) {
    origin = PRCRM_ReadEmbedded<PRCSchema_Vector3D>(view, context);
  }
  if (behaviour & B::NonOrthogonal) {
    for (PRCSchema_Handle& axis : axes) {
      axis = PRCRM_ReadEmbedded<PRCSchema_Vector3D>(view, context);
    }
  }
  // Independent of the non-orthogonal axes: with both bits set, five vectors follow the origin.
  if (behaviour & B::Rotate) {
    for (PRCSchema_Handle& axis : rotation_axes) {
      axis = PRCRM_ReadEmbedded<PRCSchema_Vector3D>(view, context);
    }
  }
  mirror = (behaviour & B::Mirror) != 0;
  // The vector takes the place of the uniform scale: with both bits set only the vector is stored.
  if (behaviour & B::NonUniformScale) {
    non_uniform_scale = PRCRM_ReadEmbedded<PRCSchema_Vector3D>(view, context);
  } else if (behaviour & B::Scale) {
    scale = PRCRM_ReadDouble(view);
  }
  if (behaviour & B::Homogeneous) {
    for (double& term : homogeneous) {
      term = PRCRM_ReadDouble(view);
    }
  }
}

void PRCSchema_Transformation3D::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptLeaf(*this, visitor);
}

} // namespace quarn::internal
