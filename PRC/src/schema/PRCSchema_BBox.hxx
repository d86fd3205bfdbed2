/*
 * Declares a box entity that holds its two corners through counted handles, both null until Read
 * fills them.
 */
#pragma once

#include <PRCSchema_AbstractBases.hxx>

namespace quarn::internal {

class PRCSchema_BBox : public PRCSchema_BaseEntity
{
public:
  static constexpr std::uint32_t TypeCode = 2023;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);

  // PRCSchema_Vector3D, as is max.
  PRCSchema_Handle min;
  PRCSchema_Handle max;
};

} // namespace quarn::internal
