#pragma once

#include <PRCSchema_AbstractBases.hxx>

#include <cstdint>

namespace quarn::internal {

// An annotation tree leaf: a reference to one markup.
class PRCSchema_MKP_AnnotationItem : public PRCSchema_MKP
{
public:
  static constexpr std::uint32_t TypeCode = 504;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);

  PRCSchema_Handle base;
  PRCSchema_Handle markup;
};

} // namespace quarn::internal
