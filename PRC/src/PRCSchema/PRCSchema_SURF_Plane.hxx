/*
 * Declares the surface entity with type code 86, which Read takes from a bit view and Accept
 * presents to visitors.
 */
#pragma once

#include <PRCSchema_AbstractBases.hxx>

namespace quarn::internal {

class QUARN_EXPORT PRCSchema_SURF_Plane : public PRCSchema_SURF
{
public:
  static constexpr std::uint32_t TypeCode = 86;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);
};

} // namespace quarn::internal
