#pragma once
// The mesh of one representation item: builds a host triangle set from the item's PRC triangle
// tessellation when the host asks the representation for its shapes. Its entity handles keep the
// tessellation and style alive after the PRC model is released.

#include <ModelData_Appearance.hxx>
#include <ModelData_PolyRepresentation.hxx>
#include <ModelData_Transformation.hxx>
#include <PRCSchema_BaseEntity.hxx>

#include <array>
#include <memory>
#include <optional>

namespace quarn::internal {

class PRCSchema_GRAPH_Style;
class PRCModelG_ExactBody;

class QUARN_EXPORT PRCModelG_PolyRepresentationProvider : public ModelData_PolyRepresentationImpl::Provider
{
public:
  explicit PRCModelG_PolyRepresentationProvider(const std::array<double, 3>& scaleVector);
  ~PRCModelG_PolyRepresentationProvider() override;

  // Whether FeedMeshes will add a triangle set.
  bool HasMesh() const { return tessellation || compressed_tessellation || exact; }
  // Whether that set is meshed from the exact geometry rather than taken from a tessellation.
  bool MeshesExact() const { return exact && (prefer_exact || (!tessellation && !compressed_tessellation)); }

  // Adds one triangle set when a tessellation (plain or compressed) or exact geometry is set, nothing
  // otherwise.
  void FeedMeshes(ModelData_PolyRepresentation& representation, const Base_ProgressStatus& status) override;

  // The set's appearance: an imposed style's; else the item's, or the first face's when both give
  // one; else, when neither item nor first face has a style, the nearest style above. None: the set
  // keeps the default appearance.
  std::optional<ModelData_Appearance> Appearance(const PRCSchema_GRAPH_Style* imposed,
                                                 const PRCSchema_GRAPH_Style* itemStyle,
                                                 const PRCSchema_GRAPH_Style* faceStyle) const;
  // The appearance the item shows from its own tessellation (with its first face's style), or from
  // its exact geometry when it has none.
  std::optional<ModelData_Appearance> ItemAppearance() const;

  PRCSchema_Handle tessellation;            // PRCSchema_TESS_3D
  PRCSchema_Handle compressed_tessellation; // PRCSchema_TESS_3D_Compressed
  PRCSchema_Handle style;                   // PRCSchema_GRAPH_Style of the item, or null
  // A style imposed on the item from above through the inheritance bits: it is the appearance and
  // the colour of the faces (per-vertex colours are kept). Null: none.
  PRCSchema_Handle imposed_style;
  // The nearest style above the item (enclosing sets, part, occurrences): the appearance of an item
  // that has no style and whose first face has none either. Null: none.
  PRCSchema_Handle inherited_style;
  // The item's exact geometry, meshed instead of the tessellation when there is none or when
  // `prefer_exact` is set; null without one.
  std::shared_ptr<PRCModelG_ExactBody> exact;
  bool prefer_exact = false;
  std::array<double, 3> scale; // x, y, z factors applied last
  // The item's local coordinate system (composed with those of its enclosing sets): takes the
  // tessellation's points into part coordinates before the scale applies. None: identity.
  std::optional<ModelData_Transformation> placement;
};

} // namespace quarn::internal
