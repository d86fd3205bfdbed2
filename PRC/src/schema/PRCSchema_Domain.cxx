/*
 * Reads a 2D domain as four doubles.
 */
#include <PRCSchema_Domain.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_Reading.hxx>

namespace quarn::internal {

void PRCSchema_Domain::Read(PRCRM_BitView& view, PRCRM_ParserContext&)
{
  // Both minima precede both maxima; reading u as a pair first would exchange min_v and max_u.
  min_u = PRCRM_ReadDouble(view);
  min_v = PRCRM_ReadDouble(view);
  max_u = PRCRM_ReadDouble(view);
  max_v = PRCRM_ReadDouble(view);
}

void PRCSchema_Domain::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptLeaf(*this, visitor);
}

} // namespace quarn::internal
