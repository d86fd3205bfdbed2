/*
 * Reads red, green and blue as three Doubles in that order; Read itself neither clamps them nor
 * checks their range.
 */
#include <PRCSchema_RGBColor.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_Reading.hxx>

namespace quarn::internal {

void PRCSchema_RGBColor::Read(PRCRM_BitView& view, PRCRM_ParserContext&)
{
  red = PRCRM_ReadDouble(view);
  green = PRCRM_ReadDouble(view);
  blue = PRCRM_ReadDouble(view);
}

void PRCSchema_RGBColor::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptLeaf(*this, visitor);
}

} // namespace quarn::internal
