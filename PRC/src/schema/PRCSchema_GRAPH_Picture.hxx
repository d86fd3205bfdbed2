#pragma once

#include <Base_Memory.hxx>
#include <PRCSchema_AbstractBases.hxx>

#include <memory>

namespace quarn::internal {

// An image of the file's uncompressed files, with its format and size in pixels.
class PRCSchema_GRAPH_Picture : public PRCSchema_GRAPH
{
public:
  static constexpr std::uint32_t TypeCode = 703;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);

  // What linking found of the picture's uncompressed file.
  enum class FileStatus {
    Unlinked,   // not linked (no file structure)
    Found,      // `data` holds its bytes
    NoSuchFile, // the number is 0 or past the files the header announces
    CutShort    // announced, but the header ends before its bytes do
  };

  // Format codes as stored; the picture's bytes are a PNG or JPEG file, or raw pixels of the
  // given size (RGB, RGBA, grey, grey and alpha bytes per pixel), plain or zlib-compressed.
  static constexpr std::uint32_t FormatPNG = 0;
  static constexpr std::uint32_t FormatJPEG = 1;
  static constexpr std::uint32_t FormatRGB = 2;
  static constexpr std::uint32_t FormatRGBA = 3;
  static constexpr std::uint32_t FormatGrey = 4;
  static constexpr std::uint32_t FormatGreyAlpha = 5;

  PRCSchema_Handle content; // a ContentPRCBase
  std::uint32_t format = 0;
  // 1-based number of an uncompressed file of the file structure's header, 0 for none.
  std::uint32_t uncompressed_file_index = 0;
  std::uint32_t pixel_width = 0;
  std::uint32_t pixel_height = 0;

  // Linked after the parse; shared with the file structure's record.
  std::shared_ptr<const Base_Vector<std::uint8_t>> data;
  FileStatus file_status = FileStatus::Unlinked;
  std::uint32_t file_structure = 0; // where it was read, for messages
};

} // namespace quarn::internal
