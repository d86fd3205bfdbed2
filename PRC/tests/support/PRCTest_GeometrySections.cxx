/*
 * Finds the compressed geometry sections through the offset table in the file's header, then
 * inflates and parses one of them alone. GeometrySections also gives out the authoring version,
 * which the caller passes on to ReadGeometrySection because the section is parsed without the
 * file's header.
 */
#include <PRCTest_GeometrySections.hxx>

#include <PRCBase_Exception.hxx>
#include <PRCRM_ZLibDecompressor.hxx>
#include <PRCTest_Support.hxx>

#include <stdexcept>

namespace quarn::internal::test {

namespace {

std::uint32_t Word(const std::vector<std::uint8_t>& b, std::size_t at)
{
  if (at + 4 > b.size()) {
    throw std::runtime_error("file header cut short");
  }
  // The top byte is widened to unsigned before the shift, since a value of 0x80 or more would not
  // fit a signed int.
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

} // namespace

std::vector<GeometrySection> GeometrySections(const std::vector<std::uint8_t>& file, std::uint32_t& authoring)
{
  std::size_t at = 3;
  at += 4;
  authoring = Word(file, at);
  at += 4 + 32;
  const std::uint32_t count = Word(file, at);
  at += 4;
  std::vector<std::vector<std::uint32_t>> offsets(count);
  for (auto& o : offsets) {
    at += 20;
    const std::uint32_t n = Word(file, at);
    at += 4;
    for (std::uint32_t k = 0; k < n; ++k, at += 4) {
      o.push_back(Word(file, at));
    }
  }
  at += 12;
  const std::uint32_t first = offsets.empty() || offsets[0].empty() ? 0 : offsets[0][0];
  std::vector<GeometrySection> sections;
  for (std::uint32_t i = 0; i < count; ++i) {
    // A structure without both a fifth and a sixth offset is left out, so the index stored with
    // each section can skip numbers.
    if (offsets[i].size() < 6) {
      continue;
    }
    // Offsets are taken relative to the first one, which is matched to the end of the header just
    // walked. With that end and the first offset both at 107, an offset of 500 means byte 500.
    const std::size_t begin = at + offsets[i][4] - first;
    const std::size_t end = at + offsets[i][5] - first;
    if (begin > end || end > file.size()) {
      throw std::runtime_error("geometry section outside the file");
    }
    sections.push_back({i, std::vector<std::uint8_t>(file.begin() + static_cast<std::ptrdiff_t>(begin),
                                                     file.begin() + static_cast<std::ptrdiff_t>(end))});
  }
  return sections;
}

PRCSchema_Handle ReadGeometrySection(const GeometrySection& section, std::uint32_t authoring, std::uint64_t& bitsLeft,
                                     std::uint64_t& trailing, std::string& error)
{
  Base_Vector<std::uint8_t> inflated;
  PRCRM_ZLibDecompressor::Decompress(Base_ByteView(section.compressed.data(), section.compressed.size()), inflated);
  inflated.insert(inflated.end(), 4, 0);
  auto model = std::make_shared<PRCBase_Model>();
  PRCRM_ParserContext context(model);
  context.driver_table.RegisterDrivers();
  context.authoring_version = authoring;
  context.minimal_version_for_read = authoring;
  PRCRM_BitView view(Base_ByteView(inflated.data(), inflated.size()), false, 4);
  PRCSchema_Handle entity;
  // Only parsing errors of this type become text; a failure to inflate, above, passes out to the
  // caller.
  try {
    entity = PRCRM_ReadTyped(view, context);
  } catch (const PRCBase_Exception& e) {
    error = e.what();
  }
  bitsLeft = view.BitsLeft();
  // Up to 64 remaining bits are returned as a value, so zero means they are all zero; a longer
  // rest is not looked at and gives 1.
  trailing = bitsLeft <= 64 ? view.PeekBits(static_cast<int>(bitsLeft)) : 1;
  return entity;
}

} // namespace quarn::internal::test
