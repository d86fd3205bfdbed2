#include <PRCSchema_TESS_3D_Compressed.hxx>

#include <Base_Exception.hxx>
#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_Reading.hxx>

namespace quarn::internal {

void PRCSchema_TESS_3D_Compressed::Read(PRCRM_BitView&, PRCRM_ParserContext&)
{
  // The host's error, not a parser exception: it passes out of the read to the host as it stands.
  throw BaseError_UnsupportedFileVariant("Uncompressed PRC tesselations", "Compressed PRC tesselations");
}

void PRCSchema_TESS_3D_Compressed::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptLeaf(*this, visitor);
}

} // namespace quarn::internal
