#pragma once
// A self-contained HTML page that shows a model in any browser, offline: the GLB embedded in the page,
// the viewer's JavaScript inlined (built into the tool from a pinned npm package), orbit controls, the
// view fitted to what is shown and the assembly tree beside it (clicking a name toggles that part);
// construction geometry (glTF nodes marked so in their extras) starts hidden, with a switch above the tree.

#include <QuarnTool_Output.hxx>

#include <string>

namespace quarn::tool {

// Whether the tool was built with the viewer (the npm package was installed by scripts/setup).
bool QuarnTool_HasHtmlViewer();

// Writes the page. `tree` is the assembly tree as JSON: {"name", "node" (the glTF node index),
// "part" (when it shows one), "children": [...]}. Raises QuarnTool_Error when the tool has no viewer.
void QuarnTool_WriteHtmlPage(QuarnTool_Output& out, const std::string& title, const std::string& glb,
                             const std::string& tree);

} // namespace quarn::tool
