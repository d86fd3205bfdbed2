#pragma once
// Writes document models as STEP (AP214, through Open CASCADE's XDE writer): the assembly structure
// with names, placements and colours; a part's exact geometry where it has some, otherwise its
// triangles as faceted shells (faces bounded by poly loops over shared points; solids where they
// close), so that nothing is lost; its polylines as a compound of wires, which the writer stores as a
// geometric curve set. Each item's shape is named after it. The file's length unit is the model's.

#include <QuarnTool_Export.hxx>

#include <string>
#include <vector>

namespace quarn::tool {

// Whether `path` names a STEP file (".step" or ".stp", any case).
bool QuarnTool_IsStepPath(const std::string& path);

struct QuarnTool_StepFigures {
  std::size_t parts = 0;         // distinct parts written
  std::size_t exact_parts = 0;   // of those, written from exact geometry
  std::size_t faceted_parts = 0; // of those, written from triangles
  std::size_t curve_parts = 0;   // of those, of polylines alone
  std::size_t instances = 0;     // placed components
  std::size_t faces = 0;         // faces of the distinct parts
  std::size_t polylines = 0;     // of the distinct parts, as wires
  std::size_t skipped_construction_sets = 0;
  std::size_t dropped_points = 0;         // of point sets: the writer keeps no lone points
  std::size_t reversed_triangle_sets = 0; // of the faceted shells: stored facing inward, written facing out
};

// Raises QuarnTool_Error when the models hold nothing to write or the file cannot be written, or when
// the STEP writer module (libQuarnToolStep.so) cannot be found or loaded. Open CASCADE's messages are
// kept off standard output while it writes.
QuarnTool_StepFigures QuarnTool_WriteStep(const std::vector<QuarnTool_NamedModel>& models, const std::string& path,
                                          const QuarnTool_ExportOptions& options = {});

} // namespace quarn::tool
