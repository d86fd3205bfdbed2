#pragma once

#include <PRCSchema_AbstractBases.hxx>

namespace quarn::internal {

// A 2D domain: minima of both coordinates, then maxima.

class PRCSchema_Domain : public PRCSchema_BaseEntity
{
public:
  static constexpr std::uint32_t TypeCode = 2025;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);

  double min_u = 0;
  double min_v = 0;
  double max_u = 0;
  double max_v = 0;
};

} // namespace quarn::internal
