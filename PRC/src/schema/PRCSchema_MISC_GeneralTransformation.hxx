#pragma once

#include <PRCSchema_AbstractBases.hxx>

namespace quarn::internal {

// A placement stored as a 4 x 4 matrix.
class PRCSchema_MISC_GeneralTransformation : public PRCSchema_MISC
{
public:
  static constexpr std::uint32_t TypeCode = 207;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);

  // Column-major: matrix[i] is row i % 4 of column i / 4, so 12, 13 and 14 hold the translation.
  double matrix[16] = {};
};

} // namespace quarn::internal
