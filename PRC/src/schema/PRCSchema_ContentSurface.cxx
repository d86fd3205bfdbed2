/*
 * Reads what surfaces have in common: the base information, spread over four members by one helper
 * call, then extend_info as a plain unsigned number.
 */
#include <PRCSchema_ContentSurface.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_GeometryReading.hxx>
#include <PRCRM_Reading.hxx>

namespace quarn::internal {

void PRCSchema_ContentSurface::Read(PRCRM_BitView& view, PRCRM_ParserContext& context)
{
  PRCRM_ReadBaseInformation(view, context, base_information, attributes, name, identifier);
  extend_info = PRCRM_ReadUnsigned(view);
}

void PRCSchema_ContentSurface::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptLeaf(*this, visitor);
}

} // namespace quarn::internal
