#pragma once

#include <PRCSchema_AbstractBases.hxx>

namespace quarn::internal {

// A placement stored as a 3D Cartesian operator.
class PRCSchema_MISC_CartesianTransformation : public PRCSchema_MISC
{
public:
  static constexpr std::uint32_t TypeCode = 202;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);

  // The embedded PRCSchema_Transformation3D (`operator` is a keyword, hence the underscore).
  PRCSchema_Handle operator_;
};

} // namespace quarn::internal
