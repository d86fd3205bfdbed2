#pragma once
// The writers the format table points at, one per format (QuarnTool_Formats.hxx).

#include <QuarnTool_Formats.hxx>

#include <string>

namespace quarn::tool {

class QuarnTool_Scene;

// glTF 2.0 (QuarnTool_GltfWriter.cxx): one .glb file, or a .gltf with its buffer in a .bin beside it.
QuarnTool_ExportFigures QuarnTool_ExportGlb(const QuarnTool_ExportJob& job);
QuarnTool_ExportFigures QuarnTool_ExportGltf(const QuarnTool_ExportJob& job);
// The GLB file of a scene, in memory; `nodes`, when given, gets the number of its nodes.
std::string QuarnTool_GlbOf(const QuarnTool_Scene& scene, std::size_t* nodes = nullptr);

// Binary STL (QuarnTool_StlWriter.cxx).
QuarnTool_ExportFigures QuarnTool_ExportStl(const QuarnTool_ExportJob& job);
// Wavefront OBJ with its .mtl beside it (QuarnTool_ObjWriter.cxx).
QuarnTool_ExportFigures QuarnTool_ExportObj(const QuarnTool_ExportJob& job);
// The web page that shows the model (QuarnTool_HtmlWriter.cxx; the page itself: QuarnTool_Html.hxx).
QuarnTool_ExportFigures QuarnTool_ExportHtml(const QuarnTool_ExportJob& job);
// STEP, through the STEP writer module (QuarnTool_Step.hxx).
QuarnTool_ExportFigures QuarnTool_ExportStep(const QuarnTool_ExportJob& job);

} // namespace quarn::tool
