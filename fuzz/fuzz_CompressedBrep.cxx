// Fuzz target: one compressed B-rep body (type 156, or the compressed wire body 155) read as a
// geometry section reads it, then built and meshed as model generation builds and meshes an item's
// exact geometry.
//
// Input: a control byte, then the body's bits from its first field on (after its type code). Control
// bit 0 picks 155 over 156; bits 1-2 the file's versions; bit 3 gives the topological context a scale
// of 1000. Only the parser's error is an orderly refusal (fuzz_Refusal.hxx); building never throws.
// QuarnFuzzBrepSeeds extracts such inputs from a geometry section.

#include "fuzz_Recording.hxx"
#include "fuzz_Refusal.hxx"

#include <ModelData_IndexedTriangleSet.hxx>
#include <PRCBase_Model.hxx>
#include <PRCModelG_ExactGeometry.hxx>
#include <PRCRM_BitView.hxx>
#include <PRCRM_GeometrySection.hxx>
#include <PRCRM_ParserContext.hxx>
#include <PRCRM_Reading.hxx>
#include <PRCSchema_TOPO_Context.hxx>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <optional>
#include <vector>

using namespace quarn;
using namespace quarn::internal;

namespace {

constexpr std::uint32_t CompressedBrep = 156;
constexpr std::uint32_t CompressedWire = 155;
constexpr std::uint32_t VersionChoices[4] = {8137, 7094, 15216, 7308};

} // namespace

extern "C" int QuarnFuzzCompressedBrepOneInput(const std::uint8_t* data, std::size_t size)
{
  if (size < 1) {
    return 0;
  }
  const std::uint8_t control = data[0];
  const std::uint32_t code = (control & 1) != 0 ? CompressedWire : CompressedBrep;
  const std::uint32_t version = VersionChoices[(control >> 1) & 3];
  constexpr std::size_t PaddingBytes = 4;
  std::vector<std::uint8_t> bytes(data + 1, data + size);
  bytes.insert(bytes.end(), PaddingBytes, 0);
  auto model = Base_MakeShared<PRCBase_Model>();
  model->file_structures.resize(1);
  quarn::fuzz::RunStep("compressed B-rep", [&] {
    PRCRM_ParserContext context(model);
    context.minimal_version_for_read = version;
    context.authoring_version = version;
    context.file_structure_count = 1;
    context.driver_table.RegisterDrivers();
    PRCRM_BitView view(Base_ByteView(bytes.data(), bytes.size()), false, PaddingBytes);
    const PRCSchema_Handle body = PRCRM_ReadEntity(view, code, context);
    for (const auto& resolver : context.link_resolvers) {
      resolver->Resolve();
    }
    const PRCSchema_Handle topology = PRCSchema_New<PRCSchema_TOPO_Context>();
    auto& topo = *PRCSchema_AsMutable<PRCSchema_TOPO_Context>(topology);
    topo.tolerance = 1e-3;
    topo.have_scale = (control & 8) != 0;
    topo.scale = topo.have_scale ? 1000 : 0;
    PRCModelG_ExactBody exact(body, topo, {1, 1, 1}, std::nullopt, PRCModelG_ExactGeometryOptions());
    ModelData_IndexedTriangleSet mesh;
    exact.Mesh(mesh);
  });
  return 0;
}

// The compressed bodies of one inflated geometry section (without its padding), as inputs of the
// target above; a section that does not read gives those read before the failure.
std::vector<std::vector<std::uint8_t>> QuarnFuzzBrepSeeds(const std::vector<std::uint8_t>& section)
{
  std::vector<std::vector<std::uint8_t>> bodies[2];
  std::vector<std::uint8_t> bytes(section);
  bytes.insert(bytes.end(), 4, 0);
  try {
    PRCRM_ParserContext context(Base_MakeShared<PRCBase_Model>());
    context.minimal_version_for_read = 8137;
    context.authoring_version = 8137;
    context.driver_table.RegisterDrivers();
    quarn::fuzz::Record(context, CompressedBrep, bodies[0]);
    quarn::fuzz::Record(context, CompressedWire, bodies[1]);
    PRCRM_BitView view(Base_ByteView(bytes.data(), bytes.size()), false, 4);
    PRCSchema_Handle target;
    PRCRM_GeometryStop stop;
    PRCRM_ReadGeometrySection(view, context, target, stop);
  } catch (const std::exception&) {
  }
  std::vector<std::vector<std::uint8_t>> seeds;
  for (int wire = 0; wire < 2; ++wire) {
    for (std::vector<std::uint8_t>& body : bodies[wire]) {
      body.insert(body.begin(), static_cast<std::uint8_t>(wire));
      seeds.push_back(std::move(body));
    }
  }
  return seeds;
}

#ifndef QUARN_FUZZ_REPLAY
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  return QuarnFuzzCompressedBrepOneInput(data, size);
}
#endif
