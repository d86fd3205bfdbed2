#pragma once

#include <PRCSchema_AbstractBases.hxx>

namespace quarn::internal {

// A solid or shell item: its tessellation and, with B-rep data, a body of a topological context.

class PRCSchema_RI_BrepModel : public PRCSchema_RI_RepresentationItem
{
public:
  static constexpr std::uint32_t TypeCode = 232;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);

  PRCSchema_Handle content;
  bool has_brep_data = false;
  PRCSchema_Handle body; // linked after the parse, from the geometry section
  bool is_closed = false;
};

} // namespace quarn::internal
