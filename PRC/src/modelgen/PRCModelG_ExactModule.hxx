#pragma once
// The edge between model generation and its modeling half: the module that builds and meshes exact
// geometry with Open CASCADE's modeling toolkits (QuarnPRCExact.so, beside the plug-in). The plug-in
// loads it the first time a shape is built or meshed, so that reading a file without exact geometry
// never loads or binds those toolkits. Both sides are built together from this header, so the table is
// plain C++; its functions throw nothing.

#include <Base_Memory.hxx>
#include <PRCSchema_BaseEntity.hxx>

#include <TopoDS_Shape.hxx>

#include <array>
#include <cstdint>
#include <string>

// The module's file (no "lib" prefix: the plug-in registry probes every lib*.so of its directories) and
// its one entry point.
#define QUARN_PRC_EXACT_MODULE_FILE "QuarnPRCExact.so"
#define QUARN_PRC_EXACT_MODULE_ENTRY "QuarnPRCExact_Module"

namespace quarn::internal {

struct PRCModelG_ShapeCounts {
  std::uint32_t faces = 0;             // built
  std::uint32_t skipped_faces = 0;     // failed to build
  std::uint32_t unsupported_faces = 0; // of those, on a surface kind with no counterpart
  std::uint32_t filled_faces = 0;      // of the built ones, on such a surface, filled from their boundary
};

// One face that could not be built: where and why. The texts are the module's static strings.
struct PRCModelG_FaceFailure {
  std::uint32_t face = 0; // its position among the body's faces, in shell order
  const char* kind = "";  // the face's kind ("analytic NURBS", "SURF_Blend03")
  // The step that failed: "surface", "reference", "edge", "wire", "trimming", "repair", "zero area"
  // or "mesh" (a trial mesh ran off the face).
  const char* stage = "";
  const char* cause = "";
};

// One body to a shape in the host model's unit.
struct PRCModelG_ExactShapeRequest {
  const PRCSchema_Handle* body;
  double tolerance;     // the context's, in file units
  double context_scale; // the context's factor for its bodies' coordinates (1 when none)
  // Row by row, the 3×4 matrix taking the built shape into host coordinates.
  std::array<double, 12> matrix;

  TopoDS_Shape* shape;                          // null when nothing could be built
  PRCModelG_ShapeCounts* counts;                // what became of the body's faces
  bool* has_edges;                              // false for a null shape and for an empty body
  Base_Vector<PRCModelG_FaceFailure>* failures; // one per face counted as skipped
};

// One shape's triangles: per face flat, with per-corner normals, in host coordinates.
struct PRCModelG_ExactMeshRequest {
  const TopoDS_Shape* shape;
  double mesh_deflection; // from the reader parameters, in file units; 0 derives it
  double mesh_angle;      // angular deflection in radians; 0 takes the default
  double unit;            // file units to host units
  double tolerance;       // the context's, in file units
  double context_scale;

  Base_Vector<double>* points;        // 3 per node
  Base_Vector<double>* normals;       // 3 per node
  Base_Vector<std::int32_t>* indices; // 3 per triangle, into points
};

struct PRCModelG_ExactModuleTable {
  void (*build)(const PRCModelG_ExactShapeRequest& request) noexcept;
  // False when meshing failed: the buffers are then to be dropped.
  bool (*mesh)(const PRCModelG_ExactMeshRequest& request) noexcept;
};

using PRCModelG_ExactModuleEntry = const PRCModelG_ExactModuleTable* (*)();

struct PRCModelG_ExactModuleLoad {
  const PRCModelG_ExactModuleTable* table = nullptr;
  Base_String error; // why `table` is null
};

// The module's table, found on the first call and kept for the process (thread-safe). The plug-in
// loads the module from its own directory; programs linking the layers statically bind it directly.
const PRCModelG_ExactModuleLoad& PRCModelG_ExactModule();

} // namespace quarn::internal

// The module's entry point (defined by the module; also linked directly by the static library).
extern "C" const quarn::internal::PRCModelG_ExactModuleTable* QuarnPRCExact_Module();
