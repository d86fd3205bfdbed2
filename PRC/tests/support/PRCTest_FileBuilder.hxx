#pragma once
// Test-only builder of PRC files: header, file-structure descriptions, zlib-compressed sections.

#include <PRCTest_BitWriter.hxx>

#include <cstdint>
#include <string>
#include <vector>

namespace quarn::internal::test {

std::vector<std::uint8_t> Compress(const std::vector<std::uint8_t>& bytes);

// The bits of a globals section: an empty schema, then globals that hold nothing.
BitWriter EmptyGlobalsSection();
// A tree section with no parts or occurrences and internal data naming no root.
BitWriter EmptyTreeSection();
// A tessellation section with no tessellations.
BitWriter EmptyTessellationSection();

struct FileStructureLayout {
  BitWriter globals = EmptyGlobalsSection();
  BitWriter tree = EmptyTreeSection();
  BitWriter tessellation = EmptyTessellationSection();
  BitWriter geometry; // empty: an unreadable geometry section
  // The uncompressed files of the file structure's header (the pictures' bytes): after its 43 bytes,
  // a count, then a size and the bytes of each. None: the header ends after its 43 bytes. When
  // `header_tail` is not empty, it follows the 43 bytes instead, as it is.
  std::vector<std::vector<std::uint8_t>> uncompressed_files;
  std::vector<std::uint8_t> header_tail;
  // A section's zlib bytes as they stand (globals, tree, tessellation, geometry), in place of its bits
  // compressed, when not empty.
  std::vector<std::uint8_t> zlib[4];
  bool good_signature = true;
  std::uint32_t minimal_version_for_read = 8137;
  std::uint32_t authoring_version = 8137;
  std::uint32_t identifier[4] = {1, 2, 3, 4};
};

class FileBuilder
{
public:
  FileBuilder& MinimalVersion(std::uint32_t v)
  {
    myMinimal = v;
    return *this;
  }
  FileBuilder& AuthoringVersion(std::uint32_t v)
  {
    myAuthoring = v;
    return *this;
  }
  // The bits of the model file section (schema block, then the entity), written after the file
  // structures and named by the header; without one the header names none.
  FileBuilder& ModelFile(BitWriter bits)
  {
    myModelFile = std::move(bits);
    myHasModelFile = true;
    return *this;
  }
  FileBuilder& Add(FileStructureLayout layout)
  {
    myStructures.push_back(std::move(layout));
    return *this;
  }
  std::vector<std::uint8_t> Build() const;

private:
  std::uint32_t myMinimal = 8137;
  std::uint32_t myAuthoring = 8137;
  std::vector<FileStructureLayout> myStructures;
  BitWriter myModelFile;
  bool myHasModelFile = false;
};

} // namespace quarn::internal::test
