#pragma once
// The tool's optional modules: libraries quarn loads only when a command needs them, so that every
// other run is spared loading and binding what they link (Open CASCADE's STEP/XDE toolkits for the
// STEP writer, qpdf and its TLS stack for PDF input).

#include <string>

#define QUARN_TOOL_MODULE_EXPORT __attribute__((visibility("default")))

namespace quarn::tool {

// A module is looked for in `directory` first (for programs that are not beside it, such as tests),
// then next to the program, then in the library directory as installed.
void QuarnTool_SetModuleDirectory(const std::string& directory);

// The entry point `entry` of the module `file` (loaded once, kept for the process). `what` names the
// module for the user ("the STEP writer"). Raises QuarnTool_Error with the messages of
// Base_SharedLibrary.hxx (the paths it looked in, when the module is missing) when it cannot be had.
void* QuarnTool_ModuleEntry(const char* file, const char* entry, const char* what);

} // namespace quarn::tool
