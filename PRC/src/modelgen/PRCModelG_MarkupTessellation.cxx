/*
 * Decodes a markup tessellation, a list of code words with a parallel list of doubles, into an
 * annotation drawing. The Walker reads the codes in order, and each entry takes its doubles from
 * one shared cursor, so even entries that draw nothing must consume theirs. Matrix and mode
 * entries open and close nested blocks that change the placement; colour, font and line width
 * entries change the state that later primitives use. Oddities that can be skipped are counted in
 * the notes, while a stream that can no longer be followed throws.
 */
#include <PRCModelG_MarkupTessellation.hxx>

#include <Base_UTF16String.hxx>
#include <PRCBase_Exception.hxx>
#include <PRCModelG_Appearance.hxx>
#include <PRCSchema_ASM_FileStructureGlobals.hxx>
#include <PRCSchema_ContentBaseTessData.hxx>
#include <PRCSchema_FontKey.hxx>
#include <PRCSchema_FontKeysSameFont.hxx>
#include <PRCSchema_GRAPH_VpicturePattern.hxx>
#include <PRCSchema_MarkupSerializationHelper.hxx>
#include <PRCSchema_TESS_Markup.hxx>

#include <array>
#include <cmath>
#include <string>

namespace quarn::internal {

namespace {

using Kind = ModelData_AnnotationPrimitive::Kind;
using BlockKind = ModelData_AnnotationBlock::Kind;

// Tested before ExtraDataBit, so a word with both bits is a matrix entry. A word with neither is a
// polyline.
constexpr std::uint32_t MatrixBit = 0x08000000;
constexpr std::uint32_t ExtraDataBit = 0x04000000;
constexpr std::uint32_t InnerCountMask = 0x000FFFFF;

// Extra-data kinds, bits 21 to 25 of the code word.
enum : std::uint32_t {
  KindPattern = 0,
  KindPicture = 1,
  KindTriangles = 2,
  KindQuads = 3,
  KindFaceView = 6,
  KindFrameDraw = 7,
  KindFixedSize = 8,
  KindSymbol = 9,
  KindCylinder = 10,
  KindColor = 11,
  KindLineStipple = 12,
  KindFont = 13,
  KindText = 14,
  KindPoints = 15,
  KindPolygon = 16,
  KindLineWidth = 17,
};

// For these kinds the low 20 bits of the code word count extra words that follow the entry. For
// the other kinds those bits are ignored and an entry is two words long.
bool HasInnerCodes(std::uint32_t kind)
{
  return kind == KindSymbol || kind == KindColor || kind == KindFont || kind == KindText;
}

// Cones are drawn with this many sides.
constexpr int ConeSides = 16;
constexpr double Pi = 3.14159265358979323846;
// Concave polygons up to this many points are triangulated by ears (cubic in the points), longer ones
// as fans, so that hostile polygons cost time linear in their doubles.
constexpr std::size_t MaxEarPoints = 32;

// A placement as the 3 × 4 matrix [L | t], row by row: the fourth row of the stream's 4 × 4 matrices is
// ignored, as for every placement of the format.
using Affine = std::array<double, 12>;
constexpr Affine Identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};

// The product applies `b` first, then `a`. The implied fourth row of `b` is 0 0 0 1, so `a`'s
// translation enters only the last column.
Affine Multiply(const Affine& a, const Affine& b)
{
  Affine r{};
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 4; ++column) {
      double sum = column == 3 ? a[row * 4 + 3] : 0.0;
      for (int i = 0; i < 3; ++i) {
        sum += a[row * 4 + i] * b[i * 4 + column];
      }
      r[row * 4 + column] = sum;
    }
  }
  return r;
}

gp_XYZ Apply(const Affine& m, double x, double y, double z)
{
  return gp_XYZ(m[0] * x + m[1] * y + m[2] * z + m[3], m[4] * x + m[5] * y + m[6] * z + m[7],
                m[8] * x + m[9] * y + m[10] * z + m[11]);
}

// Columns 0 to 2 are the images of the axes, without the translation; column 3 is the translation.
gp_XYZ Column(const Affine& m, int column)
{
  return gp_XYZ(m[column], m[4 + column], m[8 + column]);
}

// Ends the decoding of the whole tessellation. What earlier entries added to the drawing stays
// there. `code` is the position of the entry in the code list.
[[noreturn]] void Fail(const std::string& what, std::size_t code)
{
  throw PRCBase_Exception("PRC markup tessellation: " + what + " (code " + std::to_string(code) + ")");
}

// Compares the turn at each corner with the turns before it, wrapping round the loop. Collinear
// corners turn by zero and are passed over, so they don't decide the sign.
bool IsConvex(const Base_Vector<double>& uv)
{
  const std::size_t n = uv.size() / 2;
  int sign = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t j = (i + 1) % n;
    const std::size_t k = (i + 2) % n;
    const double cross = (uv[2 * j] - uv[2 * i]) * (uv[2 * k + 1] - uv[2 * j + 1]) -
                         (uv[2 * j + 1] - uv[2 * i + 1]) * (uv[2 * k] - uv[2 * j]);
    if (cross == 0) {
      continue;
    }
    const int s = cross > 0 ? 1 : -1;
    if (sign != 0 && s != sign) {
      return false;
    }
    sign = s;
  }
  return true;
}

// Twice the signed area of triangle a, b, c: positive when it runs counter-clockwise.
double Cross(const double* a, const double* b, const double* c)
{
  return (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
}

// Ear clipping of a simple loop given in the plane (u, v per point), counter-clockwise or not: the
// corners of each triangle, as point numbers, appended to `triangles`. False when no ear is found
// (a self-intersecting loop); the caller then fills a fan.
bool ClipEars(const Base_Vector<double>& uv, Base_Vector<std::size_t>& triangles)
{
  const std::size_t n = uv.size() / 2;
  double area = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t j = (i + 1) % n;
    area += uv[2 * i] * uv[2 * j + 1] - uv[2 * j] * uv[2 * i + 1];
  }
  // Only the sign of the shoelace sum matters: multiplying each later cross product by it lets one
  // test serve loops of either direction.
  const double orientation = area >= 0 ? 1.0 : -1.0;
  Base_Vector<std::size_t> loop(n);
  for (std::size_t i = 0; i < n; ++i) {
    loop[i] = i;
  }
  std::size_t guard = 0;
  while (loop.size() > 3) {
    bool clipped = false;
    for (std::size_t i = 0; i < loop.size(); ++i) {
      const std::size_t a = loop[(i + loop.size() - 1) % loop.size()];
      const std::size_t b = loop[i];
      const std::size_t c = loop[(i + 1) % loop.size()];
      // A reflex or flat corner is no ear.
      if (orientation * Cross(&uv[2 * a], &uv[2 * b], &uv[2 * c]) <= 0) {
        continue;
      }
      bool inside = false;
      for (std::size_t other : loop) {
        if (other == a || other == b || other == c) {
          continue;
        }
        const double* p = &uv[2 * other];
        // A point on an edge counts as inside too, so an ear that touches another point of the
        // loop is not cut.
        if (orientation * Cross(&uv[2 * a], &uv[2 * b], p) >= 0 &&
            orientation * Cross(&uv[2 * b], &uv[2 * c], p) >= 0 &&
            orientation * Cross(&uv[2 * c], &uv[2 * a], p) >= 0) {
          inside = true;
          break;
        }
      }
      if (inside) {
        continue;
      }
      // The triangle keeps original point numbers, while `i` is a position in the shrinking loop.
      // The scan restarts because both neighbours now have different corners.
      triangles.insert(triangles.end(), {a, b, c});
      loop.erase(loop.begin() + static_cast<std::ptrdiff_t>(i));
      clipped = true;
      break;
    }
    // Triangles already appended are left in place on failure, so the caller has to clear the
    // list. Each pass removes one point, hence n points need n - 3 passes and the guard is a
    // backstop.
    if (!clipped || ++guard > n) {
      return false;
    }
  }
  // Reads three remaining points, so the loop must have had at least three to begin with; Polygon
  // sees to that.
  triangles.insert(triangles.end(), {loop[0], loop[1], loop[2]});
  return true;
}

// Decodes one tessellation in one call of Walk: the double cursor and the record of used texts
// start fresh with the object and are not reset. It holds references to its inputs, the drawing,
// the notes and the budget, all of which must outlive it.
class Walker
{
public:
  Walker(const PRCSchema_TESS_Markup& tessellation, const PRCModelG_MarkupResources& resources, double lengthFactor,
         ModelData_AnnotationDrawing& drawing, PRCModelG_MarkupNotes& notes, PRCModelG_MarkupBudget& budget,
         bool allowSymbols)
      : myTessellation(tessellation), myResources(resources), myFactor(lengthFactor), myDrawing(drawing),
        myNotes(notes), myBudget(budget), myAllowSymbols(allowSymbols)
  {
    // Without content the doubles count as empty, so the first entry that asks for any throws.
    const auto* content = PRCSchema_As<PRCSchema_ContentBaseTessData>(tessellation.content);
    if (content) {
      myDoubles = &content->coordinates;
    }
    myTextUsed.assign(tessellation.texts.size(), false);
  }

  // Starts inside `block` (None: the holder's frame) with the given drawing state.
  void Walk(const ModelData_Color& color, double lineWidth, std::uint32_t block)
  {
    myStyle.color = color;
    myStyle.line_width = lineWidth;
    myStyle.block = block;
    const Base_Vector<std::uint32_t>& codes = myTessellation.codes;
    const std::size_t count = codes.size();
    std::size_t k = 0;
    while (k < count) {
      // An entry is at least two words. This check also guarantees that `count - k - 2` below does
      // not wrap.
      if (k + 1 >= count) {
        Fail("an entry without its count at the end of the codes", k);
      }
      const std::uint32_t c = codes[k];
      const std::uint32_t n = codes[k + 1];
      if ((c & MatrixBit) != 0) {
        Matrix(n, k);
        k += 2;
      } else if ((c & ExtraDataBit) != 0) {
        // For example, 0x05600001 has ExtraDataBit set, kind 11 (a colour) and one inner code, so
        // the next entry starts three words on.
        const std::uint32_t kind = (c >> 21) & 31;
        std::size_t inner = 0;
        if (HasInnerCodes(kind)) {
          inner = c & InnerCountMask;
          // Only the first inner code is used. Further ones are noted and stepped over, and a
          // missing one is read as 0.
          if (inner != 1) {
            ++myNotes.inner_counts;
          }
          if (inner > count - k - 2) {
            Fail("inner codes past the end of the codes", k);
          }
        }
        ExtraData(kind, n, inner == 0 ? 0 : codes[k + 2], k);
        k += 2 + inner;
      } else {
        Polyline(n, k);
        k += 2;
      }
    }
    // Blocks left open are tolerated: nothing is drawn after this point, so their placements need
    // not be restored.
    if (!myFrames.empty()) {
      ++myNotes.open_blocks;
      myFrames.clear();
    }
    if (myP != Doubles().size()) {
      ++myNotes.leftover_doubles;
    }
    // Counts the tessellation once, however many of its texts went unused.
    for (bool used : myTextUsed) {
      if (!used) {
        ++myNotes.unused_texts;
        break;
      }
    }
  }

private:
  // What an opening entry saves so that its closing entry can restore the surroundings and check
  // the declared size.
  struct Frame {
    bool is_matrix = false;
    std::uint32_t mode = 0;                                // the mode kind of a mode block
    std::uint32_t declared = 0;                            // n of the opening entry
    std::size_t opened_at = 0;                             // the double cursor before the opening entry's own doubles
    Affine placement = Identity;                           // the placement before the block
    std::uint32_t block = ModelData_AnnotationBlock::None; // the drawing block before it
  };

  const Base_Vector<double>& Doubles() const
  {
    static const Base_Vector<double> none;
    return myDoubles ? *myDoubles : none;
  }

  // The next `n` doubles, which must all be there; the cursor moves past them.
  const double* Take(std::size_t n, std::size_t k)
  {
    const Base_Vector<double>& doubles = Doubles();
    // `myP` never exceeds the size, so the subtraction cannot wrap, whereas adding `n` to the
    // cursor could. The returned pointer looks into the content's own array; for `n` of 0 it must
    // not be read.
    if (n > doubles.size() - myP) {
      Fail("an entry asks for " + std::to_string(n) + " doubles where " + std::to_string(doubles.size() - myP) +
               " remain",
           k);
    }
    const double* at = doubles.data() + myP;
    myP += n;
    return at;
  }

  bool InBlock() const { return myStyle.block != ModelData_AnnotationBlock::None; }

  // A point of the current frame placed: in the holder's frame (scaled to the host's lengths), or in
  // the current block's.
  gp_XYZ Place(double x, double y, double z) const
  {
    // The length factor is applied outside blocks only. Inside one, coordinates remain in the
    // stream's unit, relative to the block's anchor.
    const gp_XYZ q = Apply(myPlacement, x, y, z);
    return InBlock() ? q : q * myFactor;
  }

  void PlacePoints(const double* at, std::size_t points)
  {
    // Overwrites the scratch buffer, so its points must be handed to the drawing before the next
    // call.
    myScratch.resize(3 * points);
    for (std::size_t i = 0; i < points; ++i) {
      const gp_XYZ q = Place(at[3 * i], at[3 * i + 1], at[3 * i + 2]);
      myScratch[3 * i] = q.X();
      myScratch[3 * i + 1] = q.Y();
      myScratch[3 * i + 2] = q.Z();
    }
  }

  void Push(Frame frame, std::size_t k)
  {
    // Checked before the push, so the stack holds at most MaxBlockDepth frames.
    if (myFrames.size() >= MaxBlockDepth) {
      Fail("blocks nested deeper than " + std::to_string(MaxBlockDepth), k);
    }
    myFrames.push_back(frame);
  }

  // The innermost block closes; its opening count is either its own doubles or all of the block's.
  void Pop(std::size_t own)
  {
    const Frame frame = myFrames.back();
    myFrames.pop_back();
    // A closing entry takes no doubles, so this covers the opening entry's own and those of the
    // content. A matrix block around a two-point polyline may declare 16 or 16 + 6 = 22; other
    // counts are noted and otherwise ignored.
    const std::size_t total = myP - frame.opened_at;
    if (frame.declared != own && frame.declared != total) {
      ++myNotes.block_sizes;
    }
    myPlacement = frame.placement;
    myStyle.block = frame.block;
  }

  void Matrix(std::uint32_t n, std::size_t k)
  {
    // A count of 0 closes the block. Blocks must close in the reverse order of opening, as only
    // the innermost frame is looked at.
    if (n == 0) {
      if (myFrames.empty() || !myFrames.back().is_matrix) {
        Fail("a matrix closes where no matrix block is open", k);
      }
      Pop(16);
      return;
    }
    Frame frame;
    frame.is_matrix = true;
    frame.declared = n;
    // Has to be read before Take moves the cursor, or the block's total would miss its own 16
    // doubles.
    frame.opened_at = myP;
    frame.placement = myPlacement;
    frame.block = myStyle.block;
    const double* m = Take(16, k);
    Affine a{};
    for (int row = 0; row < 3; ++row) {
      for (int column = 0; column < 4; ++column) {
        // The stream stores matrices column by column: the translation is in m[12], m[13] and
        // m[14], which become a[3], a[7] and a[11].
        a[row * 4 + column] = m[4 * column + row];
      }
    }
    for (int i = 0; i < 16; ++i) {
      if (!std::isfinite(m[i])) {
        Fail("a matrix that is not finite", k);
      }
    }
    // A fourth row other than 0 0 0 1 is noted; the matrix is still used as an affine one.
    if (m[3] != 0 || m[7] != 0 || m[11] != 0 || m[15] != 1) {
      ++myNotes.projective_rows;
    }
    Push(frame, k);
    // The new matrix goes on the right: points pass through it first, then through the blocks
    // around it.
    myPlacement = Multiply(myPlacement, a);
  }

  void Mode(std::uint32_t kind, std::uint32_t n, std::size_t k)
  {
    // The kind must match as well, so a fixed-size block cannot be closed by a face-view entry.
    if (n == 0) {
      if (myFrames.empty() || myFrames.back().is_matrix || myFrames.back().mode != kind) {
        Fail("a mode block closes where none of its kind is open", k);
      }
      Pop(3);
      return;
    }
    Frame frame;
    frame.mode = kind;
    frame.declared = n;
    frame.opened_at = myP;
    frame.placement = myPlacement;
    frame.block = myStyle.block;
    const double* at = Take(3, k);
    // Placed before the block and the placement change, so the anchor is in the surrounding frame,
    // and scaled by the length factor when that is the holder's.
    const gp_XYZ anchor = Place(at[0], at[1], at[2]);
    Push(frame, k);
    // The face-view and frame-draw kinds both become ScreenPlane blocks.
    const BlockKind blockKind = kind == KindFixedSize ? BlockKind::FixedSize : BlockKind::ScreenPlane;
    myStyle.block = myDrawing.AddBlock(blockKind, anchor, myStyle.block);
    // Content is relative to the anchor: the placement starts again from the identity.
    myPlacement = Identity;
  }

  void Polyline(std::uint32_t n, std::size_t k)
  {
    // The spare doubles are consumed but not drawn: a count of 7 gives two points.
    if (n % 3 != 0) {
      ++myNotes.odd_counts;
    }
    const double* at = Take(n, k);
    PlacePoints(at, n / 3);
    myDrawing.AddPoints(Kind::Polyline, myScratch.data(), n / 3, myStyle);
  }

  void Triangles(const double* at, std::size_t points)
  {
    PlacePoints(at, points);
    myDrawing.AddPoints(Kind::Triangles, myScratch.data(), points, myStyle);
  }

  void Quads(const double* at, std::size_t quads)
  {
    Base_Vector<double> corners;
    corners.reserve(18 * quads);
    for (std::size_t q = 0; q < quads; ++q) {
      const double* quad = at + 12 * q;
      // Splits a quad along the diagonal from corner 0 to corner 2. Both triangles keep the quad's
      // direction, and 6 corners of 3 doubles make the 18 reserved per quad.
      for (int corner : {0, 1, 2, 0, 2, 3}) {
        corners.insert(corners.end(), quad + 3 * corner, quad + 3 * corner + 3);
      }
    }
    Triangles(corners.data(), corners.size() / 3);
  }

  void Polygon(const double* at, std::size_t points)
  {
    // The comparison is exact. Keeping the copy would add an edge of zero length to the loop.
    if (points >= 2 && at[0] == at[3 * (points - 1)] && at[1] == at[3 * (points - 1) + 1] &&
        at[2] == at[3 * (points - 1) + 2]) {
      --points; // the loop is closed by a copy of its first point
    }
    if (points < 3) {
      return;
    }
    // Newell's normal gives the plane the loop lies in; its largest component the axis to drop.
    double nx = 0, ny = 0, nz = 0;
    // Summing over all edges works for concave loops and when the first corners are collinear. The
    // unit square in the xy plane gives (0, 0, 2), twice its area along z.
    for (std::size_t i = 0; i < points; ++i) {
      const double* a = at + 3 * i;
      const double* b = at + 3 * ((i + 1) % points);
      nx += (a[1] - b[1]) * (a[2] + b[2]);
      ny += (a[2] - b[2]) * (a[0] + b[0]);
      nz += (a[0] - b[0]) * (a[1] + b[1]);
    }
    // Dropping the axis the normal leans to most keeps the projection from collapsing into a line.
    // On ties x goes before y, and y before z.
    const int drop = std::fabs(nx) >= std::fabs(ny) && std::fabs(nx) >= std::fabs(nz) ? 0
                     : std::fabs(ny) >= std::fabs(nz)                                 ? 1
                                                                                      : 2;
    Base_Vector<double> uv(2 * points);
    for (std::size_t i = 0; i < points; ++i) {
      uv[2 * i] = at[3 * i + (drop == 0 ? 1 : 0)];
      // Keeps y and z, x and z, or x and y. The projection may reverse the loop's direction, which
      // neither IsConvex nor ClipEars depends on.
      uv[2 * i + 1] = at[3 * i + (drop == 2 ? 1 : 2)];
    }
    Base_Vector<std::size_t> corners;
    // Convex loops skip ear clipping whatever their length, as a fan fills them exactly.
    const bool convex = IsConvex(uv);
    if (!convex && points <= MaxEarPoints && ClipEars(uv, corners)) {
      // triangles by ears
    } else {
      if (!convex) {
        ++myNotes.unfilled_polygons;
      }
      // Discards the triangles of a failed ear clipping, which the fan would otherwise cover
      // again.
      corners.clear();
      for (std::size_t i = 1; i + 1 < points; ++i) {
        corners.insert(corners.end(), {0, i, i + 1});
      }
    }
    Base_Vector<double> triangles;
    triangles.reserve(3 * corners.size());
    for (std::size_t corner : corners) {
      // Corners are copied from the original 3D points; the projection served only to choose the
      // triangles.
      triangles.insert(triangles.end(), at + 3 * corner, at + 3 * corner + 3);
    }
    Triangles(triangles.data(), triangles.size() / 3);
  }

  // A frustum on the local z axis: radius r0 at z = 0, r1 at z = h, closed by its discs.
  void Cone(const double* at)
  {
    // The caller has checked that three doubles are there. Values that are not finite are noted
    // and the cone is left out.
    const double r0 = at[0], r1 = at[1], h = at[2];
    if (!std::isfinite(r0) || !std::isfinite(r1) || !std::isfinite(h)) {
      ++myNotes.odd_counts;
      return;
    }
    // Charged before anything is built, at the most a side can need: 6 corners for the wall and 3
    // for each disc, so 16 * 12 = 192 even for a pointed cone.
    Spend(static_cast<std::size_t>(ConeSides) * 12);
    Base_Vector<double> corners;
    auto corner = [&](double radius, int side, double z) {
      const double angle = 2 * Pi * side / ConeSides;
      corners.insert(corners.end(), {radius * std::cos(angle), radius * std::sin(angle), z});
    };
    for (int i = 0; i < ConeSides; ++i) {
      const int j = i + 1;
      corner(r0, i, 0);
      corner(r0, j, 0);
      corner(r1, j, h);
      // With r1 at 0 the wall's second triangle would have no area, as both its upper corners are
      // the tip. The discs below are left out in the same way for a zero radius.
      if (r1 != 0) {
        corner(r0, i, 0);
        corner(r1, j, h);
        corner(r1, i, h);
      }
      if (r0 != 0) {
        // The bottom disc runs from j to i and the top one from i to j, so that with positive
        // radii and height both face outwards, as the wall does.
        corners.insert(corners.end(), {0, 0, 0});
        corner(r0, j, 0);
        corner(r0, i, 0);
      }
      if (r1 != 0) {
        corners.insert(corners.end(), {0, 0, h});
        corner(r1, i, h);
        corner(r1, j, h);
      }
    }
    Triangles(corners.data(), corners.size() / 3);
  }

  // Points drawn beyond those the stream stores (cones, symbols' pictures) come out of the budget.
  void Spend(std::size_t points)
  {
    // Tested before subtracting, since the unsigned budget would wrap. The message names the
    // default budget, not what was left of it.
    if (points > myBudget.generated_points) {
      throw PRCBase_Exception("PRC markup tessellation: cones and symbols draw more than " +
                              std::to_string(PRCModelG_MarkupBudget().generated_points) +
                              " points of their own in one transfer");
    }
    myBudget.generated_points -= points;
  }

  void Text(std::uint32_t index, const double* at, std::size_t n)
  {
    if (index >= myTessellation.texts.size() || n < 2) {
      ++myNotes.bad_indexes;
      return;
    }
    // Marked only after the checks, so a text whose entries are all rejected still counts as
    // unused.
    myTextUsed[index] = true;
    ModelData_AnnotationText text;
    text.text = PRCModelG_MarkupString(myTessellation.texts[index]);
    // A text with no font entry before it takes the first key.
    const std::size_t font = myFont != 0 ? myFont : 1;
    // With no fonts at all, or no globals, the text keeps its default font fields.
    if (font <= myResources.fonts.size()) {
      const PRCModelG_MarkupResources::Font& key = myResources.fonts[font - 1];
      text.font_name = key.name;
      text.font_size = key.size;
      text.font_attributes = key.attributes;
    }
    // A text has no position of its own: it sits at the origin of the current frame, so the
    // matrices around it place it.
    text.origin = Place(0, 0, 0);
    const double scale = InBlock() ? 1.0 : myFactor;
    // The axes carry the rotation and scale of the placement, including the length factor outside
    // blocks. Width and height are passed on as stored.
    text.x_axis = Column(myPlacement, 0) * scale;
    text.y_axis = Column(myPlacement, 1) * scale;
    text.width = at[0];
    text.height = at[1];
    myDrawing.AddText(text, myStyle);
  }

  void Symbol(std::uint32_t index, const double* at, std::size_t n)
  {
    if (!myAllowSymbols) {
      ++myNotes.nested_symbols;
      return;
    }
    const auto* pattern = myResources.fill_patterns && index < myResources.fill_patterns->size()
                              ? PRCSchema_As<PRCSchema_GRAPH_VpicturePattern>((*myResources.fill_patterns)[index])
                              : nullptr;
    // A missing table, an index past its end and a pattern whose picture is no markup tessellation
    // all end up as a null picture here.
    const auto* picture = pattern ? PRCSchema_As<PRCSchema_TESS_Markup>(pattern->picture) : nullptr;
    if (!picture || n < 3) {
      ++myNotes.bad_indexes;
      return;
    }
    const std::uint32_t block = myDrawing.AddBlock(BlockKind::Symbol, Place(at[0], at[1], at[2]), myStyle.block);
    // A picture's own symbols are not drawn: a pattern naming a pattern could loop.
    const std::size_t before = myDrawing.NumberOfPoints();
    // The picture has its own cursor, frames, font and style, so its changes do not leak into this
    // walk; drawing, notes and budget are shared. The factor of 1 has no effect, since the picture
    // is drawn inside a block.
    Walker inner(*picture, myResources, 1.0, myDrawing, myNotes, myBudget, false);
    inner.Walk(myStyle.color, myStyle.line_width, block);
    // Checked after the picture: it draws no more than its own stream holds, so the overshoot is bounded.
    Spend(myDrawing.NumberOfPoints() - before);
  }

  void ExtraData(std::uint32_t kind, std::uint32_t n, std::uint32_t innerCode, std::size_t k)
  {
    switch (kind) {
    case KindFaceView:
    case KindFrameDraw:
    case KindFixedSize:
      Mode(kind, n, k);
      return;
    case KindTriangles: {
      const double* at = Take(n, k);
      // A count of 21 gives two triangles and the accepted remainder of 3. A count of 24 is noted
      // and also gives two triangles.
      if (n % 9 != 0 && n % 9 != 3) {
        ++myNotes.odd_counts;
      }
      // A remainder of 3 is a copy of the block's first point, which closes nothing and is not drawn.
      Triangles(at, n / 9 * 3);
      return;
    }
    case KindQuads: {
      const double* at = Take(n, k);
      if (n % 12 != 0) {
        ++myNotes.odd_counts;
      }
      Quads(at, n / 12);
      return;
    }
    case KindPolygon: {
      const double* at = Take(n, k);
      if (n % 3 != 0) {
        ++myNotes.odd_counts;
      }
      Polygon(at, n / 3);
      return;
    }
    case KindPoints: {
      const double* at = Take(n, k);
      if (n % 3 != 0) {
        ++myNotes.odd_counts;
      }
      PlacePoints(at, n / 3);
      myDrawing.AddPoints(Kind::Points, myScratch.data(), n / 3, myStyle);
      return;
    }
    case KindPattern: {
      // A hatched or patterned region: drawn as its outline, closed.
      const double* at = Take(n, k);
      ++myNotes.unknown_primitives;
      const std::size_t points = n / 3;
      PlacePoints(at, points);
      if (points >= 2) {
        // The braces copy the three values before the insertion, which may move the buffer they
        // come from.
        myScratch.insert(myScratch.end(), {myScratch[0], myScratch[1], myScratch[2]});
      }
      myDrawing.AddPoints(Kind::Polyline, myScratch.data(), myScratch.size() / 3, myStyle);
      return;
    }
    case KindPicture:
    case KindLineStipple:
      // Nothing is drawn, but the doubles must be passed over or the following entries would read
      // from the wrong place.
      Take(n, k);
      ++myNotes.unknown_primitives;
      return;
    case KindCylinder: {
      const double* at = Take(n, k);
      if (n < 3) {
        ++myNotes.odd_counts;
        return;
      }
      Cone(at);
      return;
    }
    case KindColor: {
      Take(n, k);
      // Colour codes are the entry number times 3: code 6 is entry 2. A code that is no multiple
      // of 3 or lies past the table leaves the current colour in force.
      const std::size_t entry = innerCode / 3;
      if (innerCode % 3 == 0 && myResources.colors && entry < myResources.colors->size()) {
        myStyle.color = PRCModelG_ColorOf((*myResources.colors)[entry], 1.0);
      } else {
        ++myNotes.bad_indexes;
      }
      return;
    }
    case KindFont:
      Take(n, k);
      // Font codes start at 1. A bad one resets to 0, so later texts take the first key rather
      // than the font chosen before.
      if (innerCode >= 1 && innerCode <= myResources.fonts.size()) {
        myFont = innerCode;
      } else {
        myFont = 0;
        ++myNotes.bad_indexes;
      }
      return;
    case KindText: {
      const double* at = Take(n, k);
      Text(innerCode, at, n);
      return;
    }
    case KindSymbol: {
      const double* at = Take(n, k);
      Symbol(innerCode, at, n);
      return;
    }
    case KindLineWidth: {
      const double* at = Take(n, k);
      // A missing, negative or non-finite width becomes 0, the width a top-level walk starts with.
      myStyle.line_width = n >= 1 && std::isfinite(at[0]) && at[0] > 0 ? at[0] : 0.0;
      return;
    }
    default:
      // An unknown kind throws instead of being skipped, unlike the known kinds that are merely
      // not drawn.
      Fail("an entry of kind " + std::to_string(kind) + ", which means nothing", k);
    }
  }

  const PRCSchema_TESS_Markup& myTessellation;
  const PRCModelG_MarkupResources& myResources;
  const Base_Vector<double>* myDoubles = nullptr;
  double myFactor;
  ModelData_AnnotationDrawing& myDrawing;
  PRCModelG_MarkupNotes& myNotes;
  PRCModelG_MarkupBudget& myBudget;
  bool myAllowSymbols;

  // Cursor into the doubles: the number consumed so far. Take is the one place that moves it.
  std::size_t myP = 0;
  // Maps the current frame to the current block, or to the holder's frame before the length
  // factor.
  Affine myPlacement = Identity;
  Base_Vector<Frame> myFrames;
  // Drawing state attached to each primitive. Closing a block restores its `block` member, while
  // colour and line width set inside stay in force.
  ModelData_AnnotationDrawing::Style myStyle;
  // Number of the current font key counted from 1; 0 when none is chosen.
  std::size_t myFont = 0;
  Base_Vector<bool> myTextUsed;
  Base_Vector<double> myScratch;
};

} // namespace

// Borrows the colour and pattern tables from `globals`, which must outlive the resources, but
// copies the fonts. Without globals both pointers stay unset and the font list is empty.
PRCModelG_MarkupResources::PRCModelG_MarkupResources(const PRCSchema_ASM_FileStructureGlobals* globals)
{
  if (!globals) {
    return;
  }
  colors = &globals->colors;
  fill_patterns = &globals->fill_patterns;
  const auto* table = PRCSchema_As<PRCSchema_MarkupSerializationHelper>(globals->fonts);
  if (!table) {
    return;
  }
  for (const PRCSchema_Handle& handle : table->font_families) {
    const auto* family = PRCSchema_As<PRCSchema_FontKeysSameFont>(handle);
    if (!family) {
      continue;
    }
    const TCollection_ExtendedString name = PRCModelG_MarkupString(family->font_name);
    for (const PRCSchema_Handle& keyHandle : family->font_keys) {
      const auto* key = PRCSchema_As<PRCSchema_FontKey>(keyHandle);
      // Font codes number the keys through all families in order, so a null key still takes a
      // slot, with size 0, to keep later numbers from shifting.
      fonts.push_back({name, key ? key->font_size : 0u, key ? key->attributes : 0u});
    }
  }
}

// A new counter has to be added both here and in Any, or it would be lost in totals or go
// unreported.
void PRCModelG_MarkupNotes::Add(const PRCModelG_MarkupNotes& o)
{
  leftover_doubles += o.leftover_doubles;
  unused_texts += o.unused_texts;
  open_blocks += o.open_blocks;
  block_sizes += o.block_sizes;
  inner_counts += o.inner_counts;
  projective_rows += o.projective_rows;
  bad_indexes += o.bad_indexes;
  odd_counts += o.odd_counts;
  nested_symbols += o.nested_symbols;
  unfilled_polygons += o.unfilled_polygons;
  unknown_primitives += o.unknown_primitives;
}

bool PRCModelG_MarkupNotes::Any() const
{
  return leftover_doubles || unused_texts || open_blocks || block_sizes || inner_counts || projective_rows ||
         bad_indexes || odd_counts || nested_symbols || unfilled_polygons || unknown_primitives;
}

void PRCModelG_DecodeMarkupTessellation(const PRCSchema_TESS_Markup& tessellation,
                                        const PRCModelG_MarkupResources& resources, const ModelData_Color& color,
                                        double lengthFactor, ModelData_AnnotationDrawing& drawing,
                                        PRCModelG_MarkupNotes& notes, PRCModelG_MarkupBudget& budget)
{
  // The outermost walker is the one that may draw symbols. Exceptions from it pass to the caller,
  // with the notes and budget as far as they had got.
  Walker walker(tessellation, resources, lengthFactor, drawing, notes, budget, true);
  walker.Walk(color, 0, ModelData_AnnotationBlock::None);
}

TCollection_ExtendedString PRCModelG_MarkupString(std::string_view bytes)
{
  // When there is no NUL, find returns npos and the minimum keeps the whole text.
  const std::size_t end = std::min(bytes.find('\0'), bytes.size());
  bytes = bytes.substr(0, end);
  bool wellFormed = true;
  // One ill-formed sequence makes the whole text be read as Latin-1, rather than replacing just
  // that sequence.
  for (std::size_t at = 0; at < bytes.size() && wellFormed;) {
    const Base_UTF8Sequence sequence = Base_DecodeUTF8(bytes, at);
    wellFormed = sequence.well_formed;
    at += sequence.length;
  }
  if (wellFormed) {
    return TCollection_ExtendedString(Base_UTF16String(bytes).Data().c_str());
  }
  Base_UTF16String::Storage latin1;
  latin1.reserve(bytes.size());
  for (const char byte : bytes) {
    // Going through unsigned char prevents sign extension: a lone byte 0xE9 becomes U+00E9, not
    // U+FFE9 where char is signed.
    latin1.push_back(static_cast<char16_t>(static_cast<unsigned char>(byte)));
  }
  return TCollection_ExtendedString(latin1.c_str());
}

} // namespace quarn::internal
