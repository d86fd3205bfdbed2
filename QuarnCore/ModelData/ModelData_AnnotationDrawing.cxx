/*
 * Builds an annotation's drawing as a list of primitives that refer by 32-bit index to shared
 * arrays of coordinates, texts and blocks. Each add method checks its arguments and the index
 * range before it stores anything, so a refused call leaves the drawing as it was. Blocks must be
 * added before the primitives or child blocks that name them.
 */
#include <ModelData_AnnotationDrawing.hxx>

#include <Base_Exception.hxx>

#include <string>

namespace quarn {
namespace {

[[noreturn]] void Fail(const std::string& text)
{
  throw Base_Exception(Base_UTF16String("ModelData_AnnotationDrawing: " + text));
}

// Leaves out the largest 32-bit value, which is ModelData_AnnotationBlock::None, so no stored
// block can get that index.
constexpr std::size_t MaxIndex = std::numeric_limits<std::uint32_t>::max() - 1;

} // namespace

void ModelData_AnnotationDrawing::CheckBlock(std::uint32_t block) const
{
  if (block != ModelData_AnnotationBlock::None && block >= myBlocks.size()) {
    Fail("block " + std::to_string(block) + " is not one of the " + std::to_string(myBlocks.size()) + " blocks");
  }
}

std::uint32_t ModelData_AnnotationDrawing::AddBlock(ModelData_AnnotationBlock::Kind kind, const gp_XYZ& anchor,
                                                    std::uint32_t parent)
{
  // The parent must already be stored, so parent indices decrease along a chain and no cycle can
  // form.
  CheckBlock(parent);
  if (myBlocks.size() >= MaxIndex) {
    Fail("too many blocks");
  }
  myBlocks.push_back({kind, anchor, parent});
  return static_cast<std::uint32_t>(myBlocks.size() - 1);
}

bool ModelData_AnnotationDrawing::AddPoints(ModelData_AnnotationPrimitive::Kind kind, const double* coordinates,
                                            std::size_t pointCount, const Style& style)
{
  using Kind = ModelData_AnnotationPrimitive::Kind;
  if (kind == Kind::Text) {
    Fail("a text is added with AddText");
  }
  // Done before the point count is looked at, so an unknown block raises even when nothing would
  // be drawn.
  CheckBlock(style.block);
  if (kind == Kind::Triangles) {
    // Drops an incomplete last triangle: 7 points become 6, and 2 become 0, which is refused
    // below.
    pointCount -= pointCount % 3;
  }
  const std::size_t least = kind == Kind::Polyline ? 2 : (kind == Kind::Triangles ? 3 : 1);
  if (pointCount < least) {
    return false;
  }
  const std::size_t first = NumberOfPoints();
  // Written as a subtraction because first + pointCount could overflow; first never exceeds
  // MaxIndex, as this same test bounds each addition.
  if (pointCount > MaxIndex - first) {
    Fail("more points than 32-bit indices address");
  }
  myCoordinates.insert(myCoordinates.end(), coordinates, coordinates + 3 * pointCount);
  // With 4 points stored, a polyline of 3 gets first 4 and count 3, and its coordinates start at
  // position 12.
  myPrimitives.push_back({kind, static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(pointCount), style.color,
                          style.line_width, style.block});
  if (kind == Kind::Polyline) {
    ++myPolylines;
  } else if (kind == Kind::Triangles) {
    myTriangles += pointCount / 3;
  }
  return true;
}

void ModelData_AnnotationDrawing::AddText(const ModelData_AnnotationText& text, const Style& style)
{
  CheckBlock(style.block);
  if (myTexts.size() >= MaxIndex) {
    Fail("too many texts");
  }
  // The text is stored first, so that its index is the new size less one.
  myTexts.push_back(text);
  myPrimitives.push_back({ModelData_AnnotationPrimitive::Kind::Text, static_cast<std::uint32_t>(myTexts.size() - 1), 0,
                          style.color, style.line_width, style.block});
}

gp_XYZ ModelData_AnnotationDrawing::Point(std::size_t index) const
{
  if (index >= NumberOfPoints()) {
    Fail("point " + std::to_string(index) + " past the " + std::to_string(NumberOfPoints()) + " points");
  }
  // Coordinates lie flat as x, y, z: point 2 is at positions 6, 7 and 8.
  return gp_XYZ(myCoordinates[3 * index], myCoordinates[3 * index + 1], myCoordinates[3 * index + 2]);
}

} // namespace quarn
