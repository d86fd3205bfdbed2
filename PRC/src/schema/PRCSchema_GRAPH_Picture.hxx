#pragma once

#include <PRCSchema_AbstractBases.hxx>

namespace quarn::internal {

// An image of the file's uncompressed files, with its format and size in pixels.
class PRCSchema_GRAPH_Picture : public PRCSchema_GRAPH
{
public:
  static constexpr std::uint32_t TypeCode = 703;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);

  PRCSchema_Handle content; // a ContentPRCBase
  std::uint32_t format = 0;
  std::uint32_t uncompressed_file_index = 0;
  std::uint32_t pixel_width = 0;
  std::uint32_t pixel_height = 0;
};

} // namespace quarn::internal
