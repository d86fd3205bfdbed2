/*
 * Turns a model's annotations and saved views into plain data: markups in their holder's
 * coordinates and cameras in the model's. A walk first gathers each element with annotations or
 * views once, with all its placements. Cameras come next, because the default view's camera sets
 * the directions and the scale of screen content. The markups are then built holder by holder
 * through the inverse of the holder's first placement, and the position of each is noted. The last
 * step uses those notes to list what every view shows, so the steps can't be reordered.
 */
#include <QuarnTool_SceneAnnotations.hxx>

#include <QuarnTool_Figures.hxx>

#include <ModelData_AnnotationSummary.hxx>
#include <ModelData_ModelSummary.hxx>
#include <ModelData_ModelVisitor.hxx>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

namespace quarn::tool {

namespace {

// Perspective angles outside this range are no angle a viewer can show (one file stores 200).
constexpr double kMinFov = 0.01;
constexpr double kMaxFov = 3.1;

bool Finite(const gp_XYZ& v)
{
  return std::isfinite(v.X()) && std::isfinite(v.Y()) && std::isfinite(v.Z());
}

// The linear part of an affine map, and its inverse (false when singular).
struct Linear {
  // Row by row: m[0] to m[2] give the x of the result, m[3] to m[5] the y, m[6] to m[8] the z.
  double m[9];

  gp_XYZ Apply(const gp_XYZ& v) const
  {
    return gp_XYZ(m[0] * v.X() + m[1] * v.Y() + m[2] * v.Z(), m[3] * v.X() + m[4] * v.Y() + m[5] * v.Z(),
                  m[6] * v.X() + m[7] * v.Y() + m[8] * v.Z());
  }
  // The signed factor by which the map scales volume. Callers take the cube root of its absolute
  // value as one length scale, so a mirroring placement still gives a positive scale.
  double Determinant() const
  {
    return m[0] * (m[4] * m[8] - m[5] * m[7]) - m[1] * (m[3] * m[8] - m[5] * m[6]) + m[2] * (m[3] * m[7] - m[4] * m[6]);
  }
  // Divides the matrix of cofactors by the determinant. `out` must be another object, since
  // entries are written while `m` is still being read; on false it is left as it was.
  bool Inverse(Linear& out) const
  {
    const double det = Determinant();
    // Written as a negated comparison so that a NaN determinant is refused along with zero.
    if (!(std::abs(det) > 0) || !std::isfinite(det)) {
      return false;
    }
    out.m[0] = (m[4] * m[8] - m[5] * m[7]) / det;
    out.m[1] = (m[2] * m[7] - m[1] * m[8]) / det;
    out.m[2] = (m[1] * m[5] - m[2] * m[4]) / det;
    out.m[3] = (m[5] * m[6] - m[3] * m[8]) / det;
    out.m[4] = (m[0] * m[8] - m[2] * m[6]) / det;
    out.m[5] = (m[2] * m[3] - m[0] * m[5]) / det;
    out.m[6] = (m[3] * m[7] - m[4] * m[6]) / det;
    out.m[7] = (m[1] * m[6] - m[0] * m[7]) / det;
    out.m[8] = (m[0] * m[4] - m[1] * m[3]) / det;
    return true;
  }
};

// Takes the first three of every four entries and leaves out a[3] and a[7], so a direction sent
// through the result is turned and scaled but not shifted.
Linear LinearOf(const QuarnTool_Affine& a)
{
  return {{a[0], a[1], a[2], a[4], a[5], a[6], a[8], a[9], a[10]}};
}

// For points, which need the whole map. Directions such as a camera's up vector go through
// LinearOf instead.
gp_XYZ Place(const QuarnTool_Affine& a, const gp_XYZ& p)
{
  double in[3] = {p.X(), p.Y(), p.Z()};
  double out[3];
  QuarnTool_Apply(a, in, out);
  return gp_XYZ(out[0], out[1], out[2]);
}

QuarnTool_MarkupPlacement PlacementOf(ModelData_AnnotationBlock::Kind kind)
{
  switch (kind) {
  case ModelData_AnnotationBlock::Kind::ScreenPlane:
    return QuarnTool_MarkupPlacement::ScreenPlane;
  case ModelData_AnnotationBlock::Kind::FixedSize:
    return QuarnTool_MarkupPlacement::FixedSize;
  case ModelData_AnnotationBlock::Kind::Symbol:
    return QuarnTool_MarkupPlacement::Symbol;
  }
  // Any other kind counts as ordinary model content.
  return QuarnTool_MarkupPlacement::Model;
}

// The screen in a holder's coordinates: where one screen unit right, up and towards the viewer goes,
// and one fixed-size unit.
struct Screen {
  // The defaults are the front view. `toward` is right × up: (1,0,0) × (0,0,1) = (0,-1,0).
  gp_XYZ right{1, 0, 0}, up{0, 0, 1}, toward{0, -1, 0};
  double fixed = 1;
};

// How each block of a drawing maps its content into the holder's coordinates: p ↦ origin + L p.
struct BlockMap {
  gp_XYZ origin;
  // Where the content's x, y and z unit vectors go.
  gp_XYZ columns[3];
  QuarnTool_MarkupPlacement placement = QuarnTool_MarkupPlacement::Model;

  gp_XYZ Apply(const gp_XYZ& p) const { return origin + p.X() * columns[0] + p.Y() * columns[1] + p.Z() * columns[2]; }
  // Without the origin: a text's axes are directions and must not move with the anchor.
  gp_XYZ ApplyVector(const gp_XYZ& v) const { return v.X() * columns[0] + v.Y() * columns[1] + v.Z() * columns[2]; }
};

// Gives one map per block, at the block's own index. A parent is found only if it comes earlier in
// the list; with any other parent index the anchor is taken as holder coordinates already.
std::vector<BlockMap> BlockMaps(const ModelData_AnnotationDrawing& drawing, const Screen& screen)
{
  std::vector<BlockMap> maps;
  for (const ModelData_AnnotationBlock& block : drawing.Blocks()) {
    BlockMap map;
    // A block's anchor stands in its parent's content, which an earlier map places.
    map.origin = block.parent < maps.size() ? maps[block.parent].Apply(block.anchor) : block.anchor;
    map.placement = PlacementOf(block.kind);
    // Fixed-size blocks keep the holder's axes and only scale, while the others are also turned to
    // the screen. With right (2,0,0), up (0,0,2) and anchor (10,0,0), the content point (1,3,0)
    // lands at (12,0,6). Only the anchor goes through the parent's map, so nested blocks are not
    // scaled twice.
    if (map.placement == QuarnTool_MarkupPlacement::FixedSize) {
      map.columns[0] = gp_XYZ(screen.fixed, 0, 0);
      map.columns[1] = gp_XYZ(0, screen.fixed, 0);
      map.columns[2] = gp_XYZ(0, 0, screen.fixed);
    } else {
      map.columns[0] = screen.right;
      map.columns[1] = screen.up;
      map.columns[2] = screen.toward;
    }
    maps.push_back(map);
  }
  return maps;
}

// Segments store 32-bit indices, so a single batch has to stay within that many points.
std::uint32_t Index(std::size_t i)
{
  return static_cast<std::uint32_t>(i);
}

// A markup's batches and texts from its drawing and its leaders' drawings.
class MarkupBuilder
{
public:
  // Keeps references to the markup and the screen, so both must outlive the builder, and the
  // markup must not be moved before the last Add.
  MarkupBuilder(QuarnTool_Markup& markup, const Screen& screen, QuarnTool_Glyphs* glyphs)
      : myMarkup(markup), myScreen(screen), myGlyphs(glyphs)
  {
  }

  // Appends to the markup, so it is called once for the annotation's own drawing and once for each
  // leader's.
  void Add(const ModelData_AnnotationDrawing& drawing)
  {
    const std::vector<BlockMap> maps = BlockMaps(drawing, myScreen);
    myBatchOf.clear(); // batches of one drawing's blocks: a leader's blocks are its own
    for (const ModelData_AnnotationPrimitive& primitive : drawing.Primitives()) {
      // A primitive whose block index is past the end belongs to no block: its points are kept
      // unchanged as model content.
      const BlockMap* map = primitive.block < maps.size() ? &maps[primitive.block] : nullptr;
      const QuarnTool_MarkupPlacement placement = map ? map->placement : QuarnTool_MarkupPlacement::Model;
      // Once set, both flags stay set over later drawings, so they describe the whole markup.
      myMarkup.screen_plane = myMarkup.screen_plane || placement == QuarnTool_MarkupPlacement::ScreenPlane ||
                              placement == QuarnTool_MarkupPlacement::Symbol;
      myMarkup.fixed_size = myMarkup.fixed_size || placement == QuarnTool_MarkupPlacement::FixedSize;
      const auto place = [map](const gp_XYZ& p) { return map ? map->Apply(p) : p; };
      switch (primitive.kind) {
      case ModelData_AnnotationPrimitive::Kind::Polyline: {
        QuarnTool_MarkupBatch& batch = BatchOf(QuarnTool_MarkupBatch::Kind::Lines, false, primitive, map);
        // The batch may already hold other polylines, so the indices start after their points. A
        // three-point polyline added to a batch of four points gives the segments 4-5 and 5-6, and
        // nothing joins it to the one before.
        const std::size_t first = batch.NumberOfPoints();
        for (std::uint32_t i = 0; i < primitive.count; ++i) {
          Push(batch, place(drawing.Point(primitive.first + i)));
          if (i > 0) {
            batch.segments.push_back(Index(first + i - 1));
            batch.segments.push_back(Index(first + i));
          }
        }
        ++batch.primitives;
        break;
      }
      case ModelData_AnnotationPrimitive::Kind::Triangles: {
        QuarnTool_MarkupBatch& batch = BatchOf(QuarnTool_MarkupBatch::Kind::Triangles, false, primitive, map);
        for (std::uint32_t i = 0; i < primitive.count; ++i) {
          Push(batch, place(drawing.Point(primitive.first + i)));
        }
        // Three points make a triangle: 12 points count as 4.
        batch.primitives += primitive.count / 3;
        break;
      }
      case ModelData_AnnotationPrimitive::Kind::Points: {
        QuarnTool_MarkupBatch& batch = BatchOf(QuarnTool_MarkupBatch::Kind::Points, false, primitive, map);
        for (std::uint32_t i = 0; i < primitive.count; ++i) {
          Push(batch, place(drawing.Point(primitive.first + i)));
        }
        batch.primitives += primitive.count;
        break;
      }
      case ModelData_AnnotationPrimitive::Kind::Text:
        // For a text, `first` is an index into the drawing's texts, not into its points.
        AddText(drawing.Texts()[primitive.first], primitive, map);
        break;
      }
    }
  }

private:
  static void Push(QuarnTool_MarkupBatch& batch, const gp_XYZ& p)
  {
    batch.xyz.insert(batch.xyz.end(), {p.X(), p.Y(), p.Z()});
  }

  // Finds the batch for this look and block, or starts one. The reference points into the markup's
  // vector and holds only until the next call adds a batch, so fetch it again for each primitive.
  QuarnTool_MarkupBatch& BatchOf(QuarnTool_MarkupBatch::Kind kind, bool glyphs,
                                 const ModelData_AnnotationPrimitive& primitive, const BlockMap* map)
  {
    // The block is part of the key because a batch carries a single placement and anchor. `glyphs`
    // keeps the triangles of texts apart from filled shapes of the same colour.
    const auto key =
        std::make_tuple(int(kind), glyphs, primitive.color.Values(), primitive.line_width, primitive.block);
    const auto found = myBatchOf.find(key);
    if (found != myBatchOf.end()) {
      return myMarkup.batches[found->second];
    }
    QuarnTool_MarkupBatch batch;
    batch.kind = kind;
    batch.glyphs = glyphs;
    batch.color = primitive.color.Values();
    batch.line_width = primitive.line_width;
    if (map) {
      batch.placement = map->placement;
      batch.anchor = map->origin;
    }
    // Stores an index, not a pointer, since the vector moves its batches as it grows. The size
    // before the push is the new batch's index.
    myBatchOf.emplace(key, myMarkup.batches.size());
    myMarkup.batches.push_back(std::move(batch));
    return myMarkup.batches.back();
  }

  // Records the text even when there is no glyph source or nothing is drawn, so writers still get
  // its string and box.
  void AddText(const ModelData_AnnotationText& source, const ModelData_AnnotationPrimitive& primitive,
               const BlockMap* map)
  {
    QuarnTool_MarkupText text;
    text.text = QuarnTool_Name(source.text);
    text.font = QuarnTool_Name(source.font_name);
    text.origin = map ? map->Apply(source.origin) : source.origin;
    text.x_axis = map ? map->ApplyVector(source.x_axis) : source.x_axis;
    text.y_axis = map ? map->ApplyVector(source.y_axis) : source.y_axis;
    // Left unscaled, because the mapped axes carry the scale: a width of 4 along an x axis of
    // length 2 spans 8 units.
    text.width = source.width;
    text.height = source.height;
    text.color = primitive.color.Values();
    text.placement = map ? map->placement : QuarnTool_MarkupPlacement::Model;
    if (myGlyphs) {
      // Drawn in the box as the source places it, then carried by the block's map like any point.
      QuarnTool_TextGlyphs drawn = myGlyphs->Draw(source);
      text.font_file = drawn.font_file;
      text.glyphs = drawn.Glyphs();
      text.missing = std::move(drawn.missing);
      // Texts without triangles must not leave an empty batch behind.
      if (!drawn.xyz.empty()) {
        QuarnTool_MarkupBatch& batch = BatchOf(QuarnTool_MarkupBatch::Kind::Triangles, true, primitive, map);
        for (std::size_t i = 0; i < drawn.xyz.size(); i += 3) {
          const gp_XYZ p(drawn.xyz[i], drawn.xyz[i + 1], drawn.xyz[i + 2]);
          Push(batch, map ? map->Apply(p) : p);
        }
        batch.primitives += drawn.Triangles();
      }
    }
    myMarkup.texts.push_back(std::move(text));
  }

  QuarnTool_Markup& myMarkup;
  const Screen& myScreen;
  QuarnTool_Glyphs* myGlyphs;
  std::map<std::tuple<int, bool, std::array<float, 4>, double, std::uint32_t>, std::size_t> myBatchOf;
};

} // namespace

// The holders and views in the order of the walk, each holder with every placement.
class QuarnTool_SceneAnnotations::Walker : public ModelData_ModelVisitor
{
public:
  explicit Walker(QuarnTool_SceneAnnotations& scene) : myScene(scene) {}

  bool VisitEnter(const Handle(ModelData_Instance) & instance, const ModelData_Transformation& world, bool) override
  {
    Visit(*instance, world);
    return true;
  }
  bool VisitEnter(const Handle(ModelData_Assembly) & assembly, const ModelData_Transformation& world, bool) override
  {
    Visit(*assembly, world);
    return true;
  }
  void VisitPart(const Handle(ModelData_Part) & part, const ModelData_Transformation& world, bool) override
  {
    Visit(*part, world);
  }

  // Keyed by address, so an element met again through another occurrence finds its existing
  // holder.
  std::unordered_map<const ModelData_ElementTarget*, std::size_t> holderOf;
  // Holders are named by index because their vector still grows during the walk.
  std::vector<std::pair<const ModelData_View*, std::size_t>> views; // with their holders, in order

private:
  // Runs for every occurrence. The first one creates the holder and collects its views, and each
  // one adds a placement. A part placed three times thus gives one holder with three placements,
  // and its views are listed once.
  void Visit(const ModelData_ElementTarget& element, const ModelData_Transformation& world)
  {
    // An element with views but no annotations still becomes a holder, since its views need a
    // placement for their cameras. Every holder has at least one placement, which lets later code
    // call front() without a check.
    if (element.Annotations().empty() && element.Views().empty()) {
      return;
    }
    const auto [found, added] = holderOf.emplace(&element, myScene.holders.size());
    if (added) {
      QuarnTool_AnnotationHolder holder;
      holder.element = &element;
      holder.name = QuarnTool_Name(element.Name());
      myScene.holders.push_back(std::move(holder));
      for (const Handle(ModelData_View) & view : element.Views()) {
        views.emplace_back(view.get(), found->second);
      }
    }
    myScene.holders[found->second].placements.push_back(world.Matrix());
  }

  QuarnTool_SceneAnnotations& myScene;
};

namespace {

// The nearest and farthest depths of the box's corners along `forward` from `position`, and a margin of
// a hundredth of its diagonal.
std::tuple<double, double, double> Depths(const std::array<double, 6>& b, const gp_XYZ& position, const gp_XYZ& forward)
{
  double low = 1e300, high = -1e300;
  for (int corner = 0; corner < 8; ++corner) {
    // Each bit of `corner` picks the low or high side of one axis: 5 is binary 101, so xmax, ymin,
    // zmax.
    const gp_XYZ p(b[corner & 1 ? 3 : 0], b[corner & 2 ? 4 : 1], b[corner & 4 ? 5 : 2]);
    const double depth = (p - position).Dot(forward);
    low = std::min(low, depth);
    high = std::max(high, depth);
  }
  // A box of 3 by 4 by 12 has a diagonal of 13 and so a margin of 0.13.
  return {low, high, 0.01 * std::hypot(b[3] - b[0], b[4] - b[1], b[5] - b[2])};
}

// The view's camera in the model's coordinates (QuarnTool_SceneView's fields), placed by `placement`;
// false when it has no frame.
bool PlaceCamera(const ModelData_Camera& source, const QuarnTool_Affine& placement,
                 const std::optional<std::array<double, 6>>& box, QuarnTool_SceneView& view)
{
  // Works on a copy, so the frame is computed from the placed points while the model's camera
  // stays unchanged.
  ModelData_Camera camera = source;
  const Linear linear = LinearOf(placement);
  camera.position = Place(placement, source.position);
  camera.target = Place(placement, source.target);
  camera.up = linear.Apply(source.up);
  gp_XYZ right, up, forward;
  // Leaves before any field of the view is written, so a view without a frame keeps its defaults.
  if (!camera.Frame(right, up, forward)) {
    return false;
  }
  // One length scale for the whole placement: doubling every axis gives a determinant of 8 and a
  // scale of 2. Angles are not scaled, but near, far and the orthographic extents are.
  const double scale = std::cbrt(std::abs(linear.Determinant()));
  view.right = right;
  view.up = up;
  view.forward = forward;
  view.position = camera.position;
  view.distance = (camera.target - camera.position).Modulus();
  view.orthographic = camera.orthographic;
  const double nearGiven = camera.z_near * scale;
  const double farGiven = camera.z_far * scale;
  if (!camera.orthographic) {
    view.y_fov = std::isfinite(camera.y_field_of_view) ? std::clamp(camera.y_field_of_view, kMinFov, kMaxFov) : 0.7854;
    view.aspect_ratio =
        camera.x_field_of_view > 0 && camera.y_field_of_view > 0 && std::isfinite(camera.x_field_of_view)
            ? camera.x_field_of_view / camera.y_field_of_view
            : 0;
    // Without a usable near distance, a thousandth of the way to the target: 0.5 for a target 500
    // away.
    view.z_near = nearGiven > 0 && std::isfinite(nearGiven) ? nearGiven : view.distance / 1000;
    view.z_far = farGiven > view.z_near && std::isfinite(farGiven) ? farGiven : 0;
    if (view.z_far == 0 && box) {
      // None given: beyond the model's far side, for formats that want a bound.
      const auto [low, high, margin] = Depths(*box, view.position, forward);
      // Stays 0, unbounded, when even the farthest corner is not beyond the near plane, as with a
      // model behind the camera.
      view.z_far = high + margin > view.z_near ? high + margin : 0;
    }
    return true;
  }
  // For an orthographic camera these two fields are lengths, not angles, so they take the
  // placement's scale.
  view.x_mag = std::abs(camera.x_field_of_view) * scale;
  view.y_mag = std::abs(camera.y_field_of_view) * scale;
  // A missing extent takes the other's value, and if both are missing they take the distance to
  // the target. So 0 and 5 give 5 and 5, 4 and 0 give 4 and 4, and 0 and 0 at distance 30 give 30
  // and 30.
  if (!(view.x_mag > 0) || !std::isfinite(view.x_mag)) {
    view.x_mag = view.y_mag;
  }
  if (!(view.y_mag > 0) || !std::isfinite(view.y_mag)) {
    view.y_mag = view.x_mag > 0 && std::isfinite(view.x_mag) ? view.x_mag : view.distance;
    view.x_mag = view.y_mag;
  }
  // A negative near distance is a volume about the target: the camera steps back by it.
  double zNear = std::isfinite(nearGiven) ? nearGiven : 0;
  double zFar = std::isfinite(farGiven) ? farGiven : 0;
  // A range of -10 to 10 becomes 0 to 20 with the camera 10 further back, so both planes stay
  // where they were in the model.
  if (zNear < 0) {
    view.position -= (-zNear) * forward;
    view.distance += -zNear;
    view.stepped_back += -zNear;
    zFar -= zNear;
    zNear = 0;
  }
  // The stored ranges are often no range at all (0 and 0, -1 and -1): an orthographic view sees the
  // same from anywhere along its axis, so the camera steps back until the whole model is in front
  // of it, and sees to beyond its far side.
  if (box) {
    // Measured from the position after any step above, so the two steps add up in `stepped_back`.
    auto [low, high, margin] = Depths(*box, view.position, forward);
    if (low < zNear + margin) {
      // With near 0, margin 0.5 and depths from -5 to 20, the camera goes back 5.5. The nearest
      // corner is then at 0.5, the farthest at 25.5, and far is at least 26.
      const double back = zNear + margin - low;
      view.position -= back * forward;
      view.distance += back;
      view.stepped_back += back;
      zFar += back;
      high += back;
    }
    zFar = std::max(zFar, high + margin);
  }
  // Without a box the stored range can still be empty. Twice the distance puts the target midway
  // when near is 0, and the minimum of 1 keeps the range open when the distance is 0 too.
  if (!(zFar > zNear)) {
    zFar = zNear + std::max(2 * view.distance, 1.0);
  }
  view.z_near = zNear;
  view.z_far = zFar;
  return true;
}

} // namespace

// The result keeps plain pointers to the model's elements, views and annotations, so it must not
// be used after they are gone.
QuarnTool_SceneAnnotations::QuarnTool_SceneAnnotations(const ModelData_Model& model,
                                                       const std::optional<std::array<double, 6>>& givenBox,
                                                       QuarnTool_Glyphs* glyphSource)
{
  Walker walker(*this);
  model.Accept(walker);
  // Views are only collected along with a holder, so no holders also means no views.
  if (holders.empty()) {
    return;
  }
  std::optional<std::array<double, 6>> box = givenBox;
  if (!box) {
    const ModelData_ModelSummary summary = ModelData_ModelSummary::Of(model);
    if (summary.has_box) {
      box = summary.box;
    }
  }
  const double diagonal = box ? std::hypot((*box)[3] - (*box)[0], (*box)[4] - (*box)[1], (*box)[5] - (*box)[2]) : 0;

  // Views: the default one first (that of the first holder, the root's when it has one), then the
  // others in the walk's order.
  for (const auto& [source, holder] : walker.views) {
    QuarnTool_SceneView view;
    view.name = QuarnTool_Name(source->Name());
    view.is_default = source->IsDefault();
    view.annotation_view = source->IsAnnotationView();
    view.view = source;
    view.holder = holder;
    if (source->Camera()) {
      // A view of an element placed several times gets one camera, at the first placement.
      view.has_camera = PlaceCamera(*source->Camera(), holders[holder].placements.front(), box, view);
    }
    view.restricts_annotations = source->RestrictsAnnotations();
    for (const ModelData_ViewOverride& change : source->Overrides()) {
      // `shown` may be unset, and then counts as neither shown nor hidden. One override can count
      // both here and as a move.
      view.shows += change.shown && *change.shown ? 1 : 0;
      view.hides += change.shown && !*change.shown ? 1 : 0;
      view.moves += change.placement ? 1 : 0;
    }
    view.filters = source->Filters().size();
    cameras += view.has_camera ? 1 : 0;
    views.push_back(std::move(view));
  }
  const auto firstDefault =
      std::find_if(views.begin(), views.end(), [](const QuarnTool_SceneView& v) { return v.is_default; });
  if (firstDefault != views.end()) {
    // Moves only the first default view and keeps the order of the rest: A, B, D, C with D the
    // default becomes D, A, B, C. This has to come before the camera search below, which relies on
    // the default being in front.
    std::rotate(views.begin(), firstDefault, firstDefault + 1);
  }

  // Screen content is drawn facing the default view's camera (the first camera when none is the
  // default), at 1/1000 of the model's diagonal per screen unit, or 1/800 of the height an orthographic
  // default view shows.
  const auto withCamera =
      std::find_if(views.begin(), views.end(), [](const QuarnTool_SceneView& v) { return v.has_camera; });
  const QuarnTool_SceneView* screenView = withCamera != views.end() ? &*withCamera : nullptr;
  // A diagonal of 2000 gives 2 model units per screen unit; without a box the scale is 1.
  screen_scale = diagonal > 0 ? diagonal / 1000 : 1;
  if (screenView && screenView->orthographic && screenView->is_default) {
    // `y_mag` is half the height, hence the 2: a half-height of 200 gives 0.5.
    screen_scale = 2 * screenView->y_mag / 800;
  }
  gp_XYZ worldRight(1, 0, 0), worldUp(0, 0, 1);
  if (screenView) {
    worldRight = screenView->right;
    worldUp = screenView->up;
  }

  // Several holders can hold the same annotation. Each gets its own markup, but the totals count
  // the annotation once.
  std::unordered_set<const ModelData_Annotation*> seen;
  std::unordered_map<const ModelData_Annotation*, std::vector<std::pair<std::size_t, std::size_t>>> where;
  for (std::size_t h = 0; h < holders.size(); ++h) {
    QuarnTool_AnnotationHolder& holder = holders[h];
    // The screen in the holder's coordinates, through the inverse of its first placement.
    Screen screen;
    Linear inverse;
    if (!LinearOf(holder.placements.front()).Inverse(inverse)) {
      // A singular placement has no inverse, so the model's directions are used as they are.
      inverse = {{1, 0, 0, 0, 1, 0, 0, 0, 1}};
    }
    // The inverse cancels the first placement, so the content faces the viewer once placed. With a
    // placement that scales by 10 and a screen scale of 2, `right` has length 0.2 here and 2 in
    // the model. Further placements turn the content along with the holder.
    screen.right = inverse.Apply(worldRight) * screen_scale;
    screen.up = inverse.Apply(worldUp) * screen_scale;
    screen.toward = inverse.Apply(worldRight.Crossed(worldUp)) * screen_scale;
    screen.fixed = screen_scale * std::cbrt(std::abs(inverse.Determinant()));
    if (!Finite(screen.right) || !Finite(screen.up)) {
      screen = Screen();
    }
    for (const Handle(ModelData_Annotation) & annotation : holder.element->Annotations()) {
      QuarnTool_Markup markup;
      markup.name = QuarnTool_Name(annotation->Name());
      markup.type = annotation->Type();
      markup.sub_type = annotation->SubType();
      markup.shown = annotation->IsShown();
      markup.leaders = annotation->Leaders().size();
      markup.annotation = annotation.get();
      MarkupBuilder builder(markup, screen, glyphSource);
      builder.Add(annotation->Drawing());
      for (const ModelData_AnnotationLeader& leader : annotation->Leaders()) {
        builder.Add(leader.drawing);
      }
      where[annotation.get()].emplace_back(h, holder.markups.size());
      // Lines, triangles and texts are counted from the source drawings, glyphs from the markup
      // just built, so this must run after the builder and before the markup is moved away.
      if (seen.insert(annotation.get()).second) {
        ++annotations;
        leaders += markup.leaders;
        const auto count = [this](const ModelData_AnnotationDrawing& drawing) {
          polylines += drawing.NumberOfPolylines();
          triangles += drawing.NumberOfTriangles();
          texts += drawing.Texts().size();
        };
        count(annotation->Drawing());
        for (const ModelData_AnnotationLeader& leader : annotation->Leaders()) {
          count(leader.drawing);
        }
        for (const QuarnTool_MarkupText& text : markup.texts) {
          glyphs += text.glyphs;
          texts_drawn += text.glyphs > 0 ? 1 : 0;
        }
        for (const QuarnTool_MarkupBatch& batch : markup.batches) {
          glyph_triangles += batch.glyphs ? batch.primitives : 0;
        }
      }
      holder.markups.push_back(std::move(markup));
    }
  }
  // What each view shows: its markups where its own holder holds them, else where another does.
  for (QuarnTool_SceneView& view : views) {
    for (const Handle(ModelData_Annotation) & annotation : view.view->Annotations()) {
      const auto found = where.find(annotation.get());
      if (found == where.end()) {
        ++view.annotations_not_held;
        continue;
      }
      // If the annotation is held as (0,2) and (3,1), a view of holder 3 gets (3,1) and a view of
      // holder 5 gets (0,2), the first in the walk.
      const auto own = std::find_if(found->second.begin(), found->second.end(),
                                    [&view](const auto& at) { return at.first == view.holder; });
      view.annotations.push_back(own != found->second.end() ? *own : found->second.front());
    }
  }
}

// Compares addresses one by one. The pointer returned is into `holders`, so it holds only while
// that vector is not changed.
const QuarnTool_AnnotationHolder* QuarnTool_SceneAnnotations::HolderOf(const ModelData_ElementTarget* element) const
{
  for (const QuarnTool_AnnotationHolder& holder : holders) {
    if (holder.element == element) {
      return &holder;
    }
  }
  return nullptr;
}

} // namespace quarn::tool
