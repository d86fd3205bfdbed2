#pragma once

#include <Base_Memory.hxx>
#include <PRCSchema_AbstractBases.hxx>

namespace quarn::internal {

// Names topological items of a body by indexes, possibly in another file structure; not resolved.
class PRCSchema_MISC_ReferenceOnTopology : public PRCSchema_MISC
{
public:
  static constexpr std::uint32_t TypeCode = 206;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);

  std::uint32_t type = 0;
  bool has_target = false; // when false, nothing after it is stored
  bool in_same_file_structure = false;
  PRCSchema_Handle file_structure; // PRCSchema_CompressedUniqueId
  std::uint32_t unique_identifier = 0;
  std::uint32_t body_index = 0;
  Base_Vector<std::uint32_t> topology_indexes;
};

} // namespace quarn::internal
