#pragma once

#include <PRCSchema_AbstractBases.hxx>

namespace quarn::internal {

// Circle of a given radius, placed by an optional transformation.
class PRCSchema_CRV_Circle : public PRCSchema_CRV
{
public:
  static constexpr std::uint32_t TypeCode = 14;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);

  PRCSchema_Handle base;
  bool has_transformation = false;
  PRCSchema_Handle transformation;
  PRCSchema_Handle parameterization;
  double radius = 0;
};

} // namespace quarn::internal
