/*
 * Decodes a compressed B-rep body, or one wire curve, from a bit stream into the flat arrays of
 * PRCRM_CompressedBrep, whose entries refer to each other by index. ReadBody takes the header,
 * then the connexes with their shells and faces, then one base per face. Vertices and curves are
 * also listed in iso or analytic caches, and later references count within those, so the reading
 * order fixes the numbering. One misread bit shifts all that follows: impossible sizes and codes
 * therefore throw, while an unresolved reference only marks its face broken.
 */
#include <PRCRM_CompressedBrep.hxx>

#include <PRCBase_Exception.hxx>
#include <PRCRM_AtomicDecompressor.hxx>
#include <PRCRM_GeometryReading.hxx>
#include <PRCRM_Reading.hxx>
#include <PRCSchema_BaseTopology.hxx>

#include <cmath>
#include <string>
#include <utility>

namespace quarn::internal {

namespace {

// Composite curves hold curves: deeper nesting ends the read (no real file has a composite curve).
constexpr int MaxCurveNesting = 16;
// Hermite points and tangents of zero width take no bits, so their count is bounded on its own.
constexpr std::uint32_t MaxZeroWidthHermitePoints = 256;
// Fewest bits a face takes in a shell: its 5-bit code, an orientation bit and its iso flag.
constexpr std::uint64_t MinFaceBits = 7;
// Fewest bits of a shell (single-face flag, a face, its flag) and of a connex (an empty shell count).
constexpr std::uint64_t MinShellBits = 1 + MinFaceBits;
constexpr std::uint64_t MinConnexBits = 5;

// Test `is_curve` before `code`: the same number means one thing as a curve code and another as a
// face or loop code.
struct EntityType {
  bool is_curve = false;
  std::uint8_t code = 0;
};

// Holds the state of one read; its calls follow the order of the stream. The caches grow across
// all shells of a body, while the members about the current face or shell are set afresh by
// ReadFace and ReadShell.
class Reader
{
public:
  Reader(PRCRM_BitView& view, PRCRM_ParserContext& context, PRCRM_CompressedBrep& body, bool wire)
      : myView(view), myContext(context), myBody(body), myWire(wire), myQuantum(body.tolerance / 100)
  {
  }

  // The face bases follow all the shells in the stream, so they can be read only when the total
  // number of faces is known.
  void ReadBody(PRCSchema_Handle& base, PRCSchema_HandleList& face_bases)
  {
    base = PRCRM_ReadEmbedded<PRCSchema_BaseTopology>(myView, myContext);
    myBody.behaviour = PRCRM_ReadCharacter(myView);
    myBody.tolerance = PRCRM_ReadDouble(myView);
    // The constructor computed the quantum before the tolerance was read, so it is set again here,
    // ahead of the first point. A tolerance of 0.001 gives steps of 0.00001.
    myQuantum = myBody.tolerance / 100;
    myBody.reference_bits = ReadNub();
    // The number read here can have up to 31 bits, but it is used as a width for ReadUB, whose
    // result holds 32.
    if (myBody.reference_bits > 32) {
      Fail("reference width " + std::to_string(myBody.reference_bits) + " is more than 32 bits");
    }
    // Both counts must be known before the first face, because Resolve uses them to split the
    // reference numbers between the iso and the analytic caches.
    myBody.iso_vertex_count = ReadReference();
    myBody.iso_curve_count = ReadReference();
    myBody.single_connex = PRCRM_ReadBoolean(myView);
    // When the flag is set, the body is one connex with one shell and the stream holds neither
    // count.
    if (myBody.single_connex) {
      myBody.connexes.emplace_back();
      myBody.connexes.back().shells.push_back(ReadShell());
    } else {
      const std::uint32_t connexCount = ReadNub();
      CheckCount(connexCount, MinConnexBits, "connex count");
      myBody.connexes.resize(connexCount);
      for (PRCRM_CompressedConnex& connex : myBody.connexes) {
        const std::uint32_t shellCount = ReadNub();
        CheckCount(shellCount, MinShellBits, "shell count");
        connex.shells.reserve(shellCount);
        for (std::uint32_t i = 0; i < shellCount; ++i) {
          connex.shells.push_back(ReadShell());
        }
      }
    }
    // Every face was checked against the bits when its shell was read, so this cannot wrap or overflow.
    CheckCount(myBody.faces.size(), 1, "face base count");
    face_bases.reserve(face_bases.size() + myBody.faces.size());
    for (std::size_t i = 0; i < myBody.faces.size(); ++i) {
      face_bases.push_back(PRCRM_ReadEmbedded<PRCSchema_BaseTopology>(myView, myContext));
    }
    myBody.iso_vertices_created = static_cast<std::uint32_t>(myIsoVertices.size());
    myBody.iso_curves_created = static_cast<std::uint32_t>(myIsoCurves.size());
  }

  // No tolerance is read here, so the caller must have set it in the body beforehand.
  std::int32_t ReadWireCurve()
  {
    myQuantum = myBody.tolerance / 100;
    const EntityType type = ReadEntityType();
    if (!type.is_curve) {
      Fail("face code " + std::to_string(type.code) + " where the curve of a compressed wire body is expected");
    }
    return ReadCurve(type.code, true);
  }

private:
  // The offset is where the view stands when a check fails, which is past the field at fault and
  // not at its start.
  [[noreturn]] void Fail(const std::string& what) const
  {
    throw PRCBase_Exception("Compressed B-rep body: " + what + " at bit " + std::to_string(myView.BitOffset()));
  }

  // Call this before sizing a container, so that a bad count cannot ask for huge memory. Dividing
  // the bits left, instead of multiplying the count, cannot overflow: with 20 bits left and 7 per
  // face, 2 faces pass and 3 fail.
  void CheckCount(std::uint64_t count, std::uint64_t minBitsEach, const char* field) const
  {
    if (count > myView.BitsLeft() / minBitsEach) {
      Fail(std::string(field) + " " + std::to_string(count) + " cannot fit in the " +
           std::to_string(myView.BitsLeft()) + " bits that remain");
    }
  }

  std::uint32_t ReadUB(int width) { return static_cast<std::uint32_t>(myView.ReadBits(width)); }

  // A sign bit (1: negative) and width - 1 bits of magnitude; nothing for width 0. Widths are at most 32.
  std::int32_t ReadSF(int width)
  {
    return PRCRM_AtomicDecompressor::ReadSignMagnitude(myView, width, PRCRM_WidthOne::SignBit);
  }

  // A count that carries its own width: 5 bits of width, then the count.
  std::uint32_t ReadNub() { return ReadUB(static_cast<int>(ReadUB(5))); }

  std::uint32_t ReadReference() { return ReadUB(static_cast<int>(myBody.reference_bits)); }

  EntityType ReadEntityType()
  {
    EntityType type;
    type.is_curve = PRCRM_ReadBoolean(myView);
    if (type.is_curve) {
      type.code = static_cast<std::uint8_t>(ReadUB(2));
      // Code 3 is an escape to two more bits: 0 gives PRCRM_CCC_Ellipse, 1 gives the code after
      // it, and 2 and 3 are refused.
      if (type.code == 3) {
        const std::uint32_t extended = ReadUB(2);
        if (extended > 1) {
          Fail("curve code 3." + std::to_string(extended) + " in a compressed entity type");
        }
        type.code = static_cast<std::uint8_t>(PRCRM_CCC_Ellipse + extended);
      }
    } else {
      type.code = static_cast<std::uint8_t>(ReadUB(4));
      if (type.code >= PRCRM_CFC_Count) {
        Fail("face code 15 in a compressed entity type");
      }
    }
    return type;
  }

  PRCRM_CompressedPoint ReadVector3D()
  {
    PRCRM_CompressedPoint p;
    // Separate statements fix the order of the three reads; as arguments of one function call they
    // would have no guaranteed order.
    p.x = PRCRM_ReadDouble(myView);
    p.y = PRCRM_ReadDouble(myView);
    p.z = PRCRM_ReadDouble(myView);
    return p;
  }

  // Three signed fields of `width` bits times `quantum`, or three Doubles when the width is above 30.
  PRCRM_CompressedPoint ReadScaledVector(std::uint32_t width, double quantum)
  {
    if (width > 30) {
      return ReadVector3D();
    }
    PRCRM_CompressedPoint p;
    const int w = static_cast<int>(width);
    p.x = static_cast<double>(ReadSF(w)) * quantum;
    p.y = static_cast<double>(ReadSF(w)) * quantum;
    p.z = static_cast<double>(ReadSF(w)) * quantum;
    return p;
  }

  // One 6-bit width serves all three coordinates. With width 8 and a tolerance of 0.001, each has
  // a sign and 7 bits of magnitude, so it lies between -0.00127 and 0.00127.
  PRCRM_CompressedPoint ReadPoint() { return ReadScaledVector(ReadUB(6), myQuantum); }

  // ---- caches ----

  std::int32_t AddVertex(const PRCRM_CompressedPoint& p)
  {
    // A vertex gets two numbers: its index in `vertices`, which curves store, and its position in
    // the cache of the current kind of face, which references in the stream use. That is why
    // ReadFace sets myInIsoFace before it reads any content.
    const auto index = static_cast<std::int32_t>(myBody.vertices.size());
    myBody.vertices.push_back(p);
    (myInIsoFace ? myIsoVertices : myAnalyticVertices).push_back(index);
    return index;
  }

  std::int32_t AddCurve(PRCRM_CompressedCurve&& curve)
  {
    const auto index = static_cast<std::int32_t>(myBody.curves.size());
    myBody.curves.push_back(std::move(curve));
    (myInIsoFace ? myIsoCurves : myAnalyticCurves).push_back(index);
    return index;
  }

  // A number below the iso count names an iso-face entry, one at or above it an analytic-face entry,
  // counted from the iso count; either must already exist. Otherwise the face cannot be built.
  std::int32_t Resolve(std::uint32_t number, std::uint32_t isoCount, const std::vector<std::int32_t>& iso,
                       const std::vector<std::int32_t>& analytic)
  {
    // With an iso count of 10, number 4 is iso entry 4 and number 12 is analytic entry 2. The
    // subtraction in the other branch cannot wrap, since the number is at least the iso count
    // there.
    if (number < isoCount) {
      if (number < iso.size()) {
        return iso[number];
      }
    } else if (number - isoCount < analytic.size()) {
      return analytic[number - isoCount];
    }
    // The reference's bits are already consumed and the stream is in step, so the read goes on.
    // Whoever indexes with the result must first test for -1.
    ++myBody.unresolved_references;
    myFaceBroken = true;
    return -1;
  }

  std::int32_t ReadVertex()
  {
    if (PRCRM_ReadBoolean(myView)) {
      return AddVertex(ReadPoint());
    }
    return Resolve(ReadReference(), myBody.iso_vertex_count, myIsoVertices, myAnalyticVertices);
  }

  std::int32_t ReferCurve(std::uint32_t number)
  {
    return Resolve(number, myBody.iso_curve_count, myIsoCurves, myAnalyticCurves);
  }

  // A curve given whole (a compressed entity type that must be a curve code, then the curve) or by number.
  std::int32_t ReadCurveOrReference()
  {
    if (!PRCRM_ReadBoolean(myView)) {
      return ReferCurve(ReadReference());
    }
    const EntityType type = ReadEntityType();
    if (!type.is_curve) {
      Fail("face code " + std::to_string(type.code) + " where a compressed curve is expected");
    }
    return ReadCurve(type.code, true);
  }

  // ---- curves ----

  void ReadEnds(PRCRM_CompressedCurve& curve)
  {
    // Curves of a wire body keep their ends as coordinates. In a shell the ends are vertex
    // indices, and a point given whole is registered so that later curves can refer to it.
    if (myWire) {
      curve.start_point = ReadPoint();
      curve.end_point = ReadPoint();
    } else {
      curve.start = ReadVertex();
      curve.end = ReadVertex();
    }
  }

  void ReadCircle(PRCRM_CompressedCurve& curve, bool withEnds)
  {
    curve.kind = PRCRM_CompressedCurveKind::Circle;
    curve.particular = PRCRM_ReadBoolean(myView);
    // The flags decide what follows the ends: centre and normal for a full particular circle, a
    // middle point for a particular arc, centre and the more-than-half flag otherwise. `full`
    // stands before the ends in the stream, `more_than_half` after the centre.
    if (curve.particular) {
      curve.full = PRCRM_ReadBoolean(myView);
      if (withEnds) {
        ReadEnds(curve);
      }
      if (curve.full) {
        curve.centre = ReadPoint();
        curve.normal = ReadPoint();
      } else {
        curve.middle = ReadPoint();
      }
    } else {
      if (withEnds) {
        ReadEnds(curve);
      }
      curve.centre = ReadPoint();
      curve.more_than_half = PRCRM_ReadBoolean(myView);
    }
  }

  void ReadHermitePoints(std::vector<PRCRM_CompressedPoint>& points, std::uint32_t count, const char* field)
  {
    const std::uint32_t width = ReadUB(6);
    // At width 0 the points take no bits, so the bits left say nothing about whether the count is
    // plausible. Otherwise they bound it: at width 10 a point takes 30 bits.
    if (width == 0) {
      if (count > MaxZeroWidthHermitePoints) {
        Fail(std::string(field) + " " + std::to_string(count) + " of zero width exceed " +
             std::to_string(MaxZeroWidthHermitePoints));
      }
    } else {
      CheckCount(count, width > 30 ? 3 * PRCRM_MinDoubleBits : 3 * static_cast<std::uint64_t>(width), field);
    }
    points.resize(count);
    for (PRCRM_CompressedPoint& p : points) {
      p = ReadScaledVector(width, myQuantum);
    }
  }

  void ReadHermite(PRCRM_CompressedCurve& curve)
  {
    curve.kind = PRCRM_CompressedCurveKind::Hermite;
    ReadEnds(curve);
    // The width of the count has 4 bits, so there are at most 32767 points. The count includes
    // both ends: 5 means 3 inner points and 5 tangents. The check that follows keeps count - 2
    // from wrapping.
    const std::uint32_t count = ReadUB(static_cast<int>(ReadUB(4)));
    if (count < 2) {
      Fail("Hermite curve of " + std::to_string(count) + " points");
    }
    ReadHermitePoints(curve.inner_points, count - 2, "Hermite inner point count");
    ReadHermitePoints(curve.tangents, count, "Hermite tangent count");
  }

  void ReadComposite(PRCRM_CompressedCurve& curve)
  {
    // A part can itself be a composite, which leads back here through ReadCurveOrReference and
    // ReadCurve; the limit keeps the data from exhausting the call stack.
    if (myCurveDepth >= MaxCurveNesting) {
      Fail("composite curves nested deeper than " + std::to_string(MaxCurveNesting));
    }
    curve.kind = PRCRM_CompressedCurveKind::Composite;
    ReadEnds(curve);
    curve.dimension = PRCRM_ReadUnsigned(myView);
    curve.closed = PRCRM_ReadBoolean(myView);
    const std::uint32_t count = PRCRM_ReadUnsigned(myView);
    // Each part takes at least the bit that tells a whole curve from a reference.
    CheckCount(count, 1, "composite curve part count");
    curve.parts.reserve(count);
    ++myCurveDepth;
    for (std::uint32_t i = 0; i < count; ++i) {
      curve.parts.push_back(ReadCurveOrReference());
    }
    --myCurveDepth;
  }

  // The curve of `code` after its entity type; it takes its number once read, so that the parts of a
  // composite curve come before it and none can name it.
  std::int32_t ReadCurve(std::uint8_t code, bool withEnds)
  {
    PRCRM_CompressedCurve curve;
    switch (code) {
    case PRCRM_CCC_Line:
      curve.kind = PRCRM_CompressedCurveKind::Line;
      if (withEnds) {
        ReadEnds(curve);
      }
      break;
    case PRCRM_CCC_Circle:
      ReadCircle(curve, withEnds);
      break;
    // Hermite and composite curves read their ends whatever `withEnds` says. The one caller that
    // passes false, ReadIsoNurbs, asks only for lines and circles.
    case PRCRM_CCC_Hermite:
      ReadHermite(curve);
      break;
    case PRCRM_CCC_Composite:
      ReadComposite(curve);
      break;
    default:
      Fail("ellipse (a curve kind without a known layout)");
    }
    return AddCurve(std::move(curve));
  }

  // ---- surfaces ----

  void ReadMultiplicities(std::vector<std::uint32_t>& values, std::uint32_t degree, const char* field)
  {
    const std::uint32_t count = ReadUB(16);
    CheckCount(count, 1, field);
    // Bits to store degree + 1.
    int width = 2;
    // Degrees 0 to 2 keep width 2. For degree 3, 1 << 2 is less than 5 and 1 << 3 is not, so the
    // width is 3, enough for multiplicity 4.
    while (degree >= 1 && (1u << width) < degree + 2) {
      ++width;
    }
    values.resize(count);
    std::uint32_t previous = 1;
    for (std::uint32_t& m : values) {
      // A set bit repeats the multiplicity before it, which counts as 1 at the start. For degree
      // 3, multiplicities 4, 1, 1, 4 take 4 + 4 + 1 + 4 = 13 bits.
      m = PRCRM_ReadBoolean(myView) ? previous : ReadUB(width);
      previous = m;
    }
  }

  // The multiplicities sum to poles + degree + 1: for degree 3, multiplicities 4, 1, 4 sum to 9
  // and give 5 poles. The check makes the result at least 1, which ReadNurbs needs.
  std::uint32_t PoleCount(const std::vector<std::uint32_t>& multiplicities, std::uint32_t degree, const char* field)
  {
    std::uint64_t sum = 0;
    for (std::uint32_t m : multiplicities) {
      sum += m;
    }
    if (sum < static_cast<std::uint64_t>(degree) + 2) {
      Fail(std::string(field) + ": multiplicities sum to " + std::to_string(sum) + ", fewer than degree " +
           std::to_string(degree) + " + 2");
    }
    return static_cast<std::uint32_t>(sum - degree - 1);
  }

  void ReadKnots(PRCRM_CompressedKnotForm& form, std::vector<double>& values, std::size_t distinct, const char* field)
  {
    // A uniform knot vector ends here with no values stored; the other forms go on with a width
    // and their values.
    if (PRCRM_ReadBoolean(myView)) {
      form = PRCRM_CompressedKnotForm::Uniform;
      return;
    }
    if (PRCRM_ReadBoolean(myView)) {
      form = PRCRM_CompressedKnotForm::UnknownForm;
    } else {
      form = PRCRM_ReadBoolean(myView) ? PRCRM_CompressedKnotForm::PseudoUniform : PRCRM_CompressedKnotForm::Stored;
    }
    const std::uint32_t width = ReadUB(6);
    std::size_t count = 2;
    // The pseudo-uniform form stores two values whatever the number of knots. The others store two
    // fewer than there are distinct knots, so 6 knots give 4 values, and fewer than 2 would wrap
    // the count.
    if (form != PRCRM_CompressedKnotForm::PseudoUniform) {
      if (distinct < 2) {
        Fail(std::string(field) + ": " + std::to_string(distinct) + " distinct knots");
      }
      count = distinct - 2;
    }
    CheckCount(count, width > 30 ? PRCRM_MinDoubleBits : 1, field);
    values.resize(count);
    for (double& v : values) {
      if (width > 30) {
        v = PRCRM_ReadDouble(myView);
      } else {
        // The scale keeps the values strictly between -2 and 2 for widths from 1 to 30: width 4
        // with magnitude 12 gives 12 / 8 = 1.5.
        v = std::ldexp(static_cast<double>(ReadSF(static_cast<int>(width) + 1)), 1 - static_cast<int>(width));
      }
    }
  }

  std::int32_t ReadNurbs()
  {
    PRCRM_CompressedNurbs s;
    s.degree_u = ReadUB(5);
    s.degree_v = ReadUB(5);
    ReadMultiplicities(s.multiplicities_u, s.degree_u, "NURBS distinct knot count in u");
    ReadMultiplicities(s.multiplicities_v, s.degree_v, "NURBS distinct knot count in v");
    s.pole_count_u = PoleCount(s.multiplicities_u, s.degree_u, "NURBS in u");
    s.pole_count_v = PoleCount(s.multiplicities_v, s.degree_v, "NURBS in v");
    s.closed_u = PRCRM_ReadBoolean(myView);
    s.closed_v = PRCRM_ReadBoolean(myView);
    const std::uint32_t edgeBits = ReadUB(20);
    const std::uint32_t innerBits = ReadUB(20);
    // A sign bit is added to each width below, and ReadSF takes at most 32 bits.
    if (edgeBits > 31 || innerBits > 31) {
      Fail("NURBS pole offset widths " + std::to_string(edgeBits) + " and " + std::to_string(innerBits) +
           " (at most 31)");
    }
    // PoleCount gives at least 1 in each direction, so nu - 1 and nv - 1 cannot wrap, and 64 bits
    // hold their product.
    const std::uint64_t nu = s.pole_count_u;
    const std::uint64_t nv = s.pole_count_v;
    // The first row and column offsets take at least 3 bits each, the inner poles at least 2.
    CheckCount((nu - 1) + (nv - 1), 3, "NURBS first row and column pole count");
    CheckCount((nu - 1) * (nv - 1), 2, "NURBS inner pole count");
    s.poles.resize(nu * nv);
    const double q = myBody.tolerance / 5;
    const int ew = static_cast<int>(edgeBits) + 1;
    const int iw = static_cast<int>(innerBits) + 1;
    // The v index runs fastest: with nv = 4, P(2, 1) is entry 9.
    auto P = [&](std::uint64_t i, std::uint64_t j) -> PRCRM_CompressedPoint& { return s.poles[i * nv + j]; };
    P(0, 0) = ReadVector3D();
    auto addOffset = [&](const PRCRM_CompressedPoint& from, int width) {
      PRCRM_CompressedPoint p;
      p.x = from.x + static_cast<double>(ReadSF(width)) * q;
      p.y = from.y + static_cast<double>(ReadSF(width)) * q;
      p.z = from.z + static_cast<double>(ReadSF(width)) * q;
      return p;
    };
    // Each pole of the first row and the first column is an offset from the one before it. Both
    // must be complete before the inner poles, whose predictions start from them.
    for (std::uint64_t j = 1; j < nv; ++j) {
      P(0, j) = addOffset(P(0, j - 1), ew);
    }
    for (std::uint64_t i = 1; i < nu; ++i) {
      P(i, 0) = addOffset(P(i - 1, 0), ew);
    }
    for (std::uint64_t i = 1; i < nu; ++i) {
      for (std::uint64_t j = 1; j < nv; ++j) {
        // The three neighbours predict the pole as a + b - c, the fourth corner of a
        // parallelogram: x values 5, 7 and 4 predict 8. Kind 0 adds nothing, 1 an offset in z, 2
        // offsets in x and y, 3 all three. The neighbours must already be decoded, which fixes the
        // order of the loops.
        const std::uint32_t kind = ReadUB(2);
        const PRCRM_CompressedPoint& a = P(i - 1, j);
        const PRCRM_CompressedPoint& b = P(i, j - 1);
        const PRCRM_CompressedPoint& c = P(i - 1, j - 1);
        double dx = 0;
        double dy = 0;
        double dz = 0;
        if (kind >= 2) {
          dx = static_cast<double>(ReadSF(iw));
          dy = static_cast<double>(ReadSF(iw));
        }
        if (kind == 1 || kind == 3) {
          dz = static_cast<double>(ReadSF(iw));
        }
        PRCRM_CompressedPoint& p = P(i, j);
        p.x = (a.x + b.x - c.x) + dx * q;
        p.y = (a.y + b.y - c.y) + dy * q;
        p.z = (a.z + b.z - c.z) + dz * q;
      }
    }
    ReadKnots(s.knot_form_u, s.knot_values_u, s.multiplicities_u.size(), "NURBS knots in u");
    ReadKnots(s.knot_form_v, s.knot_values_v, s.multiplicities_v.size(), "NURBS knots in v");
    s.rational = PRCRM_ReadBoolean(myView);
    if (s.rational) {
      const std::uint32_t width = ReadUB(6);
      const std::uint64_t count = s.poles.size();
      if (width > 30) {
        CheckCount(count, PRCRM_MinDoubleBits, "NURBS weight count");
        s.weights.resize(count);
        for (double& w : s.weights) {
          w = PRCRM_ReadDouble(myView);
        }
      } else {
        // Weights have a quantum of their own in the stream, independent of the body's tolerance.
        const double quantum = PRCRM_ReadDouble(myView);
        CheckCount(count, 1, "NURBS weight count");
        s.weights.resize(count);
        for (double& w : s.weights) {
          w = static_cast<double>(ReadSF(static_cast<int>(width) + 1)) * quantum;
        }
      }
    }
    const auto index = static_cast<std::int32_t>(myBody.surfaces.size());
    myBody.surfaces.push_back(std::move(s));
    return index;
  }

  // ---- faces ----

  void ReadPlaneNormal(PRCRM_CompressedFace& face)
  {
    face.nx = PRCRM_ReadDouble(myView);
    face.ny = PRCRM_ReadDouble(myView);
    face.positive_z = PRCRM_ReadBoolean(myView);
  }

  std::int32_t AddImplicitCurve(std::uint8_t side)
  {
    PRCRM_CompressedCurve curve;
    curve.kind = PRCRM_CompressedCurveKind::Implicit;
    // This is the face's position in the stream, since its place in the body is unknown until the
    // iso flags are read. ReadShell replaces it for the curves listed in myShellImplicitCurves.
    curve.face = myFaceIndex;
    curve.side = side;
    const std::int32_t index = AddCurve(std::move(curve));
    myShellImplicitCurves.push_back(index);
    return index;
  }

  void ReadIsoContent(PRCRM_CompressedFace& face)
  {
    face.orientation_with_shell = PRCRM_ReadBoolean(myView);
    face.loop_orientation = PRCRM_ReadBoolean(myView);
    face.iso_curves[0] = ReadCurveOrReference();
    face.iso_curves[1] = ReadCurveOrReference();
    // A set flag makes an implicit curve, which has no data in the stream but still takes the next
    // curve number, so skipping it would shift later references. The corner follows only when both
    // curves are implicit.
    const bool thirdIsNew = PRCRM_ReadBoolean(myView);
    face.iso_curves[2] = thirdIsNew ? AddImplicitCurve(2) : ReferCurve(ReadReference());
    const bool fourthIsNew = PRCRM_ReadBoolean(myView);
    face.iso_curves[3] = fourthIsNew ? AddImplicitCurve(3) : ReferCurve(ReadReference());
    if (thirdIsNew && fourthIsNew) {
      face.corner = ReadVertex();
    }
  }

  void ReadIsoNurbs(PRCRM_CompressedFace& face)
  {
    face.orientation_with_shell = PRCRM_ReadBoolean(myView);
    face.loop_orientation = PRCRM_ReadBoolean(myView);
    for (bool& sense : face.senses) {
      sense = PRCRM_ReadBoolean(myView);
    }
    face.surface = ReadNurbs();
    // A trim is a reference, a boundary of the surface without data, or a line or circle read
    // without its ends. The trims by number are remembered, because they decide which vertices
    // follow.
    std::array<bool, 4> byNumber{};
    for (int k = 0; k < 4; ++k) {
      byNumber[k] = PRCRM_ReadBoolean(myView);
      if (byNumber[k]) {
        face.iso_curves[k] = ReferCurve(ReadReference());
      } else if (PRCRM_ReadBoolean(myView)) {
        PRCRM_CompressedCurve boundary;
        boundary.kind = PRCRM_CompressedCurveKind::IsoBoundary;
        face.iso_curves[k] = AddCurve(std::move(boundary));
      } else {
        face.iso_curves[k] = ReadCurve(PRCRM_ReadBoolean(myView) ? PRCRM_CCC_Circle : PRCRM_CCC_Line, false);
      }
    }
    // Loop vertex k joins trims k and k + 1; vertex 3 comes first in the stream.
    for (int k : {3, 0, 1, 2}) {
      // A vertex is in the stream only between two trims that were both given here; next to a
      // referenced trim its slot is not written.
      if (!byNumber[k] && !byNumber[(k + 1) % 4]) {
        face.loop_vertices[k] = ReadVertex();
      }
    }
    // The new trims get their ends from the loop: trim 0 runs from vertex 3 to vertex 0, trim 1
    // from vertex 0 to vertex 1. A trim by number is a curve read earlier, possibly in use
    // elsewhere, and keeps its own ends.
    for (int k = 0; k < 4; ++k) {
      if (!byNumber[k]) {
        PRCRM_CompressedCurve& trim = myBody.curves[face.iso_curves[k]];
        trim.start = face.loop_vertices[(k + 3) % 4];
        trim.end = face.loop_vertices[k];
      }
    }
  }

  // Tells whether a loop is a single line that starts and ends at the same vertex. The test on
  // `start` keeps two unresolved ends, both -1, from counting as one vertex.
  bool IsVertexLoop(const PRCRM_CompressedLoop& loop) const
  {
    if (loop.curves.size() != 1 || loop.curves[0] < 0) {
      return false;
    }
    const PRCRM_CompressedCurve& c = myBody.curves[loop.curves[0]];
    return c.kind == PRCRM_CompressedCurveKind::Line && c.start >= 0 && c.start == c.end;
  }

  void ReadAnalyticContent(PRCRM_CompressedFace& face)
  {
    face.orientation_with_shell = PRCRM_ReadBoolean(myView);
    face.trimmed = PRCRM_ReadBoolean(myView);
    if (!face.trimmed) {
      return;
    }
    // Every entry and every loop takes at least one bit, so the loops end with the data.
    bool another = true;
    while (another) {
      PRCRM_CompressedLoop loop;
      loop.orientation = PRCRM_ReadBoolean(myView);
      for (;;) {
        // A clear bit comes before a curve number, a set bit before an entity type, which is a
        // curve or a loop marker. Both markers close the current loop and only PRCRM_CFC_NewLoop
        // opens another, so a trimmed face has at least one loop.
        if (!PRCRM_ReadBoolean(myView)) {
          loop.curves.push_back(ReferCurve(ReadReference()));
          continue;
        }
        const EntityType type = ReadEntityType();
        if (type.is_curve) {
          loop.curves.push_back(ReadCurve(type.code, true));
          continue;
        }
        if (type.code != PRCRM_CFC_NewLoop && type.code != PRCRM_CFC_EndLoop) {
          Fail("face code " + std::to_string(type.code) + " inside an analytic loop");
        }
        another = type.code == PRCRM_CFC_NewLoop;
        break;
      }
      face.loops.push_back(std::move(loop));
    }
    // The point is in the stream only when all loops of the torus are vertex loops, so
    // IsVertexLoop decides how the next bits are read.
    if (face.code == PRCRM_CFC_Torus) {
      bool allVertexLoops = true;
      for (const PRCRM_CompressedLoop& loop : face.loops) {
        allVertexLoops = allVertexLoops && IsVertexLoop(loop);
      }
      if (allVertexLoops) {
        face.has_point_on_torus = true;
        face.point_on_torus = ReadPoint();
      }
    }
  }

  PRCRM_CompressedFace ReadFace()
  {
    PRCRM_CompressedFace face;
    const EntityType type = ReadEntityType();
    // The codes below PRCRM_CFC_IsoPlane are loop markers, which belong only inside the loops of
    // an analytic face.
    if (type.is_curve || type.code < PRCRM_CFC_IsoPlane) {
      Fail(std::string(type.is_curve ? "curve code " : "loop code ") + std::to_string(type.code) +
           " where a compressed face is expected");
    }
    face.code = type.code;
    myInIsoFace = PRCRM_IsIsoFaceCode(face.code);
    myFaceBroken = false;
    switch (face.code) {
    case PRCRM_CFC_IsoPlane:
      ReadPlaneNormal(face);
      ReadIsoContent(face);
      break;
    case PRCRM_CFC_IsoTorus:
      face.major_radius = PRCRM_ReadBoolean(myView);
      ReadIsoContent(face);
      break;
    case PRCRM_CFC_IsoCylinder:
    case PRCRM_CFC_IsoSphere:
    case PRCRM_CFC_IsoCone:
      ReadIsoContent(face);
      break;
    case PRCRM_CFC_IsoNurbs:
      ReadIsoNurbs(face);
      break;
    case PRCRM_CFC_Plane:
      ReadPlaneNormal(face);
      ReadAnalyticContent(face);
      break;
    // Analytic faces give their points or surface after the loops, whereas ReadIsoNurbs takes its
    // surface before the trims.
    case PRCRM_CFC_Cylinder:
    case PRCRM_CFC_Cone:
      ReadAnalyticContent(face);
      face.first_point = ReadPoint();
      face.second_point = ReadPoint();
      break;
    case PRCRM_CFC_Torus:
      ReadAnalyticContent(face);
      face.first_point = ReadPoint();
      face.second_point = ReadPoint();
      face.y_axis = ReadVector3D();
      break;
    case PRCRM_CFC_Sphere:
      ReadAnalyticContent(face);
      face.first_point = ReadPoint();
      break;
    case PRCRM_CFC_Nurbs:
      ReadAnalyticContent(face);
      face.surface = ReadNurbs();
      break;
    default:
      ReadAnalyticContent(face);
      face.generic_surface = PRCRM_ReadTyped(myView, myContext);
      break;
    }
    // Taken last, because a reference anywhere in the content can break the face.
    face.broken = myFaceBroken;
    return face;
  }

  // The faces come iso faces first; the flags after them give the shell's own order.
  PRCRM_CompressedShell ReadShell()
  {
    const bool singleFace = PRCRM_ReadBoolean(myView);
    const std::uint32_t count = singleFace ? 1 : ReadNub();
    CheckCount(count, MinFaceBits, "face count");
    PRCRM_CompressedShell shell;
    shell.first_face = static_cast<std::uint32_t>(myBody.faces.size());
    shell.face_count = count;
    std::vector<PRCRM_CompressedFace> stream;
    stream.reserve(count);
    myShellImplicitCurves.clear();
    std::uint32_t isoFaces = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
      myFaceIndex = static_cast<std::int32_t>(i);
      stream.push_back(ReadFace());
      stream.back().stream_index = i;
      isoFaces += PRCRM_IsIsoFaceCode(stream.back().code) ? 1 : 0;
    }
    std::vector<bool> isoFlags(count);
    std::uint32_t flagged = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
      isoFlags[i] = PRCRM_ReadBoolean(myView);
      flagged += isoFlags[i] ? 1 : 0;
    }
    // The reordering draws iso and analytic faces from two lists as the flags say. Equal counts
    // make sure that both lists are used up exactly and neither is overrun.
    if (flagged != isoFaces) {
      Fail("the iso flags of a shell name " + std::to_string(flagged) + " iso faces but " + std::to_string(isoFaces) +
           " of its " + std::to_string(count) + " faces are iso faces");
    }
    std::vector<std::uint32_t> isoOrder;
    std::vector<std::uint32_t> analyticOrder;
    for (std::uint32_t i = 0; i < count; ++i) {
      (PRCRM_IsIsoFaceCode(stream[i].code) ? isoOrder : analyticOrder).push_back(i);
    }
    std::vector<std::int32_t> position(count);
    std::size_t nextIso = 0;
    std::size_t nextAnalytic = 0;
    myBody.faces.reserve(myBody.faces.size() + count);
    // If the stream holds iso face A and analytic faces B and C, flags 0, 1, 0 put them into the
    // body as B, A, C. `position` then maps stream places 0, 1, 2 to the shell's first face plus
    // 1, 0 and 2.
    for (std::uint32_t i = 0; i < count; ++i) {
      const std::uint32_t from = isoFlags[i] ? isoOrder[nextIso++] : analyticOrder[nextAnalytic++];
      position[from] = static_cast<std::int32_t>(myBody.faces.size());
      myBody.faces.push_back(std::move(stream[from]));
    }
    // Turns the stream positions left by AddImplicitCurve into indices of the body's faces. Each
    // listed curve must pass here exactly once, since a second pass would take a body index for a
    // stream position.
    for (std::int32_t curve : myShellImplicitCurves) {
      PRCRM_CompressedCurve& c = myBody.curves[curve];
      c.face = position[c.face];
    }
    return shell;
  }

  PRCRM_BitView& myView;
  PRCRM_ParserContext& myContext;
  PRCRM_CompressedBrep& myBody;
  const bool myWire;
  double myQuantum;
  bool myInIsoFace = false;
  bool myFaceBroken = false;
  // Number of composite curves whose parts are being read around the current one.
  int myCurveDepth = 0;
  std::int32_t myFaceIndex = 0;
  // The four caches hold indices into the body's vertices or curves. A position in them is the
  // number that references use, so entries may only be appended during a read.
  std::vector<std::int32_t> myIsoVertices;
  std::vector<std::int32_t> myAnalyticVertices;
  std::vector<std::int32_t> myIsoCurves;
  std::vector<std::int32_t> myAnalyticCurves;
  // Implicit curves of the current shell whose `face` is still a stream position; emptied when the
  // next shell starts.
  std::vector<std::int32_t> myShellImplicitCurves;
};

} // namespace

void PRCRM_ReadCompressedBrep(PRCRM_BitView& view, PRCRM_ParserContext& context, PRCSchema_Handle& base,
                              PRCRM_CompressedBrep& body, PRCSchema_HandleList& face_bases)
{
  Reader(view, context, body, false).ReadBody(base, face_bases);
}

// Appends the curve to `body.curves` and returns its index there; the parts of a composite curve
// are appended before it. The caches last for this call only, so references inside the curve reach
// only curves read in the same call.
std::int32_t PRCRM_ReadCompressedWireCurve(PRCRM_BitView& view, PRCRM_ParserContext& context,
                                           PRCRM_CompressedBrep& body)
{
  return Reader(view, context, body, true).ReadWireCurve();
}

} // namespace quarn::internal
