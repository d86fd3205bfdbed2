#include <PRCTest_FileBuilder.hxx>

#include <zlib.h>

#include <stdexcept>

namespace quarn::internal::test {

namespace {

// Least significant byte first, whatever the host's byte order: 8137 (0x1FC9) is appended as C9 1F
// 00 00.
void Word(std::vector<std::uint8_t>& out, std::uint32_t w)
{
  for (int i = 0; i < 4; ++i) {
    out.push_back(static_cast<std::uint8_t>(w >> (8 * i)));
  }
}

} // namespace

std::vector<std::uint8_t> Compress(const std::vector<std::uint8_t>& bytes)
{
  // The worst-case size, so compress2 cannot run short of room; it then stores the real length in
  // size, and the resize cuts the unused tail.
  uLongf size = compressBound(static_cast<uLong>(bytes.size()));
  std::vector<std::uint8_t> out(size);
  if (compress2(out.data(), &size, bytes.data(), static_cast<uLong>(bytes.size()), Z_DEFAULT_COMPRESSION) != Z_OK) {
    throw std::runtime_error("compress2 failed");
  }
  out.resize(size);
  return out;
}

BitWriter EmptyGlobalsSection()
{
  BitWriter w;
  w.Unsigned(0); // schema entries
  w.Typed(303);  // globals
  w.Content();   // content
  w.Unsigned(0); // referenced file structures
  w.Double(0).Double(0);
  w.NullString(); // fonts: default font family name
  w.Unsigned(0);  // font families
  for (int i = 0; i < 8; ++i) {
    w.Unsigned(0); // colours, pictures, textures, materials, line patterns, styles, fill patterns, coordinate systems
  }
  w.UserData();
  return w;
}

BitWriter EmptyTreeSection()
{
  BitWriter w;
  w.Typed(304).Content().Unsigned(0).Unsigned(0);
  w.Typed(302).Content().Unsigned(0).Unsigned(0); // internal data: next index, no root
  w.UserData();
  return w;
}

BitWriter EmptyTessellationSection()
{
  BitWriter w;
  w.Typed(305).Content().Unsigned(0).UserData();
  return w;
}

std::vector<std::uint8_t> FileBuilder::Build() const
{
  std::vector<std::uint8_t> out = {'P', 'R', 'C'};
  Word(out, myMinimal);
  Word(out, myAuthoring);
  for (int i = 0; i < 8; ++i) {
    Word(out, 0x10 + i);
  }
  Word(out, static_cast<std::uint32_t>(myStructures.size()));

  // Sections follow the header; each file structure has six offsets: header, globals, tree,
  // tessellation, geometry and the end.
  std::vector<std::vector<std::uint8_t>> blobs;
  for (const FileStructureLayout& s : myStructures) {
    std::vector<std::uint8_t> header = {'P', 'R', 'C'};
    if (!s.good_signature) {
      header[1] = 'X';
    }
    Word(header, s.minimal_version_for_read);
    Word(header, s.authoring_version);
    for (std::uint32_t w : s.identifier) {
      Word(header, w);
    }
    for (int i = 0; i < 4; ++i) {
      Word(header, 0xA0 + i);
    }
    if (!s.header_tail.empty()) {
      header.insert(header.end(), s.header_tail.begin(), s.header_tail.end());
    } else if (!s.uncompressed_files.empty()) {
      Word(header, static_cast<std::uint32_t>(s.uncompressed_files.size()));
      for (const std::vector<std::uint8_t>& file : s.uncompressed_files) {
        Word(header, static_cast<std::uint32_t>(file.size()));
        header.insert(header.end(), file.begin(), file.end());
      }
    }
    blobs.push_back(header);
    const BitWriter* sections[4] = {&s.globals, &s.tree, &s.tessellation, &s.geometry};
    for (int k = 0; k < 4; ++k) {
      blobs.push_back(s.zlib[k].empty() ? Compress(sections[k]->Bytes()) : s.zlib[k]);
    }
  }
  const std::size_t headerSize = out.size() + myStructures.size() * (16 + 4 + 4 + 6 * 4) + 12;
  std::uint32_t offset = static_cast<std::uint32_t>(headerSize);
  for (std::size_t i = 0; i < myStructures.size(); ++i) {
    for (std::uint32_t w : myStructures[i].identifier) {
      Word(out, w);
    }
    Word(out, 0);
    Word(out, 6);
    for (int k = 0; k < 5; ++k) {
      Word(out, offset);
      offset += static_cast<std::uint32_t>(blobs[i * 5 + k].size());
    }
    Word(out, offset);
  }
  // The model file's start and end, then no uncompressed files. As writers do, the model file comes
  // last (its end is the file's size) and, when there is none, both words give the end of the sections.
  std::vector<std::uint8_t> modelFile;
  if (myHasModelFile) {
    modelFile = Compress(myModelFile.Bytes());
    Word(out, offset);
    Word(out, offset + static_cast<std::uint32_t>(modelFile.size()));
  } else {
    Word(out, offset);
    Word(out, offset);
  }
  Word(out, 0);
  if (out.size() != headerSize) {
    throw std::logic_error("header size");
  }
  for (const auto& b : blobs) {
    out.insert(out.end(), b.begin(), b.end());
  }
  out.insert(out.end(), modelFile.begin(), modelFile.end());
  return out;
}

} // namespace quarn::internal::test
