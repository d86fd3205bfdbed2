#pragma once
// A self-contained HTML page that shows a model in any browser, offline: the GLB embedded in the page,
// the viewer's JavaScript inlined (built into the tool from a pinned npm package), orbit controls, the
// view fitted to what is shown and the assembly tree beside it (clicking a name toggles that part);
// construction geometry (glTF nodes marked so in their extras) starts hidden, with a switch above the tree;
// the model's annotations and saved views, and the attributes of the part clicked.
//
// What comes from a file (names, attributes) reaches the page only as data: one JSON block, which the
// viewer reads and puts into the document as text. The page's Content-Security-Policy allows its one
// script and its one style sheet by hash, and nothing from anywhere else.

#include <QuarnTool_Output.hxx>

#include <string>

namespace quarn::tool {

// Whether the tool was built with the viewer (the npm package was installed by scripts/setup).
bool QuarnTool_HasHtmlViewer();

// Writes the page. `data` is the JSON the viewer reads: {"title", "tree": {"name", "node" (the glTF node
// index), "part" (the name of the part it shows, when it shows one), "attributes": [[group, name,
// value], ...], "children": [...]}, "annotations": [{"name", "shown", "nodes" (where it is drawn, in
// their coordinates), "lines"/"triangles"/"points": [[[r, g, b], [x, y, z, ...]], ...], "texts":
// [[[r, g, b], string, origin, x axis, y axis, width, height], ...]}], "views":
// [{"name", "default", "node" (whose coordinates its camera stands in), "camera": {"orthographic",
// "position", "target", "up", "x_size", "y_size"}, "annotations" (the indexes it shows, when it shows
// only those), "show"/"hide" (nodes)}]}. Raises QuarnTool_Error when the tool has no viewer.
void QuarnTool_WriteHtmlPage(QuarnTool_Output& out, const std::string& glb, const std::string& data);

// JSON text that may stand inside a <script> element and be read back as the same JSON: '<', '>', '&',
// U+2028 and U+2029 written as \u escapes (JSON holds them only inside strings).
std::string QuarnTool_JsonInScript(const std::string& json);

} // namespace quarn::tool
