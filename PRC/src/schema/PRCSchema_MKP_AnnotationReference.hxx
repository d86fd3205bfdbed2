#pragma once

#include <PRCSchema_AbstractBases.hxx>

#include <cstdint>

namespace quarn::internal {

// An annotation entity that refers to other annotations.
class PRCSchema_MKP_AnnotationReference : public PRCSchema_MKP
{
public:
  static constexpr std::uint32_t TypeCode = 506;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);

  PRCSchema_Handle base;
  PRCSchema_HandleList references;
};

} // namespace quarn::internal
