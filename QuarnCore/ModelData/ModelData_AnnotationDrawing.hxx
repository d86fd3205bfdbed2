#pragma once
// What an annotation (a markup or one of its leaders) draws: polylines, filled triangles, points and
// texts, in drawing order, each with the colour and line width in force where the source drew it.
//
// Coordinates are those of the element that holds the annotation (a part's, or an assembly's: see
// ModelData_ElementTarget::Annotations), except inside a block (ModelData_AnnotationBlock): content
// meant to keep its size on screen is relative to the block's anchor, in units of its own, and each
// writer chooses a size for it.
//
// Invariants: every primitive's points are stored points; a polyline has at least 2 points, a
// triangle primitive 3 per triangle; a text primitive names a stored text; a block names an earlier
// block as its parent, or none.

#include "ModelData_Base.hxx"
#include "ModelData_Color.hxx"

#include <TCollection_ExtendedString.hxx>
#include <gp_XYZ.hxx>

#include <cstddef>
#include <cstdint>
#include <limits>

namespace quarn {

struct ModelData_AnnotationBlock {
  static constexpr std::uint32_t None = std::numeric_limits<std::uint32_t>::max();

  enum class Kind {
    // 2D screen units (x right, y up, z 0) from the projection of the anchor: labels and dimension texts
    // meant to face the viewer at a constant size.
    ScreenPlane,
    // 3D content oriented as the model, about the anchor, in screen-size units: arrowheads that keep
    // their size while the model zooms.
    FixedSize,
    // A symbol's picture centred on the anchor in the screen plane, in the picture's own units.
    Symbol
  };

  Kind kind = Kind::ScreenPlane;
  // In the coordinates of the parent block, or of the holder when there is none.
  gp_XYZ anchor;
  std::uint32_t parent = None;
};

// A string placed in a box: origin + a·x_axis + b·y_axis for 0 ≤ a ≤ width and 0 ≤ b ≤ height. The
// string reads along x_axis, y_axis is up, and the side it is seen from does not matter (x_axis ×
// y_axis may point either way: draw it from both). The axes need be neither unit nor orthogonal.
struct ModelData_AnnotationText {
  TCollection_ExtendedString text;
  // The font the source names: its family (empty: none named), size and attribute bits as stored (their
  // units and meaning are the source's; the box gives the size to draw at).
  TCollection_ExtendedString font_name;
  std::uint32_t font_size = 0;
  std::uint32_t font_attributes = 0;
  gp_XYZ origin;
  gp_XYZ x_axis{1, 0, 0};
  gp_XYZ y_axis{0, 1, 0};
  double width = 0;
  double height = 0;
};

struct ModelData_AnnotationPrimitive {
  enum class Kind { Polyline, Triangles, Points, Text };

  Kind kind = Kind::Polyline;
  // Points: the first point and the number of points (Triangles: three per triangle, each triangle
  // drawn from both sides). Text: `first` is the text's index, `count` is 0.
  std::uint32_t first = 0;
  std::uint32_t count = 0;
  ModelData_Color color;
  // As the source gives it (observed values are plausibly millimetres); 0: the writer's default.
  double line_width = 0;
  // The block it is drawn in, or ModelData_AnnotationBlock::None for the holder's coordinates.
  std::uint32_t block = ModelData_AnnotationBlock::None;
};

class QUARN_EXPORT ModelData_AnnotationDrawing
{
public:
  // How the next primitives are drawn.
  struct Style {
    ModelData_Color color;
    double line_width = 0;
    std::uint32_t block = ModelData_AnnotationBlock::None;
  };

  // A new block; `parent` is an earlier block or None. Returns its index. An unknown parent raises
  // Base_Exception.
  std::uint32_t AddBlock(ModelData_AnnotationBlock::Kind kind, const gp_XYZ& anchor,
                         std::uint32_t parent = ModelData_AnnotationBlock::None);
  // Appends `pointCount` points (x, y, z each) as one primitive. A polyline of fewer than 2 points, an
  // empty point set and fewer than 3 triangle points draw nothing and are not stored (false); triangle
  // points past the last whole triangle are dropped. A style naming an unknown block raises
  // Base_Exception, as does Kind::Text.
  bool AddPoints(ModelData_AnnotationPrimitive::Kind kind, const double* coordinates, std::size_t pointCount,
                 const Style& style);
  void AddText(const ModelData_AnnotationText& text, const Style& style);

  const Base_Vector<double>& Coordinates() const { return myCoordinates; }
  std::size_t NumberOfPoints() const { return myCoordinates.size() / 3; }
  gp_XYZ Point(std::size_t index) const;
  const Base_Vector<ModelData_AnnotationPrimitive>& Primitives() const { return myPrimitives; }
  const Base_Vector<ModelData_AnnotationText>& Texts() const { return myTexts; }
  const Base_Vector<ModelData_AnnotationBlock>& Blocks() const { return myBlocks; }
  bool IsEmpty() const { return myPrimitives.empty(); }

  std::size_t NumberOfPolylines() const { return myPolylines; }
  std::size_t NumberOfTriangles() const { return myTriangles; }

private:
  void CheckBlock(std::uint32_t block) const;

  Base_Vector<double> myCoordinates;
  Base_Vector<ModelData_AnnotationPrimitive> myPrimitives;
  Base_Vector<ModelData_AnnotationText> myTexts;
  Base_Vector<ModelData_AnnotationBlock> myBlocks;
  std::size_t myPolylines = 0;
  std::size_t myTriangles = 0;
};

} // namespace quarn
