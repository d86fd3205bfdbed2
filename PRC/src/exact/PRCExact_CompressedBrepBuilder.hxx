#pragma once
// Open CASCADE shapes of compressed B-rep bodies: each face on its exact surface, bounded by its
// trim loops, edges and vertices shared through the body's caches (PRCExact_CompressedTopology).

#include <Base_Macros.hxx>
#include <PRCModelG_ExactModule.hxx> // PRCModelG_FaceFailure
#include <PRCRM_CompressedBrep.hxx>

#include <TopoDS_Shape.hxx>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace quarn::internal {

// Faces built and left out, by face code.
struct PRCExact_CompressedBuildCounts {
  std::array<std::uint32_t, PRCRM_CFC_Count> built{};
  std::array<std::uint32_t, PRCRM_CFC_Count> skipped{};

  void Add(const PRCExact_CompressedBuildCounts& other);
  std::uint32_t Built() const;
  std::uint32_t Skipped() const;
  // "built 12, skipped 1 (analytic NURBS 1)".
  std::string Describe() const;
};

QUARN_EXPORT const char* PRCExact_CompressedFaceKindName(std::uint8_t code);

// A compound of one shell per stored shell (faces in the shell's own order), in body units times
// `scale`; null when no face could be built. Faces that cannot be built are left out, counted and,
// when `failures` is given, said there.
QUARN_EXPORT TopoDS_Shape PRCExact_BuildCompressedBrep(const PRCRM_CompressedBrep& body, double scale,
                                                       PRCExact_CompressedBuildCounts& counts,
                                                       std::vector<PRCModelG_FaceFailure>* failures = nullptr);

// A compressed wire body's curve as an edge (null when it cannot be built), coordinates times `scale`.
QUARN_EXPORT TopoDS_Shape PRCExact_BuildCompressedWire(const PRCRM_CompressedBrep& body, std::int32_t curve,
                                                       double scale);

} // namespace quarn::internal
