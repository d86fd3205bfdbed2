/*
 * Reading a cone uses up no bits and sets no field; Accept passes the cone to visitors as a leaf.
 */
#include <PRCSchema_SURF_Cone.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_Reading.hxx>

namespace quarn::internal {

void PRCSchema_SURF_Cone::Read(PRCRM_BitView&, PRCRM_ParserContext&) {}

void PRCSchema_SURF_Cone::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptLeaf(*this, visitor);
}

} // namespace quarn::internal
