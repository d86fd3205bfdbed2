#pragma once
// What `quarn --version` prints: the program's version, the compiler that built it and the versions of
// the libraries it reads and writes with, as their own headers give them to this build.

#include <string>

namespace quarn::tool {

// "QuarnPRC 0.1.0": how written files (glTF's asset.generator) name the program that made them.
std::string QuarnTool_Generator();

// Several lines, each ending in a newline.
std::string QuarnTool_VersionText();

} // namespace quarn::tool
