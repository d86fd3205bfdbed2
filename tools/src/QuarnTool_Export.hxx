#pragma once
// Writes document models as glTF 2.0 (.gltf with its .bin, or .glb), STL (binary) or OBJ (with its
// .mtl), through Assimp's exporters.
//
// The scene: a node per placed instance, with the instance's transformation; the meshes of a part are
// made once and shared by the nodes of every instance of that part (in glTF, one mesh with a primitive
// per triangle set); appearances become PBR metallic-roughness materials. STL has no structure: its
// triangles are placed in world space.

#include <QuarnTool_Figures.hxx>

#include <ModelData_Model.hxx>

#include <string>
#include <vector>

namespace quarn::tool {

struct QuarnTool_NamedModel {
  std::string name; // of the root node that holds this model when several are written together
  ModelData_Model model;
};

// The Assimp exporter for the extension of `path` (".glb", ".gltf", ".stl", ".obj", any case), or ""
// when the tool cannot write it.
std::string QuarnTool_ExportFormatOf(const std::string& path);

// Writes the models to `path`: one model as it stands, several under a root node each. Raises
// QuarnTool_Error when the format is unknown, when the models hold no triangle, when they cannot be
// written faithfully (a point that single precision cannot hold, a tree deeper than `maxDepth`), or
// when the file cannot be written.
// Returns what the scene held: the number of nodes, meshes and materials.
struct QuarnTool_ExportFigures {
  std::size_t nodes = 0;
  std::size_t meshes = 0;
  std::size_t materials = 0;
  std::size_t triangles = 0;
};
QuarnTool_ExportFigures QuarnTool_Export(const std::vector<QuarnTool_NamedModel>& models, const std::string& path,
                                         const QuarnTool_Limits& limits = {}, std::size_t maxDepth = 512);

// As QuarnTool_Export, into memory: the bytes of the file that a path with `extension` would get (for
// formats that write several files, the main one). Raises QuarnTool_Error as QuarnTool_Export does.
QuarnTool_ExportFigures QuarnTool_ExportToMemory(const std::vector<QuarnTool_NamedModel>& models,
                                                 const std::string& extension, std::vector<unsigned char>& bytes,
                                                 const QuarnTool_Limits& limits = {}, std::size_t maxDepth = 512);

} // namespace quarn::tool
