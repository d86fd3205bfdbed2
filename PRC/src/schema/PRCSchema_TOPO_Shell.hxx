/*
 * Holds a shell's faces and whether the stream declares it closed.
 */
#pragma once

#include <PRCSchema_AbstractBases.hxx>
#include <PRCSchema_SharedTopology.hxx>

namespace quarn::internal {

// Connected set of faces, open or closed.
class PRCSchema_TOPO_Shell : public PRCSchema_TOPO, public PRCSchema_SharedTopology
{
public:
  static constexpr std::uint32_t TypeCode = 150;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);

  PRCSchema_Handle base;
  bool shell_is_closed = false;
  // Entries are read as PRCSchema_PtrTopology, not directly as PRCSchema_TOPO_Face.
  PRCSchema_HandleList faces;
};

} // namespace quarn::internal
