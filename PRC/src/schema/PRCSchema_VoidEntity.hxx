#pragma once
// Stand-in for type codes without an entity class: reads nothing, and visitors never see it.

#include <PRCSchema_BaseEntity.hxx>

namespace quarn::internal {

class PRCSchema_VoidEntity : public PRCSchema_BaseEntity
{
public:
  void Accept(PRCBase_EntityVisitor&) const override {}
  void Read(PRCRM_BitView&, PRCRM_ParserContext&) {}
};

} // namespace quarn::internal
