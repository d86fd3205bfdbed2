#pragma once
// Checks of the STL, OBJ and STEP files the tool writes, run on what was written before the output is
// kept, as QuarnTool_GltfCheck.hxx does for glTF: a file that fails raises QuarnTool_InvalidOutput and
// is never left on the disk.
//   STL: the header does not begin as a text STL would, the length is that of the triangle count, every
//        number is finite.
//   OBJ: every record is one the tool writes, every number finite, every index names a vertex (normal,
//        texture coordinate) written before it, mtllib names the .mtl written with it and usemtl one
//        of its materials; the .mtl's numbers are finite and in range.
//   STEP: Open CASCADE reads the file back, with no failure in its checks and something to transfer.

#include <QuarnTool_GltfCheck.hxx>

#include <optional>
#include <string>
#include <string_view>

namespace quarn::tool {

class QuarnTool_Output;

// The first fault, as "line 12: ..."; none when the file is sound.
std::optional<std::string> QuarnTool_StlFault(std::string_view stl);
std::optional<std::string> QuarnTool_ObjFault(std::string_view obj, const std::string& mtlName, std::string_view mtl);

void QuarnTool_CheckStl(QuarnTool_Output& out);
void QuarnTool_CheckObj(QuarnTool_Output& out, QuarnTool_Output& mtl);
// Reads back the STEP file written by name (QuarnTool_Output::FileToWrite).
void QuarnTool_CheckStep(QuarnTool_Output& out);

} // namespace quarn::tool
