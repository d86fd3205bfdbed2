#pragma once

#include <PRCRM_CompressedTessellation.hxx>
#include <PRCSchema_AbstractBases.hxx>

namespace quarn::internal {

// A highly compressed triangle tessellation: its fields and the mesh rebuilt from them when it is read.
// When the parser context says compressed tessellations are not read, reading one refuses the file.

class PRCSchema_TESS_3D_Compressed : public PRCSchema_TESS
{
public:
  static constexpr std::uint32_t TypeCode = 173;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  // Reads the fields and rebuilds the mesh; the arrays that only the rebuild needs are released after it.
  // Throws BaseError_UnsupportedFileVariant, reading nothing, when the context refuses compressed
  // tessellations.
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);

  PRCRM_CompressedTessellationFields fields;
  PRCRM_CompressedMesh mesh;
  // The style of the first triangle (the first entry of `line_attribute_array`), set at link
  // resolution; null when it names none.
  PRCSchema_Handle first_style;
};

} // namespace quarn::internal
