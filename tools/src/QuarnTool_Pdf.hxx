#pragma once
// PRC streams of a PDF file: the 3D artwork of its 3D annotations, read through qpdf.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace quarn::tool {

struct QuarnTool_PdfStream {
  std::size_t page = 0;        // 1-based
  std::size_t annotation = 0;  // 1-based position in the page's /Annots
  std::string object;          // "12 0", the stream's object number and generation
  std::string annotation_name; // the annotation's /NM (UTF-8); empty when it has none
  std::string path;            // the file the decoded stream was written to
  std::size_t bytes = 0;       // the file's size
};

// The streams are read by the PDF reader module (libQuarnToolPdf.so), loaded on first use.

// Whether the file is a PDF: named *.pdf, or beginning with the PDF header within its first kilobyte
// (as readers of PDF allow).
bool QuarnTool_IsPdf(const std::string& path);

// Every PRC stream of the 3D annotations (/Subtype /3D) of every page, in page and annotation order:
// the annotation's /3DD is a stream with /Subtype /PRC, or a 3D reference dictionary whose /3DD is one.
// A stream that several annotations show is listed once. Each is decoded into a new file of
// `directory` (stream-N.prc, readable by the user alone), no further than the PRC reader reads it:
// the first bytes alone of a stream that does not begin with the PRC signature, no byte past the
// furthest that its PRC header names. Raises QuarnTool_Error when the file cannot be read as a PDF,
// when a stream cannot be decoded or written, decodes to more than `maxBytes` or, with the streams
// before it, to more than the memory budget leaves (Base_MemoryBudget), or when the PDF reader module
// cannot be found or loaded.
std::vector<QuarnTool_PdfStream> QuarnTool_PrcStreamsOfPdf(const std::string& path, const std::string& directory,
                                                           std::size_t maxBytes = std::size_t(1) << 31);

} // namespace quarn::tool
