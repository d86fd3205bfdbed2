// Fuzz target: one compressed tessellation (type 173) read and rebuilt as the tessellation section
// reads it, with a parser context around it, then fed into a host triangle set as the transfer does.
//
// Input: the entity's bits from its first field on (after its type code), padded to whole bytes. Only
// the parser's error is an orderly refusal (fuzz_Refusal.hxx); any other exception, a crash, a hang, a
// giant allocation or a sanitizer report is a finding. QuarnFuzzCompressedSeeds extracts such inputs from a
// tessellation section, so that the replay and the fuzzer's corpus start from real entities.

#include <ModelData_PolyRepresentation.hxx>
#include <PRCBase_Model.hxx>
#include <PRCModelG_PolyRepresentationProvider.hxx>
#include <PRCRM_BaseDriver.hxx>
#include <PRCRM_BitView.hxx>
#include <PRCRM_ParserContext.hxx>
#include <PRCRM_Reading.hxx>
#include <PRCSchema_TESS_3D_Compressed.hxx>
#include <PRCSchema_UserData.hxx>

#include "fuzz_Recording.hxx"
#include "fuzz_Refusal.hxx"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <vector>

using namespace quarn;
using namespace quarn::internal;

extern "C" int QuarnFuzzCompressedOneInput(const std::uint8_t* data, std::size_t size)
{
  constexpr std::size_t PaddingBytes = 4;
  std::vector<std::uint8_t> bytes(data, data + size);
  bytes.insert(bytes.end(), PaddingBytes, 0);
  auto model = Base_MakeShared<PRCBase_Model>();
  model->file_structures.resize(1);
  quarn::fuzz::RunStep("compressed tessellation", [&] {
    PRCRM_ParserContext context(model);
    context.minimal_version_for_read = 8137;
    context.authoring_version = 8137;
    context.file_structure_count = 1;
    context.driver_table.RegisterDrivers();
    PRCRM_BitView view(Base_ByteView(bytes.data(), bytes.size()), false, PaddingBytes);
    const PRCSchema_Handle entity = PRCRM_ReadEntity(view, PRCSchema_TESS_3D_Compressed::TypeCode, context);
    for (const auto& resolver : context.link_resolvers) {
      resolver->Resolve();
    }
    auto provider = Base_MakeShared<PRCModelG_PolyRepresentationProvider>(std::array<double, 3>{1, 1, 1});
    provider->compressed_tessellation = entity;
    ModelData_PolyRepresentation representation;
    representation.AddProvider(provider);
    representation.Get();
  });
  return 0;
}

// The compressed tessellations of one inflated tessellation section (without its padding), as inputs
// of the target above; a section that does not read gives those read before the failure.
std::vector<std::vector<std::uint8_t>> QuarnFuzzCompressedSeeds(const std::vector<std::uint8_t>& section)
{
  std::vector<std::vector<std::uint8_t>> seeds;
  std::vector<std::uint8_t> bytes(section);
  bytes.insert(bytes.end(), 4, 0);
  try {
    PRCRM_ParserContext context(Base_MakeShared<PRCBase_Model>());
    context.minimal_version_for_read = 8137;
    context.authoring_version = 8137;
    context.driver_table.RegisterDrivers();
    quarn::fuzz::Record(context, PRCSchema_TESS_3D_Compressed::TypeCode, seeds);
    PRCRM_BitView view(Base_ByteView(bytes.data(), bytes.size()), false, 4);
    PRCRM_ReadTyped(view, context);
  } catch (const std::exception&) {
  }
  return seeds;
}

#if !defined(QUARN_FUZZ_REPLAY)
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  return QuarnFuzzCompressedOneInput(data, size);
}
#endif
