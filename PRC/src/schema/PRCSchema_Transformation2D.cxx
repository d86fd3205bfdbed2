/*
 * Reads a 2D operator whose behaviour byte decides which parts follow. The parts have a fixed
 * order in the stream, which differs from the numeric order of the bits.
 */
#include <PRCSchema_Transformation2D.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_Reading.hxx>
#include <PRCSchema_Vector2D.hxx>

namespace quarn::internal {

void PRCSchema_Transformation2D::Read(PRCRM_BitView& view, PRCRM_ParserContext& context)
{
  namespace B = PRCSchema_TransformationBehaviour;
  behaviour = PRCRM_ReadCharacter(view);
  // With behaviour 0x2B (Translate, Rotate, Scale, NonOrthogonal) the stream holds the origin, two
  // axes, the rotation axis and one double. With 0 nothing follows the byte.
  if (behaviour & B::Translate) {
    origin = PRCRM_ReadEmbedded<PRCSchema_Vector2D>(view, context);
  }
  if (behaviour & B::NonOrthogonal) {
    for (PRCSchema_Handle& axis : axes) {
      axis = PRCRM_ReadEmbedded<PRCSchema_Vector2D>(view, context);
    }
  }
  if (behaviour & B::Rotate) {
    rotation_axis = PRCRM_ReadEmbedded<PRCSchema_Vector2D>(view, context);
  }
  // Unlike the 3D operator, the uniform scale and the scale vector are both stored when both bits are set.
  if (behaviour & B::Scale) {
    scale = PRCRM_ReadDouble(view);
  }
  if (behaviour & B::NonUniformScale) {
    non_uniform_scale = PRCRM_ReadEmbedded<PRCSchema_Vector2D>(view, context);
  }
  // Three terms here, against four in the 3D operator.
  if (behaviour & B::Homogeneous) {
    for (double& term : homogeneous) {
      term = PRCRM_ReadDouble(view);
    }
  }
}

void PRCSchema_Transformation2D::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptLeaf(*this, visitor);
}

} // namespace quarn::internal
