#pragma once
// Writes document models as glTF 2.0 (.glb, or .gltf with its .bin), STL (binary), OBJ (with its .mtl),
// a self-contained HTML page that shows the model (see QuarnTool_Html.hxx) or STEP (QuarnTool_Step.hxx).
// Each format is a row of one table (QuarnTool_Formats.hxx) with a writer of its own.
//
// The scene the mesh formats share (QuarnTool_Scene.hxx): a node per placed instance, with the
// instance's transformation; a part's triangle, polyline and point sets are made once and shared by the
// nodes of every instance of that part (in glTF, a mesh per item of the part with a primitive per set:
// TRIANGLES, LINES, POINTS); appearances become PBR metallic-roughness materials, unlit for lines and
// points. STL and OBJ have no hierarchy: their sets are placed in world space (OBJ keeps one object per
// placed part and a group per item; STL holds triangles only).
//
// Units and axes: glTF is in metres with +Y up, so by default a root node scales the model from its
// own length unit and turns it -90 degrees about X (the part meshes stay as they are). STL and OBJ keep
// the model's unit and axes unless asked otherwise; STEP always does.

#include <QuarnTool_Figures.hxx>

#include <ModelData_Model.hxx>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace quarn::tool {

struct QuarnTool_NamedModel {
  std::string name; // of the root node that holds this model when several are written together
  ModelData_Model model;
};

enum class QuarnTool_Format { Glb, Gltf, Stl, Obj, Html, Step };

// "glb", "gltf", "stl", "obj", "html", "step".
std::optional<QuarnTool_Format> QuarnTool_FormatOfName(const std::string& name);
const char* QuarnTool_FormatName(QuarnTool_Format format);
// The format of a path's extension (any case), or none.
std::optional<QuarnTool_Format> QuarnTool_FormatOfPath(const std::string& path);
// The extension a format's files get: ".glb", ...
const char* QuarnTool_FormatExtension(QuarnTool_Format format);
// The name of the path's format ("glb", ...), or "" when the tool cannot write it.
std::string QuarnTool_ExportFormatOf(const std::string& path);
// Whether the format can be written to standard output (path "-"): all but STEP (a .gltf there holds its
// buffer and pictures as data URIs; an OBJ comes without its materials and pictures).
bool QuarnTool_CanWriteToStandardOutput(QuarnTool_Format format);

// Millimetres per unit of "mm", "cm", "m", "in", "ft"; none for another name.
std::optional<double> QuarnTool_UnitOfName(const std::string& name);
// The name of a unit given in millimetres ("mm", ..., or "N mm" for another).
std::string QuarnTool_UnitName(double millimetres);

struct QuarnTool_ExportOptions {
  // Millimetres per unit of the output; none: metres for glTF and HTML, the first model's own for STL
  // and OBJ. STEP takes neither this nor the axes nor the normals.
  std::optional<double> unit;
  // Turn +Z up into +Y up; none: yes for glTF and HTML, no for STL and OBJ.
  std::optional<bool> y_up;
  bool normals = true;
  QuarnTool_Limits limits;
  std::size_t max_depth = 512; // deepest chain of instances written
  std::string title;           // of the HTML page
  // Leave out construction geometry (coordinate systems, datum planes); every format.
  bool skip_construction = false;
  // Annotations (markups with their texts as glyphs) and saved views (as cameras); false: --no-pmi.
  bool pmi = true;
  // Pictures and texture coordinates, where the format holds appearances (glTF, HTML, OBJ); false
  // (--no-textures) leaves them out, and textured meshes take their material's colours.
  bool textures = true;
};

// What was written, as the files hold it, and in words for every format, as quarn reports it: glTF and
// HTML store a part's sets once for all its instances ("6 nodes, 2 meshes, 2 materials, 24 triangles");
// STL and OBJ write every placed part's sets in world space, so their figures count each placement
// ("48 triangles of 4 placed parts"); STEP's count parts, instances and faces.
struct QuarnTool_ExportFigures {
  std::size_t nodes = 0;  // glTF and HTML
  std::size_t parts = 0;  // STL and OBJ: the placed parts written (OBJ's objects)
  std::size_t meshes = 0; // triangle sets written
  std::size_t materials = 0;
  std::size_t triangles = 0;
  std::size_t polylines = 0;
  std::size_t points = 0;                 // of point sets
  std::size_t reversed_triangle_sets = 0; // written facing out, stored facing inward
  std::size_t textured_meshes = 0;        // triangle sets written with their texture
  std::size_t pictures = 0;               // images those textures show, each written once
  std::string summary;
  // What the user should know of the output, one sentence each (the STL of a model with lines: they
  // are left out).
  std::vector<std::string> warnings;
};

// "1 triangle", "24 triangles".
std::string QuarnTool_Counted(std::size_t count, const char* singular, const char* plural);

// Writes the models to `path` ("-": standard output) in `format`: one model as it stands, several under a
// root node each. Raises QuarnTool_Error when the models hold nothing the format can draw, when they cannot be written
// faithfully (a point that single precision cannot hold, a tree deeper than `max_depth`), or when the
// file cannot be written (with the system's reason). A file that failed half-way is removed. STEP raises
// as QuarnTool_WriteStep does.
QuarnTool_ExportFigures QuarnTool_Export(const std::vector<QuarnTool_NamedModel>& models, const std::string& path,
                                         QuarnTool_Format format, const QuarnTool_ExportOptions& options = {});
// The same, in the format of the path's extension (QuarnTool_Error when it names none).
QuarnTool_ExportFigures QuarnTool_Export(const std::vector<QuarnTool_NamedModel>& models, const std::string& path,
                                         const QuarnTool_ExportOptions& options = {});

// As QuarnTool_Export, into memory: the bytes of the GLB file that a path with `extension` (".glb") would
// get. Raises QuarnTool_Error as QuarnTool_Export does, and for any other extension.
QuarnTool_ExportFigures QuarnTool_ExportToMemory(const std::vector<QuarnTool_NamedModel>& models,
                                                 const std::string& extension, std::vector<unsigned char>& bytes,
                                                 const QuarnTool_Limits& limits = {}, std::size_t maxDepth = 512);

} // namespace quarn::tool
