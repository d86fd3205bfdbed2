#include <PRCSchema_TESS_3D_Compressed.hxx>

#include <Base_Exception.hxx>
#include <Base_TaskPool.hxx>
#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_Reading.hxx>
#include <PRCRM_TESS_3D_CompressedLinkResolver.hxx>

namespace quarn::internal {

PRCRM_RebuildFailure::~PRCRM_RebuildFailure() = default;

void PRCSchema_TESS_3D_Compressed::Read(PRCRM_BitView& view, PRCRM_ParserContext& context)
{
  if (!context.read_compressed_tessellations) {
    // The host's error, not a parser exception: it passes out of the read to the host as it stands.
    throw BaseError_UnsupportedFileVariant("Uncompressed PRC tesselations", "Compressed PRC tesselations");
  }
  PRCRM_CompressedTessellationDecoder::Read(view, fields);
  if (!fields.line_attribute_array.empty()) {
    auto resolver = std::make_unique<PRCRM_TESS_3D_CompressedLinkResolver>(PRCSchema_Handle(this), context);
    resolver->style_number = fields.line_attribute_array.front();
    context.link_resolvers.push_back(std::move(resolver));
  }
  const std::uint64_t fieldsEnd = view.BitOffset();
  const std::uint32_t fileStructure = context.file_structure_index;
  const int section = context.section_index;
  if (!context.rebuilds) {
    Rebuild(fieldsEnd, fileStructure, section);
    return;
  }
  // The task holds the entity: a reading that fails further on may drop it before the task has run.
  // Until the group is waited for, nothing else touches its fields or its mesh.
  context.rebuilds->Run([self = PRCSchema_Handle(this), fieldsEnd, fileStructure, section] {
    static_cast<PRCSchema_TESS_3D_Compressed*>(self.get())->Rebuild(fieldsEnd, fileStructure, section);
  });
}

void PRCSchema_TESS_3D_Compressed::Rebuild(std::uint64_t fieldsEnd, std::uint32_t fileStructure, int section)
{
  try {
    PRCRM_CompressedTessellationDecoder::Rebuild(fields, mesh);
  } catch (const PRCBase_Exception& error) {
    throw PRCRM_RebuildFailure(error.what(), fieldsEnd, fileStructure, section);
  }
  // The mesh holds what these said; the face and style arrays stay.
  for (auto* bits : {&fields.edge_status_array, &fields.points_is_reference_array, &fields.normal_is_reversed,
                     &fields.normal_binary_data, &fields.texture_data}) {
    Base_Vector<std::uint8_t>().swap(*bits);
  }
  Base_Vector<std::int32_t>().swap(fields.point_array);
  Base_Vector<std::int32_t>().swap(fields.point_reference_array);
  Base_Vector<std::uint16_t>().swap(fields.normal_angle_array);
  Base_Vector<std::uint32_t>().swap(fields.texture_reference_array);
  Base_Vector<float>().swap(fields.texture_parameters);
}

void PRCSchema_TESS_3D_Compressed::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptLeaf(*this, visitor);
}

} // namespace quarn::internal
