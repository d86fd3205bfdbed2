#pragma once
// What the quarn tool prints: the summary of a read for a person or as JSON, and the conformance check.

#include <QuarnTool_Figures.hxx>
#include <QuarnTool_Json.hxx>
#include <QuarnTool_Session.hxx>

#include <ostream>

namespace quarn::tool {

// The assembly tree with names and placements, the parts with their triangle, polyline and point sets
// (each with its item's name), the totals and the bounding box. `figures` is null when the outcome is a
// refusal. `verbose` adds what is kept as metadata only, such as each instance's source unit, and the
// closed triangle sets turned to face out.
void QuarnTool_PrintSummary(std::ostream& out, const QuarnTool_Outcome& outcome, const QuarnTool_Figures* figures,
                            bool verbose = false);

// The name and version of the summary's layout, the first key of every summary: a reader of the JSON
// checks it, and it changes (to /2) only when a key changes meaning or goes; new keys keep /1.
constexpr const char* QuarnTool_SummaryFormat = "quarn-summary/1";

// {"format", "ok", "error", "stream", "file_structures", "unit_mm", "totals", "pictures", "parts", "roots",
// "bbox"}; on a
// refusal only "format", "ok", "error", "stream" and, when the reader got as far, "file_structures".
// "stream" (page, annotation, annotation_name, object) is there for a stream of a PDF only. Each part has
// "meshes" (its triangle sets) and "line_sets" (its polyline and point sets), each set its "item" name and
// "construction" mark, each mesh the "texture" it shows (picture number, function, wraps, transform) or
// null. "pictures" lists the pictures the textured meshes show (format, width, height, bytes), and the
// totals count them and those meshes.
void QuarnTool_WriteSummaryJson(QuarnTool_JsonWriter& json, const QuarnTool_Outcome& outcome,
                                const QuarnTool_Figures* figures);

// Every section of every file structure with what reading left of it. Returns the number of errors:
// sections read out of step, sections whose read failed or that were not read, and a failure outside
// every section.
std::size_t QuarnTool_PrintCheck(std::ostream& out, const QuarnTool_Outcome& outcome);

} // namespace quarn::tool
