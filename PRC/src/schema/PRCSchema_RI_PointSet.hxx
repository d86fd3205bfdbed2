/*
 * Declares an item that pairs the common content block with a list of points, both filled by Read.
 */
#pragma once

#include <PRCSchema_AbstractBases.hxx>

namespace quarn::internal {

// A point cloud item.

class PRCSchema_RI_PointSet : public PRCSchema_RI_RepresentationItem
{
public:
  static constexpr std::uint32_t TypeCode = 236;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);

  PRCSchema_Handle content;
  // Each handle refers to a PRCSchema_Vector3D.
  PRCSchema_HandleList points;
};

} // namespace quarn::internal
