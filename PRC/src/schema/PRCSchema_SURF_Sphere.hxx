#pragma once

#include <PRCSchema_AbstractBases.hxx>

namespace quarn::internal {

// Sphere of a given radius, placed by its transformation.
class PRCSchema_SURF_Sphere : public PRCSchema_SURF
{
public:
  static constexpr std::uint32_t TypeCode = 88;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);

  PRCSchema_Handle base;
  PRCSchema_Handle transformation;
  PRCSchema_Handle uv_parameterization;
  double radius = 0;
};

} // namespace quarn::internal
