/*
 * Leaves the decoding of a compressed B-rep body to one shared reader, which receives the three
 * data members, and presents the result to visitors as a leaf.
 */
#include <PRCSchema_TOPO_BrepDataCompress.hxx>

#include <PRCBase_EntityVisitor.hxx>

namespace quarn::internal {

void PRCSchema_TOPO_BrepDataCompress::Read(PRCRM_BitView& view, PRCRM_ParserContext& context)
{
  PRCRM_ReadCompressedBrep(view, context, base, body, face_bases);
}

void PRCSchema_TOPO_BrepDataCompress::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptLeaf(*this, visitor);
}

} // namespace quarn::internal
