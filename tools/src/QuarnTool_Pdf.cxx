/*
 * Tells whether a file is a PDF, and has a separately loaded reader module decode its PRC streams,
 * handing over one request of pointers and turning a false return into a QuarnTool_Error.
 */
#include <QuarnToolPdf_Module.hxx>

#include <QuarnTool_Figures.hxx>

#include <Base_FileFormatRecognizer.hxx>

#include <fstream>
#include <string_view>

namespace quarn::tool {

bool QuarnTool_IsPdf(const std::string& path)
{
  if (Base_FileFormatRecognizer::ExtensionOf(path.c_str()) == ".pdf") {
    return true;
  }
  std::ifstream in(path, std::ios::binary);
  char head[1024] = {};
  in.read(head, sizeof head);
  // The view ends at the bytes really read, so a short file works and one that cannot be opened
  // gives false.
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

} // namespace quarn::tool
