#pragma once
// The smallest PDF that quarn reads a PRC stream from: one page, one 3D annotation whose /3DD is the
// stream, Flate-compressed, with a cross-reference table. Seeds and replays the PDF fuzz target.

#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace quarn::fuzz {

inline std::vector<std::uint8_t> PdfAround(const std::vector<std::uint8_t>& prc)
{
  uLongf packedSize = compressBound(static_cast<uLong>(prc.size()));
  std::string packed(packedSize, '\0');
  if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, prc.data(), static_cast<uLong>(prc.size()), 6) !=
      Z_OK) {
    return {};
  }
  packed.resize(packedSize);
  const std::string objects[5] = {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                  "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots [4 0 R] >>",
                                  "<< /Type /Annot /Subtype /3D /Rect [72 72 540 720] /3DD 5 0 R >>",
                                  "<< /Type /3D /Subtype /PRC /Filter /FlateDecode /Length " +
                                      std::to_string(packed.size()) + " >>\nstream\n" + packed + "\nendstream"};
  std::string pdf = "%PDF-1.7\n";
  std::vector<std::size_t> offsets;
  for (int i = 0; i < 5; ++i) {
    offsets.push_back(pdf.size());
    pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const std::size_t xref = pdf.size();
  pdf += "xref\n0 6\n0000000000 65535 f \n";
  for (const std::size_t offset : offsets) {
    char line[32];
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
    pdf += line;
  }
  pdf += "trailer\n<< /Size 6 /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return std::vector<std::uint8_t>(pdf.begin(), pdf.end());
}

} // namespace quarn::fuzz
