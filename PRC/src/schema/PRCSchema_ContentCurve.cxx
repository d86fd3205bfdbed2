/*
 * Reads the block that curves embed as their base: attributes, name and identifier, then
 * extend_info and is_3d. It must be read before the curve's own points, whose layout depends on
 * is_3d.
 */
#include <PRCSchema_ContentCurve.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_GeometryReading.hxx>
#include <PRCRM_Reading.hxx>

namespace quarn::internal {

void PRCSchema_ContentCurve::Read(PRCRM_BitView& view, PRCRM_ParserContext& context)
{
  PRCRM_ReadBaseInformation(view, context, base_information, attributes, name, identifier);
  extend_info = PRCRM_ReadUnsigned(view);
  is_3d = PRCRM_ReadBoolean(view);
}

void PRCSchema_ContentCurve::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptLeaf(*this, visitor);
}

} // namespace quarn::internal
