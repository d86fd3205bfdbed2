#pragma once
// The edge between quarn and its PDF reader, libQuarnToolPdf.so: qpdf (and the TLS stack it links) is
// loaded only when the input is a PDF. Both sides are built together from this header: the request is
// plain C++, passed through one C entry point.

#include <QuarnTool_Module.hxx>
#include <QuarnTool_Pdf.hxx>

#include <string>
#include <vector>

#define QUARN_PDF_MODULE_FILE "libQuarnToolPdf.so"
#define QUARN_PDF_MODULE_ENTRY "QuarnToolPdf_PrcStreams"

namespace quarn::tool {

struct QuarnTool_PdfRequest {
  const std::string* path;
  const std::string* directory; // where the streams are written
  std::size_t max_bytes;
  std::vector<QuarnTool_PdfStream>* streams; // filled on success
  std::string* error;                        // the message for the user on failure
};

// Returns 1 when the file is read, 0 with `error` set otherwise; throws nothing.
using QuarnTool_PdfEntry = int (*)(const QuarnTool_PdfRequest* request);

} // namespace quarn::tool
