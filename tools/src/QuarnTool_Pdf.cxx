#include <QuarnToolPdf_Module.hxx>

#include <QuarnTool_Figures.hxx>

#include <Base_FileFormatRecognizer.hxx>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>

#include <unistd.h>

namespace quarn::tool {

bool QuarnTool_IsPdf(const std::string& path)
{
  if (Base_FileFormatRecognizer::ExtensionOf(path.c_str()) == ".pdf") {
    return true;
  }
  std::ifstream in(path, std::ios::binary);
  char head[1024] = {};
  in.read(head, sizeof head);
  const std::string_view bytes(head, static_cast<std::size_t>(in.gcount()));
  return bytes.find("%PDF-") != std::string_view::npos;
}

std::vector<QuarnTool_PdfStream> QuarnTool_PrcStreamsOfPdf(const std::string& path, const std::string& directory,
                                                           std::size_t maxBytes)
{
  const auto entry = reinterpret_cast<QuarnTool_PdfEntry>(
      QuarnTool_ModuleEntry(QUARN_PDF_MODULE_FILE, QUARN_PDF_MODULE_ENTRY, "cannot read PDF: the PDF reader"));
  std::vector<QuarnTool_PdfStream> streams;
  std::string error;
  const QuarnTool_PdfRequest request{&path, &directory, maxBytes, &streams, &error};
  if (!entry(&request)) {
    throw QuarnTool_Error(error);
  }
  return streams;
}

std::vector<QuarnTool_PdfStream> QuarnTool_PrcStreamsOfPdf(const std::string& path, std::size_t maxBytes)
{
  namespace fs = std::filesystem;
  const char* base = std::getenv("TMPDIR");
  std::string directory = (fs::path(base && *base ? base : "/tmp") / "quarn-XXXXXX").string();
  if (!mkdtemp(directory.data())) {
    throw QuarnTool_Error(std::string("cannot make a temporary directory: ") + std::strerror(errno));
  }
  const struct Remove {
    const std::string& directory;
    ~Remove()
    {
      std::error_code ignored;
      fs::remove_all(directory, ignored);
    }
  } remove{directory};
  std::vector<QuarnTool_PdfStream> streams = QuarnTool_PrcStreamsOfPdf(path, directory, maxBytes);
  for (QuarnTool_PdfStream& stream : streams) {
    std::ifstream in(stream.path, std::ios::binary);
    stream.data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (stream.data.size() != stream.bytes) {
      throw QuarnTool_Error("cannot read " + stream.path + " back");
    }
    stream.path.clear();
  }
  return streams;
}

} // namespace quarn::tool
