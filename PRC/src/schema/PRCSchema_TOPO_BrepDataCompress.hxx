#pragma once

#include <PRCRM_CompressedBrep.hxx>
#include <PRCSchema_AbstractBases.hxx>
#include <PRCSchema_SharedTopology.hxx>

namespace quarn::internal {

// Compressed B-rep body: its faces, curves and vertices decoded, one base block per face.
class PRCSchema_TOPO_BrepDataCompress : public PRCSchema_TOPO_Body, public PRCSchema_SharedTopology
{
public:
  static constexpr std::uint32_t TypeCode = 156;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);

  PRCSchema_Handle base;
  // In the order of `body.faces`.
  PRCSchema_HandleList face_bases;
  PRCRM_CompressedBrep body;
};

} // namespace quarn::internal
