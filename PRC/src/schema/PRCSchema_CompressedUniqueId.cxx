/*
 * Reads a four-word identifier, one Unsigned per word in array order; the loop takes its length
 * from the array, and the context is not needed.
 */
#include <PRCSchema_CompressedUniqueId.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_Reading.hxx>

namespace quarn::internal {

void PRCSchema_CompressedUniqueId::Read(PRCRM_BitView& view, PRCRM_ParserContext&)
{
  for (std::uint32_t& word : id) {
    word = PRCRM_ReadUnsigned(view);
  }
}

void PRCSchema_CompressedUniqueId::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptLeaf(*this, visitor);
}

} // namespace quarn::internal
