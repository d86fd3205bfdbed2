#pragma once

#include <PRCSchema_AbstractBases.hxx>

namespace quarn::internal {

// Names an entity by its type code and unique identifier, possibly in another file structure; not resolved.
class PRCSchema_MISC_ReferenceOnPRCBase : public PRCSchema_MISC
{
public:
  static constexpr std::uint32_t TypeCode = 205;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);

  std::uint32_t type = 0; // type code of the referenced entity
  bool in_same_file_structure = false;
  PRCSchema_Handle file_structure; // PRCSchema_CompressedUniqueId; null when in_same_file_structure
  std::uint32_t unique_identifier = 0;
};

} // namespace quarn::internal
