// Fuzz target: one inflated section bit stream through the machinery the parser uses, past the
// zlib layer that keeps random mutations of whole files away from the entity readers.
//
// Input: a control byte, then the section's bytes. Control bits 0-1 pick the record slot the
// section entity lands in (0 globals, 1 tree, 2 tessellation, 3 tree); bit 2 makes the section
// start with a schema, as globals sections do; bits 3-4 pick the file's versions; bit 5 reads the
// bytes as a geometry section instead, and builds and meshes the shapes of its bodies. Any exception
// derived from std::exception is an orderly refusal; a crash, a hang or a sanitizer report is a
// finding.

#include <PRCBase_Model.hxx>
#include <PRCBase_VoidEntityVisitor.hxx>
#include <PRCModelG_ExactGeometry.hxx>
#include <PRCRM_BitView.hxx>
#include <PRCRM_GeometrySection.hxx>
#include <PRCRM_Parser.hxx>
#include <PRCRM_ParserContext.hxx>
#include <PRCRM_Reading.hxx>
#include <PRCSchema_ASM_FileStructureGeometry.hxx>
#include <PRCSchema_TOPO_Context.hxx>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <unordered_set>
#include <vector>

using namespace quarn;
using namespace quarn::internal;

namespace {

struct Versions {
  std::uint32_t minimal_for_read;
  std::uint32_t authoring;
};
constexpr Versions VersionChoices[4] = {{8137, 8137}, {7094, 7094}, {8137, 15216}, {7308, 7308}};

// Descends everywhere, but into each product occurrence once: occurrence graphs may share and even
// cycle (an occurrence among its own sons), and model generation walks them the same way.
class OnceVisitor : public PRCBase_VoidEntityVisitor<1>
{
public:
  using PRCBase_VoidEntityVisitor<1>::VisitEnter;
  bool VisitEnter(const PRCSchema_ASM_ProductOccurrence& occurrence) override
  {
    return myEntered.insert(&occurrence).second;
  }

private:
  std::unordered_set<const PRCSchema_ASM_ProductOccurrence*> myEntered;
};

} // namespace

extern "C" int QuarnFuzzSectionOneInput(const std::uint8_t* data, std::size_t size)
{
  if (size < 1) {
    return 0;
  }
  const std::uint8_t control = data[0];
  const int slot = control & 3;
  const bool withSchema = (control & 4) != 0;
  const Versions versions = VersionChoices[(control >> 3) & 3];

  // The section's bytes and the four zero bytes every inflated section carries, in a buffer of
  // their own so that the sanitizers see any read beyond them.
  constexpr std::size_t PaddingBytes = 4;
  std::vector<std::uint8_t> bytes(data + 1, data + size);
  bytes.insert(bytes.end(), PaddingBytes, 0);

  auto model = Base_MakeShared<PRCBase_Model>();
  model->file_structures.resize(1);
  PRCBase_FileStructureRecord& record = model->file_structures[0];
  PRCSchema_Handle* const targets[4] = {&record.globals, &record.tree, &record.tessellation_section, &record.tree};
  const bool geometry = (control & 0x20) != 0;
  try {
    PRCRM_ParserContext context(model);
    context.minimal_version_for_read = versions.minimal_for_read;
    context.authoring_version = versions.authoring;
    context.file_structure_count = 1;
    context.file_structure_index = 0;
    context.driver_table.RegisterDrivers();

    PRCRM_BitView view(Base_ByteView(bytes.data(), bytes.size()), false, PaddingBytes);
    if (geometry) {
      // Never throws: what was read before a failure is kept, as the parser keeps it.
      PRCRM_GeometryStop stop;
      PRCRM_ReadGeometrySection(view, context, record.geometry_section, stop);
      const auto* section = PRCSchema_As<PRCSchema_ASM_FileStructureGeometry>(record.geometry_section);
      for (const PRCSchema_Handle& c : section ? section->contexts : PRCSchema_HandleList()) {
        const auto* topology = PRCSchema_As<PRCSchema_TOPO_Context>(c);
        for (const PRCSchema_Handle& body : topology ? topology->bodies : PRCSchema_HandleList()) {
          PRCModelG_ExactBody exact(body, *topology, {1, 1, 1}, std::nullopt, PRCModelG_ExactGeometryOptions());
          ModelData_IndexedTriangleSet mesh;
          exact.Mesh(mesh);
        }
      }
      return 0;
    }
    if (withSchema) {
      PRCRM_ReadSchema(view, context);
    }
    context.driver_table.AddUserDataTails();
    const std::uint32_t code = PRCRM_ReadUnsigned(view);
    *targets[slot] = PRCRM_ReadEntity(view, code, context);

    for (const auto& resolver : context.link_resolvers) {
      resolver->Resolve();
    }
    OnceVisitor visitor;
    (*targets[slot])->Accept(visitor);
    model->Accept(visitor);
  } catch (const std::exception&) {
  }
  return 0;
}

#ifndef QUARN_FUZZ_REPLAY
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  return QuarnFuzzSectionOneInput(data, size);
}
#endif
