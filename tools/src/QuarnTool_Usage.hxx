#pragma once
// The usage errors quarn finds before it writes anything, each as one line: an output whose extension
// names another format than --format, options that do not apply to what was asked, binary output to a
// terminal. A usage error is that line and a pointer to the command's help, exit status 2.

#include <QuarnTool_Formats.hxx>
#include <QuarnTool_Session.hxx>

#include <optional>
#include <string>

namespace quarn::tool {

// "quarn: MESSAGE\nquarn: see 'quarn help COMMAND'\n" ("quarn help" when the command is not known).
std::string QuarnTool_UsageText(const std::string& message, const std::string& command);

// The format of a single conversion's output (not a batch's): the one the output's extension names, or
// --format's (`option`) when the output has no extension or is "-", standard output (GLB without
// --format). Null when neither names one, or when they disagree: `why` then says so in one line.
const QuarnTool_FormatInfo* QuarnTool_OutputFormatOf(const std::optional<QuarnTool_Format>& option,
                                                     const std::string& out, std::string& why);

// Why the options do not apply, in one line; empty when they do. --deflection and --angle set the
// meshes made from exact geometry, which --geometry tessellation does not make.
std::string QuarnTool_InapplicableMeshOptions(const QuarnTool_Settings& settings);

// Why --stream does not apply to the input, in one line; empty when it does (a PDF, or no --stream).
std::string QuarnTool_InapplicableStream(const QuarnTool_Input& input, std::size_t stream);

// Why a binary format is not written to standard output when it is a terminal; empty otherwise.
std::string QuarnTool_BinaryToTerminal(const QuarnTool_FormatInfo& format, const std::string& out, bool terminal);

} // namespace quarn::tool
