// Rebuilding the points, triangles and normals of a compressed tessellation: the writer's traversal
// replayed over the fields.

#include <PRCRM_CompressedTessellation.hxx>

#include <PRCBase_Exception.hxx>
#include <PRCRM_CompressedTessellationArithmetic.hxx>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

// Every expression below keeps the writer's operation order; the build compiles this file with
// -ffp-contract=off and never with fast-math (see PRC/CMakeLists.txt; the arithmetic's header refuses
// fast-math and extended precision).

namespace quarn::internal {

namespace {

[[noreturn]] void FailRebuild(const char* what, std::uint64_t triangle)
{
  throw PRCBase_Exception("PRC compressed tessellation: " + std::string(what) + " at triangle " +
                          std::to_string(triangle));
}

// An edge of a known triangle through which the traversal will enter the neighbour, with that
// triangle's third corner. Its frame is computed when it is used: points never move once decoded, so
// that gives the frame it had when it was pushed, and gates passed over as stale cost nothing.
struct Gate {
  std::uint32_t a, b, far;
};

struct Frame {
  V3 o, x, y, z;
};

inline std::uint64_t EdgeKey(std::uint32_t a, std::uint32_t b)
{
  return a < b ? (static_cast<std::uint64_t>(a) << 32) | b : (static_cast<std::uint64_t>(b) << 32) | a;
}

// Unordered point pairs, open addressing; all-ones marks an empty slot (no edge joins a point to itself
// at index 2^32 - 1).
class EdgeSet
{
public:
  bool Contains(std::uint64_t key) const
  {
    if (mySlots.empty()) {
      return false;
    }
    for (std::size_t i = Hash(key) & myMask;; i = (i + 1) & myMask) {
      if (mySlots[i] == key) {
        return true;
      }
      if (mySlots[i] == Empty) {
        return false;
      }
    }
  }
  // Room for `count` edges without growing; called on an empty set.
  void Reserve(std::size_t count)
  {
    std::size_t size = 64;
    while (size < 2 * count) {
      size *= 2;
    }
    mySlots.assign(size, Empty);
    myMask = size - 1;
    mySize = 0;
  }
  void Insert(std::uint64_t key)
  {
    if ((mySize + 1) * 2 > mySlots.size()) {
      Grow();
    }
    for (std::size_t i = Hash(key) & myMask;; i = (i + 1) & myMask) {
      if (mySlots[i] == key) {
        return;
      }
      if (mySlots[i] == Empty) {
        mySlots[i] = key;
        ++mySize;
        return;
      }
    }
  }

private:
  static constexpr std::uint64_t Empty = ~std::uint64_t(0);
  static std::size_t Hash(std::uint64_t key)
  {
    key ^= key >> 29;
    key *= 0xbf58476d1ce4e5b9ull;
    key ^= key >> 32;
    return static_cast<std::size_t>(key);
  }
  void Grow()
  {
    Base_Vector<std::uint64_t> old;
    old.swap(mySlots);
    mySlots.assign(old.empty() ? 64 : old.size() * 2, Empty);
    myMask = mySlots.size() - 1;
    mySize = 0;
    for (const std::uint64_t key : old) {
      if (key != Empty) {
        Insert(key);
      }
    }
  }
  Base_Vector<std::uint64_t> mySlots;
  std::size_t myMask = 0;
  std::size_t mySize = 0;
};

// The writer's Taylor cosine and sine: beyond pi/4 each is the other of pi/2 - x, which is then at most
// pi/4 (pi/2 is twice pi/4 to the bit, and rounding keeps the order), so one fold is all there is.
inline double CosineTerms(double x)
{
  return 1 - x * x / 2 + x * x * x * x / 24 - x * x * x * x * x * x / 720;
}
inline double SineTerms(double x)
{
  return x - x * x * x / 6 + x * x * x * x * x / 120 - x * x * x * x * x * x * x / 5040;
}
inline double TaylorCosine(double x)
{
  return x > Pi / 4 ? SineTerms(Pi / 2 - x) : CosineTerms(x);
}
inline double TaylorSine(double x)
{
  return x > Pi / 4 ? CosineTerms(Pi / 2 - x) : SineTerms(x);
}

// The texture block over the rebuilt triangles. Its bits take the textured triangles in traversal
// order and each one's corners in treatment order (before the keep flag turns it over): a 0 bit creates
// the next coordinate (the next two parameters, times the tolerance when it is not 0) at the corner's
// point, a 1 bit takes the coordinate the next reference names among those created at that point
// before, the first one for 0. The counts must agree exactly: every bit, reference and parameter is
// used. `keeps` holds each triangle's keep flag. Returns why the block cannot be used, empty when it can.
std::string DecodeTexture(const PRCRM_CompressedTessellationFields& f, const Base_Vector<std::uint8_t>& keeps,
                          PRCRM_CompressedMesh& mesh)
{
  const std::size_t triangles = mesh.triangles.size() / 3;
  const auto textured = [&](std::size_t k) {
    if (f.all_faces_have_texture) {
      return true;
    }
    const auto face = static_cast<std::size_t>(f.triangle_face_array[k]);
    return face < f.face_has_texture.size() && f.face_has_texture[face] != 0;
  };
  std::uint64_t corners = 0;
  for (std::size_t k = 0; k < triangles; ++k) {
    corners += textured(k) ? 3 : 0;
  }
  const std::uint64_t bits = static_cast<std::uint64_t>(f.texture_data.size()) * 8;
  if (bits < corners || f.texture_data_last_bits != corners % 32) {
    return "its texture block holds " + std::to_string(f.texture_data.size() / 4) + " words, " +
           std::to_string(f.texture_data_last_bits) + " bits used in the last, for " + std::to_string(corners) +
           " textured corners";
  }
  const std::size_t points = mesh.points.size() / 3;
  // Coordinates created at each point: the first, and the list of all when there are several.
  Base_Vector<std::int32_t> first(points, -1);
  Base_Vector<std::int32_t> several(points, -1);
  Base_Vector<Base_Vector<std::int32_t>> lists;
  const double tolerance = f.texture_parameter_tolerance;
  std::size_t parameter = 0;
  std::size_t reference = 0;
  std::uint64_t bit = 0;
  mesh.texture_coordinates.reserve(std::min<std::size_t>(f.texture_parameters.size(), std::size_t(1) << 23));
  mesh.corner_texture_coordinates.assign(triangles * 3, -1);
  for (std::size_t k = 0; k < triangles; ++k) {
    if (!textured(k)) {
      continue;
    }
    // Treatment order from the emitted one: a triangle not kept had its last two corners traded.
    std::int32_t* const emitted = mesh.corner_texture_coordinates.data() + 3 * k;
    const std::int32_t* const point = mesh.triangles.data() + 3 * k;
    const int order[3] = {0, keeps[k] ? 1 : 2, keeps[k] ? 2 : 1};
    for (const int c : order) {
      const auto p = static_cast<std::size_t>(point[c]);
      const bool referenced = ((f.texture_data[bit >> 3] >> (bit & 7)) & 1) != 0;
      ++bit;
      if (referenced) {
        if (reference == f.texture_reference_array.size()) {
          return "its texture block has fewer references than corners that take one";
        }
        const std::uint32_t r = f.texture_reference_array[reference++];
        const std::size_t made = first[p] < 0     ? 0
                                 : several[p] < 0 ? 1
                                                  : lists[static_cast<std::size_t>(several[p])].size();
        if (r >= made) {
          return "a texture reference names coordinate " + std::to_string(r) + " of a point that holds " +
                 std::to_string(made);
        }
        emitted[c] = r == 0 ? first[p] : lists[static_cast<std::size_t>(several[p])][r];
        continue;
      }
      if (f.texture_parameters.size() - parameter < 2) {
        return "its texture block has fewer parameters than corners that take a pair";
      }
      double u = f.texture_parameters[parameter];
      double v = f.texture_parameters[parameter + 1];
      parameter += 2;
      if (tolerance != 0) {
        u = u * tolerance;
        v = v * tolerance;
      }
      if (!std::isfinite(u) || !std::isfinite(v)) {
        return "a texture coordinate is not a finite number";
      }
      const auto index = static_cast<std::int32_t>(mesh.texture_coordinates.size() / 2);
      mesh.texture_coordinates.push_back(u);
      mesh.texture_coordinates.push_back(v);
      if (first[p] < 0) {
        first[p] = index;
      } else {
        if (several[p] < 0) {
          several[p] = static_cast<std::int32_t>(lists.size());
          lists.emplace_back(1, first[p]);
        }
        lists[static_cast<std::size_t>(several[p])].push_back(index);
      }
      emitted[c] = index;
    }
  }
  if (parameter != f.texture_parameters.size() || reference != f.texture_reference_array.size()) {
    return "its texture block leaves " + std::to_string(f.texture_parameters.size() - parameter) + " parameters and " +
           std::to_string(f.texture_reference_array.size() - reference) + " references unused";
  }
  if (mesh.texture_coordinates.empty()) {
    Base_Vector<std::int32_t>().swap(mesh.corner_texture_coordinates); // no textured triangle
  }
  return std::string();
}

class Rebuilder
{
public:
  Rebuilder(const PRCRM_CompressedTessellationFields& f, PRCRM_CompressedMesh& m)
      : myF(f), myMesh(m), myRoots(f.TriangleCount())
  {
  }

  void Run();

private:
  V3 Point(std::uint32_t i) const
  {
    const double* p = myMesh.points.data() + 3 * static_cast<std::size_t>(i);
    return {p[0], p[1], p[2]};
  }
  std::uint32_t Append(const V3& p)
  {
    myMesh.points.push_back(p.x);
    myMesh.points.push_back(p.y);
    myMesh.points.push_back(p.z);
    return myPointCount++;
  }
  // E(pc), the next encoded point scaled by the tolerance.
  V3 Encoded()
  {
    if (myPc >= myP) {
      FailRebuild("no encoded point left", myK);
    }
    const std::int32_t* e = myF.point_array.data() + 3 * static_cast<std::size_t>(myPc++);
    const double tol = myF.tolerance;
    return {e[0] * tol, e[1] * tol, e[2] * tol};
  }
  const std::int32_t* EncodedTriple()
  {
    if (myPc >= myP) {
      FailRebuild("no encoded point left", myK);
    }
    return myF.point_array.data() + 3 * static_cast<std::size_t>(myPc++);
  }
  bool Flag()
  {
    if (myBc >= myF.points_is_reference_array.size()) {
      FailRebuild("no point reference flag left", myK);
    }
    return myF.points_is_reference_array[myBc++] != 0;
  }
  std::uint32_t Reference()
  {
    if (myRc >= myF.point_reference_array.size()) {
      FailRebuild("no point reference left", myK);
    }
    const std::int32_t r = myF.point_reference_array[myRc++];
    if (r < 0 || static_cast<std::uint32_t>(r) >= myPointCount) {
      FailRebuild("point reference names a point not decoded yet", myK);
    }
    return static_cast<std::uint32_t>(r);
  }
  bool NormalBit()
  {
    if (myNb >= myF.normal_binary_data.size()) {
      FailRebuild("no normal bit left", myK);
    }
    return myF.normal_binary_data[myNb++] != 0;
  }
  double Angle()
  {
    if (myNa >= myF.normal_angle_array.size()) {
      FailRebuild("no normal angle left", myK);
    }
    return (myF.normal_angle_array[myNa++] * (Pi / 2)) / myAngleDivisor;
  }

  void StartTriangle();
  void RestartTriangle();
  void GrowTriangle(const Gate& gate);
  Frame MakeFrame(const Gate& gate);
  void Emit();
  bool KeepFromNormals(std::int32_t normals[3]);
  std::int32_t CornerNormal(std::uint32_t v, const V3 p[3]);
  std::int32_t NewNormal(const V3 p[3], bool rev, bool xrev, bool yrev);
  std::int32_t AddNormal(const V3& n)
  {
    myMesh.normals.push_back(n.x);
    myMesh.normals.push_back(n.y);
    myMesh.normals.push_back(n.z);
    return myNormalCount++;
  }

  const PRCRM_CompressedTessellationFields& myF;
  PRCRM_CompressedMesh& myMesh;
  std::uint32_t myP = 0;
  std::uint32_t myT = 0;
  std::uint32_t myPointCount = 0;
  std::int32_t myNormalCount = 0;
  std::uint32_t myPc = 0;
  std::size_t myRc = 0;
  std::size_t myBc = 3;
  std::size_t myNb = 0;
  std::size_t myNa = 0;
  double myAngleDivisor = 1;
  std::uint32_t myK = 0;     // index of the current triangle
  bool myRecordKeep = false; // the texture block needs each triangle's treatment order
  Base_Vector<std::uint8_t> myKeeps;
  std::uint32_t myCur[3] = {0, 0, 0};
  bool myKeep = false;
  Base_Vector<Gate> myStack;
  EdgeSet myClosed;
  // Encoded normals: per point -1 (not met), a normal index, or -2 - list for several normals.
  Base_Vector<std::int32_t> myPointNormal;
  // The lists of points with several normals, in one pool: a list that outgrows its room moves to the
  // end with twice as much.
  struct NormalList {
    std::size_t offset, size, room;
  };
  Base_Vector<NormalList> myLists;
  Base_Vector<std::int32_t> myListPool;
  Base_Vector<std::int32_t> myFaceNormal;
  RootCache myRoots;
};

void Rebuilder::Run()
{
  myP = static_cast<std::uint32_t>(myF.point_array.size() / 3);
  myT = myF.TriangleCount();
  if (myT == 0 || myP == 0) {
    return;
  }
  if (myF.edge_status_array.size() < myT - 1) {
    FailRebuild("edge_status_array shorter than the triangles", 0);
  }
  if (myF.must_recalculate_normals) {
    if (myF.normal_is_reversed.size() < myT) {
      FailRebuild("normal_is_reversed shorter than the triangles", 0);
    }
  } else {
    const int b = myF.normal_angle_number_of_bits;
    if (!myF.normal_angle_array.empty() && (b == 0 || b > 16)) {
      FailRebuild("normal_angle_number_of_bits out of range for the angles", 0);
    }
    myAngleDivisor = static_cast<double>((1u << (b > 0 && b <= 16 ? b : 1)) - 1u);
    myFaceNormal.assign(myF.face_count, -1);
  }
  // Sized up front only as far as a real mesh goes: counts that a one-symbol array can make large
  // without data grow with the traversal instead, which fails early on such data.
  constexpr std::size_t ReserveLimit = std::size_t(1) << 22;
  myMesh.points.reserve(std::min<std::size_t>(static_cast<std::size_t>(myP) * 3, ReserveLimit));
  myMesh.triangles.reserve(std::min<std::size_t>(static_cast<std::size_t>(myT) * 3, ReserveLimit));
  myMesh.corner_normals.reserve(std::min<std::size_t>(static_cast<std::size_t>(myT) * 3, ReserveLimit));
  if (!myF.must_recalculate_normals) {
    myPointNormal.assign(myP, -1);
  }
  // About one closed edge a triangle, and a stack far shallower than the mesh.
  myClosed.Reserve(std::min<std::size_t>(myT, std::size_t(1) << 20));
  myStack.reserve(std::min<std::size_t>(myT, 1024));
  myRecordKeep = !myF.no_texture;
  if (myRecordKeep) {
    myKeeps.reserve(std::min<std::size_t>(myT, ReserveLimit));
  }

  StartTriangle();
  Emit();
  myK = 1;
  while (myK < myT) {
    const std::uint32_t t0 = myCur[0], t1 = myCur[1], t2 = myCur[2];
    std::uint32_t la = t0, lb = t2, lf = t1; // left edge and its far corner
    std::uint32_t ra = t1, rb = t2, rf = t0; // right edge
    if (myKeep) {
      std::swap(la, ra);
      std::swap(lb, rb);
      std::swap(lf, rf);
    }
    const std::uint8_t status = myF.edge_status_array[myK - 1] & 3;
    const bool rightOpen = (status & 1) != 0;
    const bool leftOpen = (status & 2) != 0;
    const int open = int(rightOpen) + int(leftOpen);
    if (open < 2) {
      if (!rightOpen) {
        myClosed.Insert(EdgeKey(ra, rb));
      }
      if (!leftOpen) {
        myClosed.Insert(EdgeKey(la, lb));
      }
    }
    if (rightOpen) {
      myStack.push_back(Gate{std::min(ra, rb), std::max(ra, rb), rf});
    }
    if (leftOpen) {
      myStack.push_back(Gate{std::min(la, lb), std::max(la, lb), lf});
    }
    bool restart = myStack.empty();
    if (!restart) {
      Gate gate = myStack.back();
      myStack.pop_back();
      if (open == 0) {
        while (myClosed.Contains(EdgeKey(gate.a, gate.b))) {
          if (myStack.empty()) {
            restart = true;
            break;
          }
          gate = myStack.back();
          myStack.pop_back();
        }
      }
      if (!restart) {
        GrowTriangle(gate);
      }
    }
    if (restart) {
      RestartTriangle();
    }
    Emit();
    ++myK;
  }
  myMesh.unused_points = myP - myPc;
  myMesh.unused_references = myF.point_reference_array.size() - myRc;
  myMesh.unused_reference_flags =
      myF.points_is_reference_array.size() > myBc ? myF.points_is_reference_array.size() - myBc : 0;
  if (!myF.must_recalculate_normals) {
    myMesh.unused_normal_bits = myF.normal_binary_data.size() - myNb;
    myMesh.unused_normal_angles = myF.normal_angle_array.size() - myNa;
  }
  if (myRecordKeep) {
    myMesh.texture_problem = DecodeTexture(myF, myKeeps, myMesh);
    if (!myMesh.texture_problem.empty()) {
      Base_Vector<double>().swap(myMesh.texture_coordinates);
      Base_Vector<std::int32_t>().swap(myMesh.corner_texture_coordinates);
    }
  }
}

void Rebuilder::StartTriangle()
{
  const V3 o{static_cast<double>(myF.origin[0]), static_cast<double>(myF.origin[1]),
             static_cast<double>(myF.origin[2])};
  const V3 v0 = Encoded() + o;
  const V3 v1 = Encoded() + v0;
  const V3 v2 = Encoded() + Mid(v0, v1);
  myCur[0] = Append(v0);
  myCur[1] = Append(v1);
  myCur[2] = Append(v2);
}

void Rebuilder::RestartTriangle()
{
  const V3 o{static_cast<double>(myF.origin[0]), static_cast<double>(myF.origin[1]),
             static_cast<double>(myF.origin[2])};
  const bool f0 = Flag();
  const bool f1 = Flag();
  const bool f2 = Flag();
  // A new corner 0 is placed from the origin, corner 1 from corner 0, corner 2 from the middle of the
  // first two, whether those are new or referenced.
  const std::uint32_t c0 = f0 ? Reference() : Append(Encoded() + o);
  const std::uint32_t c1 = f1 ? Reference() : Append(Encoded() + Point(c0));
  const std::uint32_t c2 = f2 ? Reference() : Append(Encoded() + Mid(Point(c0), Point(c1)));
  myCur[0] = c0;
  myCur[1] = c1;
  myCur[2] = c2;
  if (myCur[0] > myCur[1]) {
    std::swap(myCur[0], myCur[1]);
  }
}

Frame Rebuilder::MakeFrame(const Gate& gate)
{
  Frame g;
  const V3 pa = Point(gate.a);
  const V3 pb = Point(gate.b);
  const V3 pf = Point(gate.far);
  g.o = Mid(pa, pb);
  if (!Unit(myRoots, pa - pb, g.x)) {
    FailRebuild("edge whose two ends coincide", myK);
  }
  if (!Unit(myRoots, Cross(pf - g.o, g.x), g.z) || !Unit(myRoots, Cross(g.z, g.x), g.y)) {
    // The far corner is on the edge's line: any plane through the edge will do, as the writer chose it.
    V3 x1;
    if (!Unit(myRoots, g.x, x1) ||
        (!Unit(myRoots, Cross(x1, V3{0, 1, 0}), g.z) && !Unit(myRoots, Cross(x1, V3{1, 0, 0}), g.z)) ||
        !Unit(myRoots, Cross(g.z, g.x), g.y)) {
      FailRebuild("no frame for a degenerate edge", myK);
    }
  }
  if (Dot(g.y, g.o - pf) > 0) {
    g.y = -g.y;
    g.z = -g.z;
  }
  return g;
}

void Rebuilder::GrowTriangle(const Gate& gate)
{
  std::uint32_t apex;
  if (Flag()) {
    apex = Reference();
  } else {
    // Only a new apex needs the frame.
    const Frame g = MakeFrame(gate);
    const std::int32_t* e = EncodedTriple();
    const double tol = myF.tolerance;
    const double a = e[0] * tol;
    const double b = e[1] * tol;
    const double c = e[2] * tol;
    apex = Append(V3{g.o.x + a * g.x.x + b * g.y.x + c * g.z.x, g.o.y + a * g.x.y + b * g.y.y + c * g.z.y,
                     g.o.z + a * g.x.z + b * g.y.z + c * g.z.z});
  }
  myCur[0] = gate.a;
  myCur[1] = gate.b;
  myCur[2] = apex;
}

void Rebuilder::Emit()
{
  std::int32_t normals[3] = {-1, -1, -1};
  if (myF.must_recalculate_normals) {
    myKeep = myF.normal_is_reversed[myK] != 0;
  } else {
    myKeep = KeepFromNormals(normals);
  }
  if (myRecordKeep) {
    myKeeps.push_back(myKeep ? 1 : 0);
  }
  const std::uint32_t t0 = myCur[0];
  const std::uint32_t t1 = myKeep ? myCur[1] : myCur[2];
  const std::uint32_t t2 = myKeep ? myCur[2] : myCur[1];
  myMesh.triangles.push_back(static_cast<std::int32_t>(t0));
  myMesh.triangles.push_back(static_cast<std::int32_t>(t1));
  myMesh.triangles.push_back(static_cast<std::int32_t>(t2));
  if (myF.must_recalculate_normals) {
    // Flat: the normal of the emitted winding (crease-angle smoothing is left to the renderer).
    // These are not the writer's: plain double precision, as a renderer would compute them.
    const V3 c = Cross(Point(t1) - Point(t0), Point(t2) - Point(t0));
    const double l = std::sqrt(Dot(c, c));
    V3 n{0, 0, 1};
    if (l > 0 && std::isfinite(l)) {
      n = {c.x / l, c.y / l, c.z / l};
    }
    const std::int32_t index = AddNormal(n);
    myMesh.corner_normals.insert(myMesh.corner_normals.end(), {index, index, index});
  } else {
    const std::int32_t n1 = myKeep ? normals[1] : normals[2];
    const std::int32_t n2 = myKeep ? normals[2] : normals[1];
    myMesh.corner_normals.push_back(normals[0]);
    myMesh.corner_normals.push_back(n1);
    myMesh.corner_normals.push_back(n2);
  }
}

bool Rebuilder::KeepFromNormals(std::int32_t normals[3])
{
  const V3 p[3] = {Point(myCur[0]), Point(myCur[1]), Point(myCur[2])};
  const std::int32_t face = myF.triangle_face_array[myK];
  std::int32_t n;
  if (myF.is_face_planar.size() > static_cast<std::size_t>(face) && myF.is_face_planar[face] != 0) {
    if (myFaceNormal[face] < 0) {
      myFaceNormal[face] = CornerNormal(myCur[0], p);
    }
    n = myFaceNormal[face];
    normals[0] = normals[1] = normals[2] = n;
  } else {
    normals[0] = CornerNormal(myCur[0], p);
    normals[1] = CornerNormal(myCur[1], p);
    normals[2] = CornerNormal(myCur[2], p);
    n = normals[0];
  }
  const double* nv = myMesh.normals.data() + 3 * static_cast<std::size_t>(n);
  const V3 g = Cross(p[2] - Mid(p[0], p[1]), p[1] - p[0]);
  return Dot(g, V3{nv[0], nv[1], nv[2]}) < 0;
}

std::int32_t Rebuilder::CornerNormal(std::uint32_t v, const V3 p[3])
{
  if (v >= myPointNormal.size()) {
    myPointNormal.resize(static_cast<std::size_t>(v) + 1, -1);
  }
  const std::int32_t state = myPointNormal[v];
  if (state == -1) {
    const bool multiple = NormalBit();
    const bool rev = NormalBit();
    const bool xrev = NormalBit();
    const bool yrev = NormalBit();
    const std::int32_t n = NewNormal(p, rev, xrev, yrev);
    if (multiple) {
      myLists.push_back(NormalList{myListPool.size(), 1, 4});
      myListPool.resize(myListPool.size() + 4);
      myListPool[myLists.back().offset] = n;
      myPointNormal[v] = -2 - static_cast<std::int32_t>(myLists.size() - 1);
    } else {
      myPointNormal[v] = n;
    }
    return n;
  }
  if (state >= 0) {
    return state;
  }
  const auto listIndex = static_cast<std::size_t>(-2 - state);
  const NormalList list = myLists[listIndex];
  const std::int32_t* const normals = myListPool.data() + list.offset;
  if (NormalBit()) {
    std::uint32_t g = 1;
    while ((std::uint64_t(1) << (g - 1)) < list.size - 1) {
      ++g;
    }
    std::uint64_t r = 0;
    for (std::uint32_t i = 0; i < g; ++i) {
      r |= std::uint64_t(NormalBit()) << i;
    }
    return r < list.size ? normals[list.size - 1 - static_cast<std::size_t>(r)] : normals[0];
  }
  const bool rev = NormalBit();
  const bool xrev = NormalBit();
  const bool yrev = NormalBit();
  const std::int32_t n = NewNormal(p, rev, xrev, yrev);
  NormalList& grown = myLists[listIndex];
  if (grown.size == grown.room) {
    const std::size_t offset = myListPool.size();
    myListPool.resize(offset + 2 * grown.room);
    std::copy_n(myListPool.begin() + static_cast<std::ptrdiff_t>(grown.offset), grown.size,
                myListPool.begin() + static_cast<std::ptrdiff_t>(offset));
    grown.offset = offset;
    grown.room *= 2;
  }
  myListPool[grown.offset + grown.size++] = n;
  return n;
}

// The gaps between pi/2 and the angles of pairs of unit vectors (their dot products given), compared as
// the writer compares them: |acos(d) - pi/2|, or pi/2 itself for |d| within 1e-12 of 1. That gap is
// asin(|d|), which grows at least as fast as |d|, and acos is correctly rounded, so the computed gaps lie
// within 1e-15 of it: dot products whose magnitudes differ by more than 1e-14 order the computed gaps as
// they order themselves, and acos is taken only for closer ones.
class AngleGaps
{
public:
  AngleGaps(double d0, double d1, double d2) : myDot{d0, d1, d2} {}

  // gap(i) < gap(j), as the computed gaps compare.
  bool Less(int i, int j)
  {
    if (Whole(i)) {
      return false; // pi/2 is the largest gap
    }
    if (Whole(j)) {
      return true; // the others are at least 1e-6 below pi/2
    }
    const double ai = std::fabs(myDot[i]);
    const double aj = std::fabs(myDot[j]);
    if (aj - ai > Margin) {
      return true;
    }
    if (ai - aj > Margin) {
      return false;
    }
    return Gap(i) < Gap(j);
  }

private:
  static constexpr double Margin = 1e-14;
  bool Whole(int i) const { return myDot[i] > 1 - 1e-12 || myDot[i] < -1 + 1e-12; }
  double Gap(int i)
  {
    if (!myKnown[i]) {
      myGap[i] = std::fabs(std::acos(myDot[i]) - Pi / 2);
      myKnown[i] = true;
    }
    return myGap[i];
  }
  double myDot[3];
  double myGap[3] = {0, 0, 0};
  bool myKnown[3] = {false, false, false};
};

std::int32_t Rebuilder::NewNormal(const V3 p[3], bool rev, bool xrev, bool yrev)
{
  const double theta = Angle();
  const double phi = Angle();
  const V3 edges[3] = {p[1] - p[0], p[2] - p[0], p[2] - p[1]};
  V3 e[3];
  bool ok = Units3(myRoots, edges, e);
  const V3 &e1 = e[0], &e2 = e[1], &e3 = e[2];
  V3 x{0, 0, 0}, z{0, 0, 0}, y{0, 0, 0}, n{0, 0, 0};
  // The angle tests normalise the edges once more. unit(-v) is -unit(v) to the bit (same squares, same
  // root, negated quotients), so three units serve the six operands.
  V3 a[3];
  ok = ok && Units3(myRoots, e, a);
  if (ok) {
    AngleGaps gaps(Dot(a[0], a[1]), Dot(a[2], -a[0]), Dot(-a[1], -a[2]));
    if (gaps.Less(0, 1) && gaps.Less(0, 2)) {
      x = e1;
      z = Cross(e1, e2);
    } else if (gaps.Less(1, 2)) {
      x = e3;
      z = Cross(-e3, e1);
    } else {
      x = -e2;
      z = Cross(e2, e3);
    }
  }
  if (ok) {
    V3 zu, xu;
    if (Unit(myRoots, z, zu)) {
      z = zu;
    } else if (Unit(myRoots, x, xu) &&
               (Unit(myRoots, Cross(xu, V3{0, 1, 0}), zu) || Unit(myRoots, Cross(xu, V3{0, 0, 1}), zu))) {
      z = zu;
    } else {
      ok = false;
    }
  }
  if (ok) {
    if (rev) {
      z = -z;
    }
    ok = Unit(myRoots, Cross(z, x), y);
  }
  if (ok) {
    if (xrev) {
      x = -x;
    }
    if (yrev) {
      y = -y;
    }
    const double ct = TaylorCosine(theta);
    const double st = TaylorSine(theta);
    const double cp = TaylorCosine(phi);
    const double sp = TaylorSine(phi);
    const double a = ct * cp;
    const double b = st * cp;
    const V3 v{a * x.x + b * y.x + sp * z.x, a * x.y + b * y.y + sp * z.y, a * x.z + b * y.z + sp * z.z};
    if (!Unit(myRoots, v, n)) {
      n = {0, 0, 0};
    }
  }
  return AddNormal(n);
}

} // namespace

double PRCRM_CompressedTessellationDecoder::Length(double x, double y, double z)
{
  float s32;
  std::uint32_t bits;
  return SinglePrecisionSquare(x, y, z, s32, bits) ? NewtonRoot(s32, bits) : -1;
}

double PRCRM_CompressedTessellationDecoder::Cosine(double x)
{
  return TaylorCosine(x);
}

double PRCRM_CompressedTessellationDecoder::Sine(double x)
{
  return TaylorSine(x);
}

void PRCRM_CompressedTessellationDecoder::Rebuild(const PRCRM_CompressedTessellationFields& fields,
                                                  PRCRM_CompressedMesh& mesh)
{
  mesh = PRCRM_CompressedMesh();
  Rebuilder(fields, mesh).Run();
}

} // namespace quarn::internal
