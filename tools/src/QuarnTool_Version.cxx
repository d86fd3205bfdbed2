#include <QuarnTool_Version.hxx>

#include <Standard_Version.hxx>
#include <libdeflate.h>
#include <qpdf/DLL.h>
#include <zlib.h>

namespace quarn::tool {

namespace {

std::string Compiler()
{
#if defined(__clang__)
  return "Clang " __clang_version__;
#elif defined(__GNUC__)
  return "GCC " __VERSION__;
#else
  return "an unknown compiler";
#endif
}

} // namespace

std::string QuarnTool_Generator()
{
  return std::string("QuarnPRC ") + QUARN_VERSION;
}

// zlib's version is asked of the library loaded at run time: a system update changes it without a
// rebuild. The others are header versions: libdeflate, Open CASCADE and qpdf are linked by the plug-in
// and the modules, which this program loads only when a command needs them.
std::string QuarnTool_VersionText()
{
  std::string text = "quarn " + std::string(QUARN_VERSION) + " (" + QuarnTool_Generator() + ")\n";
  text += "built with " + Compiler() + ", C++ " + std::to_string(__cplusplus) + "\n";
  text += "zlib " + std::string(zlibVersion()) + "\n";
  text += "libdeflate " LIBDEFLATE_VERSION_STRING "\n";
  text += "Open CASCADE " OCC_VERSION_COMPLETE "\n";
  text += "qpdf " QPDF_VERSION "\n";
  text += "tinygltf " QUARN_TINYGLTF_VERSION "\n";
  return text;
}

} // namespace quarn::tool
