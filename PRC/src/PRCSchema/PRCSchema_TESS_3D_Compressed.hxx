#pragma once

#include <PRCSchema_AbstractBases.hxx>

namespace quarn::internal {

// A compressed triangle tessellation: refused, so that no file is read with meshes missing.

class QUARN_EXPORT PRCSchema_TESS_3D_Compressed : public PRCSchema_TESS
{
public:
  static constexpr std::uint32_t TypeCode = 173;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  // Throws BaseError_UnsupportedFileVariant; reads nothing.
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);
};

} // namespace quarn::internal
