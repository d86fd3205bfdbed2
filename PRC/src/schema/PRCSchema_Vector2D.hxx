/*
 * Holds a pair of coordinates as an entity, so that others can refer to it by handle.
 */
#pragma once

#include <PRCSchema_AbstractBases.hxx>

namespace quarn::internal {

class PRCSchema_Vector2D : public PRCSchema_BaseEntity
{
public:
  static constexpr std::uint32_t TypeCode = 2021;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);

  double x = 0;
  double y = 0;
};

} // namespace quarn::internal
