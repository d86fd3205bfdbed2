#pragma once

#include <PRCSchema_AbstractBases.hxx>

namespace quarn::internal {

// The block every representation item begins with: name, attributes and graphics, local
// coordinate system and tessellation.

class PRCSchema_RepresentationItemContent : public PRCSchema_BaseEntity
{
public:
  static constexpr std::uint32_t TypeCode = 2050;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);

  PRCSchema_Handle base;
  // 1-based into the globals' reference coordinate systems, 0 for none; kept as read.
  std::uint32_t index_local_coordinate_system = 0;
  PRCSchema_Handle tessellation; // linked after the parse
};

// The tessellation of an item's content block, or null (no content, a content of another class,
// or no tessellation).
inline PRCSchema_Handle PRCSchema_ItemTessellation(const PRCSchema_Handle& content)
{
  const auto* block = PRCSchema_As<PRCSchema_RepresentationItemContent>(content);
  return block ? block->tessellation : PRCSchema_Handle();
}
// The same, only when it is a 3D triangle tessellation, plain or compressed; null otherwise.
PRCSchema_Handle PRCSchema_ItemTriangleTessellation(const PRCSchema_Handle& content);

} // namespace quarn::internal
