/*
 * Gathers annotation entities under a common base; the members come from typed reads, so the list
 * can mix entities of different classes.
 */
#pragma once

#include <PRCSchema_AbstractBases.hxx>

#include <cstdint>

namespace quarn::internal {

// A group of annotation entities.
class PRCSchema_MKP_AnnotationSet : public PRCSchema_MKP
{
public:
  static constexpr std::uint32_t TypeCode = 505;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);

  PRCSchema_Handle base;
  PRCSchema_HandleList entities;
};

} // namespace quarn::internal
