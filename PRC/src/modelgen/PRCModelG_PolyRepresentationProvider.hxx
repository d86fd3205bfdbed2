#pragma once
// The mesh of one representation item: builds a host triangle set from the item's PRC triangle
// tessellation (or exact geometry), a polyline set from its wire tessellation or a point set from a
// point-set item, when the host asks the representation for its shapes. Its entity handles keep the
// tessellation and style alive after the PRC model is released.

#include <ModelData_Appearance.hxx>
#include <ModelData_PolyRepresentation.hxx>
#include <ModelData_Transformation.hxx>
#include <PRCSchema_BaseEntity.hxx>

#include <array>
#include <exception>
#include <memory>
#include <optional>

namespace quarn::internal {

class PRCSchema_GRAPH_Style;
class PRCModelG_ExactBody;
class PRCModelG_Textures;

class PRCModelG_PolyRepresentationProvider : public ModelData_PolyRepresentationImpl::Provider
{
public:
  explicit PRCModelG_PolyRepresentationProvider(const std::array<double, 3>& scaleVector);
  ~PRCModelG_PolyRepresentationProvider() override;

  // Whether FeedMeshes will add a set.
  bool HasMesh() const { return tessellation || compressed_tessellation || exact || wire_tessellation || point_set; }
  // Whether that set is meshed from the exact geometry rather than taken from a tessellation.
  bool MeshesExact() const { return exact && (prefer_exact || (!tessellation && !compressed_tessellation)); }

  // Adds one set: a triangle set when a tessellation (plain or compressed) or exact geometry is set (a
  // closed one that faces inward turned to face out, ModelData_TurnShellOutward), else a polyline set for
  // a wire tessellation, else a point set for a point-set item; nothing when none is. The set carries the
  // item's name and construction mark.
  void FeedMeshes(ModelData_PolyRepresentation& representation, const Base_ProgressStatus& status) override;

  // What FeedMeshes adds, known without building it: nothing, a triangle set (from a tessellation or
  // the exact geometry), a polyline set or a point set.
  enum class MeshKind { None, Triangles, Polylines, Points };
  MeshKind Kind() const;

  // Builds, ahead of FeedMeshes, the set it will add when that set comes from a tessellation or a
  // point set (a mesh of the exact geometry is left to FeedMeshes, so that its messages come in the
  // host's order), and lets go of what it was built from; what building it threw, FeedMeshes throws.
  // Providers of different representations may prepare on different threads at once.
  void Prepare();

  // The set's appearance: an imposed style's; else the item's, or the first face's when both give
  // one; else, when neither item nor first face has a style, the nearest style above. None: the set
  // keeps the default appearance.
  std::optional<ModelData_Appearance> Appearance(const PRCSchema_GRAPH_Style* imposed,
                                                 const PRCSchema_GRAPH_Style* itemStyle,
                                                 const PRCSchema_GRAPH_Style* faceStyle) const;
  // The style that Appearance takes the appearance from, or null when it gives none.
  const PRCSchema_GRAPH_Style* AppearanceStyle(const PRCSchema_GRAPH_Style* imposed,
                                               const PRCSchema_GRAPH_Style* itemStyle,
                                               const PRCSchema_GRAPH_Style* faceStyle) const;

  // The texture of that style (PRCModelG_Textures::TextureOf); null without `textures`.
  ModelData_Texture TextureOf(const PRCSchema_GRAPH_Style* imposed, const PRCSchema_GRAPH_Style* itemStyle,
                              const PRCSchema_GRAPH_Style* faceStyle) const;
  // The appearance the item shows from its own tessellation (with its first face's style), or from
  // its exact geometry when it has none; kept by Prepare for the item's body, whose B-rep shows it.
  std::optional<ModelData_Appearance> ItemAppearance() const;

  PRCSchema_Handle tessellation;            // PRCSchema_TESS_3D
  PRCSchema_Handle compressed_tessellation; // PRCSchema_TESS_3D_Compressed
  PRCSchema_Handle wire_tessellation;       // PRCSchema_TESS_3D_Wire
  PRCSchema_Handle point_set;               // PRCSchema_RI_PointSet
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
  Base_String name; // UTF-8, as stored
  bool construction = false;
  // The transfer's pictures and textures. A mesh whose appearance style names a texture application
  // with a usable texture, and whose tessellation gives its corners texture coordinates, gets both;
  // otherwise the coordinates are dropped and the appearance is the application's material alone.
  // Null: no mesh is textured.
  std::shared_ptr<PRCModelG_Textures> textures;

private:
  // The set FeedMeshes adds, or none.
  std::optional<ModelData_PolyVertexSet> Build();
  // `set` with the item's name and construction mark.
  ModelData_PolyVertexSet Named(ModelData_PolyVertexSet& set) const;

  bool myPrepared = false;
  MeshKind myPreparedKind = MeshKind::None;
  std::optional<ModelData_PolyVertexSet> myPreparedSet;
  std::exception_ptr myPreparedError;
  // ItemAppearance's, taken before Prepare lets go of the tessellation.
  bool myItemAppearanceKept = false;
  std::optional<ModelData_Appearance> myItemAppearance;
};

} // namespace quarn::internal
