/*
 * Reads the model file's unit, root references and file structure numbers, and queues a resolver
 * that links the roots later. Visitors receive it as a leaf, so the roots are not walked from
 * here.
 */
#include <PRCSchema_ASM_ModelFile.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_ASM_ModelFileLinkResolver.hxx>
#include <PRCRM_Reading.hxx>
#include <PRCSchema_ContentPRCBase.hxx>
#include <PRCSchema_ProductOccurrenceReference.hxx>

#include <memory>

namespace quarn::internal {

void PRCSchema_ASM_ModelFile::Read(PRCRM_BitView& view, PRCRM_ParserContext& context)
{
  auto resolver = std::make_unique<PRCRM_ASM_ModelFileLinkResolver>(PRCSchema_Handle(this), context);
  content = PRCRM_ReadEmbedded<PRCSchema_ContentPRCBase>(view, context);
  unit_from_cad_file = PRCRM_ReadBoolean(view);
  unit = PRCRM_ReadDouble(view);
  PRCRM_ReadEmbeddedArray<PRCSchema_ProductOccurrenceReference>(view, context, root_product_occurrences);
  // This list has no count of its own in the stream: the context's file_structure_count gives it
  // and must be set before this read. It is checked before the resize takes memory for it.
  view.CheckCount(context.file_structure_count);
  file_structure_numbers.resize(context.file_structure_count);
  for (std::uint32_t& number : file_structure_numbers) {
    number = PRCRM_ReadUnsigned(view);
  }
  context.link_resolvers.push_back(std::move(resolver));
}

void PRCSchema_ASM_ModelFile::ReleaseLinks()
{
  roots.clear();
}

void PRCSchema_ASM_ModelFile::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptLeaf(*this, visitor);
}

} // namespace quarn::internal
