/*
 * Describes a surface derived from another one: a handle to the base surface and a handle to the
 * function that maps it, after the common header members.
 */
#pragma once

#include <PRCSchema_AbstractBases.hxx>

#include <cstdint>

namespace quarn::internal {

// Base surface mapped by a 3D math function.
class PRCSchema_SURF_Transform : public PRCSchema_SURF
{
public:
  static constexpr std::uint32_t TypeCode = 93;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);

  PRCSchema_Handle base;
  bool has_transformation = false;
  PRCSchema_Handle transformation;
  PRCSchema_Handle uv_parameterization;
  PRCSchema_Handle base_surface; // PRCSchema_PtrSurface
  // Held as an entity of its own, apart from `transformation`, which belongs to the header.
  PRCSchema_Handle mathematic_transformation;
};

} // namespace quarn::internal
