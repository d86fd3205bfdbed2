#pragma once
// Structural checks of the glTF 2.0 files the tool writes, run on the bytes written before the output
// is kept: a file that fails is never left on the disk. Every index must name an existing element,
// nothing may be null or not finite, accessors must lie inside their buffer views and the views inside
// their buffers, counts must fit the primitives' modes, positions' min and max must be those of the
// data, normals of unit length, indices below their vertex count, and images, textures and samplers
// must be sound where there are some. What the Khronos validator checks beyond this (the tests run it)
// is not repeated here.

#include <QuarnTool_Figures.hxx>

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quarn::tool {

class QuarnTool_Output;

// An output that failed its check: the writer's fault, not the input's.
class QuarnTool_InvalidOutput : public QuarnTool_Error
{
public:
  using QuarnTool_Error::QuarnTool_Error;
};

// The first fault of a glTF JSON document, the files it names by URI given by their names in `files`
// (a GLB's own buffer is `glbBuffer`, when given), as "accessors[3].max: ..."; none when it is sound.
std::optional<std::string> QuarnTool_GltfFault(std::string_view json,
                                               const std::map<std::string, std::string_view>& files,
                                               std::optional<std::string_view> glbBuffer = std::nullopt);
// The same for a whole GLB file (header and chunks first).
std::optional<std::string> QuarnTool_GlbFault(std::string_view glb);

// Raise QuarnTool_InvalidOutput ("cannot write PATH: it would not be valid glTF (FAULT); nothing was
// written") for the GLB written to `out`, the GLB `glb` that goes into `name`, or the .gltf written to
// `out` with the files written beside it (its buffer, its images), which its URIs name.
void QuarnTool_CheckGlb(QuarnTool_Output& out);
void QuarnTool_CheckGlb(std::string_view glb, const std::string& name);
void QuarnTool_CheckGltf(QuarnTool_Output& out, const std::vector<QuarnTool_Output*>& beside);

} // namespace quarn::tool
