/*
 * Reads the point block of a tessellation: the is_calculated flag, then a flat array of Doubles in
 * which point i starts at index 3 * i.
 */
#include <PRCSchema_ContentBaseTessData.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_Reading.hxx>

namespace quarn::internal {

void PRCSchema_ContentBaseTessData::Read(PRCRM_BitView& view, PRCRM_ParserContext&)
{
  is_calculated = PRCRM_ReadBoolean(view);
  PRCRM_ReadValueArray(view, coordinates);
}

void PRCSchema_ContentBaseTessData::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptLeaf(*this, visitor);
}

} // namespace quarn::internal
