#pragma once

#include <PRCSchema_AbstractBases.hxx>

namespace quarn::internal {

// A 2D transformation of texture coordinates.
class PRCSchema_GRAPH_TextureTransformation : public PRCSchema_GRAPH
{
public:
  static constexpr std::uint32_t TypeCode = 713;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);

  bool flags[3] = {false, false, false}; // kept as read, in stream order
  // The embedded Transformation2D; `operator` itself is a C++ keyword.
  PRCSchema_Handle operator_;
};

} // namespace quarn::internal
