/*
 * Declares a line entity that carries nothing beyond the base, transformation and parameterization
 * fields PRCSchema_CRV_Circle also begins with, so it has no length or end points of its own.
 */
#pragma once

#include <PRCSchema_AbstractBases.hxx>

namespace quarn::internal {

// Straight line, placed by an optional transformation.
class PRCSchema_CRV_Line : public PRCSchema_CRV
{
public:
  static constexpr std::uint32_t TypeCode = 22;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);

  PRCSchema_Handle base;
  bool has_transformation = false;
  PRCSchema_Handle transformation;
  PRCSchema_Handle parameterization;
};

} // namespace quarn::internal
