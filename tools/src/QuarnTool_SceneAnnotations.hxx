#pragma once
// A model's annotations and saved views as every writer takes them: for each element that holds
// annotations (a part, or the assembly an occurrence shows), its markups, each one drawn as batches of
// lines, filled triangles and glyph triangles of one colour, in the holder's coordinates; and the saved
// views as cameras in the model's coordinates, the default view first, with what each view shows.
//
// Content meant to keep its size on screen (screen-plane labels, fixed-size arrowheads, symbols) is
// placed once, at the scale `screen_scale` (model units per screen unit): screen-plane content in the
// plane through its anchor spanned by the default view's right and up directions (the front view,
// +X right and +Z up, when there is no default camera). Its batches keep the flag and the anchor, so
// that a writer that can do better (a page that draws overlays) knows what they are.

#include <QuarnTool_Glyphs.hxx>
#include <QuarnTool_Space.hxx>

#include <ModelData_Model.hxx>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quarn::tool {

enum class QuarnTool_MarkupPlacement { Model, ScreenPlane, FixedSize, Symbol };

// Primitives of one kind, colour, width and block.
struct QuarnTool_MarkupBatch {
  enum class Kind { Lines, Triangles, Points };

  Kind kind = Kind::Lines;
  bool glyphs = false; // triangles of texts
  std::array<float, 4> color{0, 0, 0, 1};
  double line_width = 0; // as the source gives it; 0: the writer's default
  QuarnTool_MarkupPlacement placement = QuarnTool_MarkupPlacement::Model;
  gp_XYZ anchor; // placement other than Model: the block's anchor, in the holder's coordinates
  // Points in the holder's coordinates, three doubles each. Lines: `segments` pairs indices into them;
  // triangles: three points a triangle, in order; points: each drawn.
  std::vector<double> xyz;
  std::vector<std::uint32_t> segments;
  std::size_t primitives = 0; // polylines, triangles or points

  std::size_t NumberOfPoints() const { return xyz.size() / 3; }
};

struct QuarnTool_MarkupText {
  std::string text;      // UTF-8, as the file stores it
  std::string font;      // the family the file names
  std::string font_file; // drawn with; empty when the text draws nothing
  // Its box in the holder's coordinates (for screen blocks, as placed): origin + a·x_axis + b·y_axis,
  // 0 ≤ a ≤ width, 0 ≤ b ≤ height.
  gp_XYZ origin, x_axis, y_axis;
  double width = 0, height = 0;
  std::array<float, 4> color{0, 0, 0, 1};
  QuarnTool_MarkupPlacement placement = QuarnTool_MarkupPlacement::Model;
  std::size_t glyphs = 0;
  std::vector<char32_t> missing; // characters no font had
};

struct QuarnTool_Markup {
  std::string name;
  std::uint32_t type = 0, sub_type = 0;
  bool shown = true;
  bool screen_plane = false; // holds screen-plane or symbol content
  bool fixed_size = false;   // holds fixed-size content
  std::size_t leaders = 0;
  std::vector<QuarnTool_MarkupBatch> batches; // in drawing order of their first primitive
  std::vector<QuarnTool_MarkupText> texts;
  const ModelData_Annotation* annotation = nullptr;

  bool IsEmpty() const { return batches.empty() && texts.empty(); }
};

struct QuarnTool_AnnotationHolder {
  const ModelData_ElementTarget* element = nullptr;
  std::string name;
  std::vector<QuarnTool_Markup> markups;
  // Where the holder stands in the model, every time the walk places it.
  std::vector<QuarnTool_Affine> placements;
};

// A saved view. Lengths and points in the model's coordinates.
struct QuarnTool_SceneView {
  std::string name;
  bool is_default = false;
  bool annotation_view = false;
  const ModelData_View* view = nullptr;
  std::size_t holder = 0; // in holders

  // The camera, when the view has one with a frame (fields finite, a direction, an up vector across it).
  bool has_camera = false;
  bool orthographic = false;
  gp_XYZ position, right, up, forward; // unit vectors; the camera looks along `forward`
  double distance = 0;                 // from the position to the target
  // Perspective: the full vertical angle (radians) and the aspect ratio (0: unset). Orthographic: the
  // half-width and half-height.
  double y_fov = 0, aspect_ratio = 0;
  double x_mag = 0, y_mag = 0;
  // Along `forward` from the position. When the source gives no usable range, an orthographic camera
  // steps back until the model is in front of it, and z_far reaches past the model's far side; z_far
  // 0: unbounded (a perspective camera of a model without a box).
  double z_near = 0, z_far = 0;
  // How far an orthographic camera stepped back from the stored position, for a negative near
  // distance or for the model to be in front of it.
  double stepped_back = 0;

  // What it shows: with restricts_annotations, exactly the markups listed (holder, markup) and no other.
  bool restricts_annotations = false;
  std::vector<std::pair<std::size_t, std::size_t>> annotations;
  std::size_t annotations_not_held = 0;        // named by the view but held by no holder walked
  std::size_t shows = 0, hides = 0, moves = 0; // overrides of elements
  std::size_t filters = 0;
};

class QuarnTool_SceneAnnotations
{
public:
  // `box` is the model's (xmin, ymin, zmin, xmax, ymax, zmax), for the scale of screen content and
  // the clipping range of orthographic cameras; computed from the model when absent and needed.
  // `glyphs` draws the texts; null: texts are kept as strings and boxes only.
  QuarnTool_SceneAnnotations(const ModelData_Model& model, const std::optional<std::array<double, 6>>& box = {},
                             QuarnTool_Glyphs* glyphs = nullptr);

  std::vector<QuarnTool_AnnotationHolder> holders;
  std::vector<QuarnTool_SceneView> views; // the default view first, then in the order of the walk
  double screen_scale = 1;

  // The holder for an element, or null.
  const QuarnTool_AnnotationHolder* HolderOf(const ModelData_ElementTarget* element) const;
  bool IsEmpty() const { return holders.empty() && views.empty(); }

  // Over the distinct annotations and views, as ModelData_AnnotationSummary counts them.
  std::size_t annotations = 0, leaders = 0, polylines = 0, triangles = 0, texts = 0;
  std::size_t glyphs = 0, glyph_triangles = 0, texts_drawn = 0;
  std::size_t cameras = 0;

private:
  class Walker;
};

} // namespace quarn::tool
