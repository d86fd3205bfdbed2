#include <PRCModelG_TriangleDecoder.hxx>

#include <PRCSchema_TESS_3D.hxx>
#include <PRCSchema_TESS_Face.hxx>

#include <algorithm>
#include <limits>

namespace quarn::internal {

namespace {

using Face = PRCSchema_TESS_Face;

constexpr std::uint32_t kDecodableKinds = Face::KindTriangles | Face::KindFans | Face::KindStrips |
                                          Face::KindTrianglesTextured | Face::KindFansTextured |
                                          Face::KindStripsTextured;

struct Vertex {
  std::int32_t point = -1;  // -1: past the points
  std::int64_t color = -1;  // -1: none
  std::int32_t normal = -1; // -1: none or past the normals
};

// A normal entry as a normal number, or -1 past the normals.
std::int32_t NormalOf(std::uint64_t entry, std::size_t normalLimit)
{
  const std::uint64_t normal = entry / 3;
  return normal < normalLimit ? static_cast<std::int32_t>(normal) : -1;
}

// The number of whole normals a tessellation stores when its vertices carry normal entries; 0 when they
// carry none.
std::size_t NormalLimit(const PRCSchema_TESS_3D& tessellation)
{
  if (tessellation.must_recalculate_normals) {
    return 0;
  }
  return std::min<std::size_t>(tessellation.normal_coordinates.size() / 3, std::numeric_limits<std::int32_t>::max());
}

class Output
{
public:
  Output(PRCModelG_DecodedTriangles& result, bool withNormals) : myResult(result), myWithNormals(withNormals) {}

  void Triangle(const Vertex& a, const Vertex& b, const Vertex& c)
  {
    if (a.point < 0 || b.point < 0 || c.point < 0) {
      ++myResult.dropped_triangles;
      return;
    }
    const bool colored = a.color >= 0 || b.color >= 0 || c.color >= 0;
    if (colored && myResult.corner_colors.size() < myResult.indices.size()) {
      // The corners kept before the first coloured one have none.
      myResult.corner_colors.resize(myResult.indices.size(), -1);
    }
    for (const Vertex* v : {&a, &b, &c}) {
      myResult.indices.push_back(v->point);
      if (colored || !myResult.corner_colors.empty()) {
        myResult.corner_colors.push_back(v->color);
      }
      if (myWithNormals) {
        myResult.corner_normals.push_back(v->normal);
      }
    }
  }

private:
  PRCModelG_DecodedTriangles& myResult;
  bool myWithNormals;
};

// Reads the vertices of one face, in the order of its data.
class FaceReader
{
public:
  FaceReader(const PRCSchema_TESS_3D& tessellation, const Face& face, std::size_t pointLimit)
      : myIndexes(tessellation.triangulated_indexes), myFace(face), myPointLimit(pointLimit),
        myNormalLimit(NormalLimit(tessellation)), myPosition(face.start_triangulated),
        myNormalEntries(tessellation.must_recalculate_normals ? 0 : 1)
  {
  }

  void SetTextured(bool textured) { myTextured = textured; }

  // False when the face's data runs past the index list; the face ends there.
  bool Next(Vertex& vertex)
  {
    const std::uint64_t stride =
        myNormalEntries + (myTextured ? std::uint64_t(myFace.number_of_texture_coordinate_indexes) : 0) + 1;
    if (myPosition > myIndexes.size() || stride > myIndexes.size() - myPosition) {
      myPosition = myIndexes.size() + 1;
      return false;
    }
    const std::uint64_t point = myIndexes[myPosition + stride - 1] / 3;
    vertex.point = point < myPointLimit ? static_cast<std::int32_t>(point) : -1;
    vertex.normal = myNormalEntries != 0 ? NormalOf(myIndexes[myPosition], myNormalLimit) : -1;
    myPosition += stride;
    vertex.color = -1;
    if (myOrdinal < myFace.vertex_colors.size()) {
      PRCSchema_ColorCell cell = myFace.vertex_colors[myOrdinal];
      if (!myFace.is_rgba) {
        cell |= PRCSchema_ColorCell(0xFF) << 24;
      }
      vertex.color = cell;
    }
    ++myOrdinal;
    return true;
  }

private:
  const Base_Vector<std::uint32_t>& myIndexes;
  const Face& myFace;
  std::size_t myPointLimit;
  std::size_t myNormalLimit;
  std::uint64_t myPosition;
  std::uint64_t myNormalEntries;
  bool myTextured = false;
  std::size_t myOrdinal = 0; // vertex number within the face: the position of its colour
};

// Sizes of a face in the order of its kinds; false once they run out.
class SizeReader
{
public:
  explicit SizeReader(const Base_Vector<std::uint32_t>& sizes) : mySizes(sizes) {}
  bool Next(std::uint64_t& size)
  {
    if (myNext >= mySizes.size()) {
      return false;
    }
    size = mySizes[myNext++];
    return true;
  }

private:
  const Base_Vector<std::uint32_t>& mySizes;
  std::size_t myNext = 0;
};

// Every loop below consumes data (a size or at least one index per vertex), so hostile counts end when
// the lists do.
bool DecodeTriangles(FaceReader& reader, SizeReader& sizes, Output& out)
{
  std::uint64_t count = 0;
  if (!sizes.Next(count)) {
    return false;
  }
  for (std::uint64_t i = 0; i < count; ++i) {
    Vertex a, b, c;
    if (!reader.Next(a) || !reader.Next(b) || !reader.Next(c)) {
      return false;
    }
    out.Triangle(a, b, c);
  }
  return true;
}

bool DecodeFansOrStrips(FaceReader& reader, SizeReader& sizes, Output& out, bool strips)
{
  std::uint64_t count = 0;
  if (!sizes.Next(count)) {
    return false;
  }
  for (std::uint64_t i = 0; i < count; ++i) {
    std::uint64_t vertices = 0;
    if (!sizes.Next(vertices)) {
      return false;
    }
    Vertex first, second, next;
    for (std::uint64_t v = 0; v < vertices; ++v) {
      if (!reader.Next(next)) {
        return false;
      }
      if (v == 0) {
        first = next;
      } else if (v == 1) {
        second = next;
      } else if (strips) {
        // Triangle v - 2 of the strip; every second one swaps its first two vertices to keep the
        // orientation of the first.
        if ((v - 2) % 2 == 0) {
          out.Triangle(first, second, next);
        } else {
          out.Triangle(second, first, next);
        }
        first = second;
        second = next;
      } else {
        out.Triangle(first, second, next);
        second = next;
      }
    }
  }
  return true;
}

bool DecodeFace(const PRCSchema_TESS_3D& tessellation, const Face& face, std::size_t pointLimit, Output& out)
{
  FaceReader reader(tessellation, face, pointLimit);
  SizeReader sizes(face.sizes_triangulated);
  for (std::uint32_t kind = 1; kind <= 0x8000; kind <<= 1) {
    if ((face.used_entities_flag & kind) == 0) {
      continue;
    }
    reader.SetTextured(kind >= Face::KindPolyfaceTextured);
    bool complete = false;
    switch (kind) {
    case Face::KindTriangles:
    case Face::KindTrianglesTextured:
      complete = DecodeTriangles(reader, sizes, out);
      break;
    case Face::KindFans:
    case Face::KindFansTextured:
      complete = DecodeFansOrStrips(reader, sizes, out, false);
      break;
    default:
      complete = DecodeFansOrStrips(reader, sizes, out, true);
      break;
    }
    if (!complete) {
      return false;
    }
  }
  return true;
}

// The layout guessed from the first entries: three values alone; two values per vertex, the point
// second; three per vertex, the point third. A branch that would look past the list does not apply.
// With several values per vertex, the first is the normal entry.
void DecodeByFirstEntries(const Base_Vector<std::uint32_t>& I, std::size_t pointLimit, std::size_t normalLimit,
                          Output& out)
{
  const std::size_t n = I.size();
  std::size_t first = 0;
  std::size_t step = 0;
  if (n == 3) {
    first = 0;
    step = 1;
  } else if (n > 5 && I[1] != I[3] && I[3] != I[5]) {
    first = 1;
    step = 2;
  } else if (n > 8 && I[2] != I[5] && I[5] != I[8]) {
    first = 2;
    step = 3;
  } else {
    return;
  }
  Vertex corner[3];
  int held = 0;
  for (std::size_t i = first; i < n; i += step) {
    const std::uint64_t point = I[i] / 3;
    corner[held].point = point < pointLimit ? static_cast<std::int32_t>(point) : -1;
    corner[held].normal = step > 1 ? NormalOf(I[i + 1 - step], normalLimit) : -1;
    if (++held == 3) {
      out.Triangle(corner[0], corner[1], corner[2]);
      held = 0;
    }
  }
}

} // namespace

bool PRCModelG_IsDecodableByFaces(const PRCSchema_TESS_3D& tessellation)
{
  if (tessellation.face_tessellations.empty()) {
    return false;
  }
  for (const PRCSchema_Handle& handle : tessellation.face_tessellations) {
    const auto* face = PRCSchema_As<Face>(handle);
    if (!face || (face->used_entities_flag & ~kDecodableKinds) != 0) {
      return false;
    }
  }
  return true;
}

PRCModelG_DecodedTriangles PRCModelG_DecodeTriangles(const PRCSchema_TESS_3D& tessellation, std::size_t pointCount)
{
  PRCModelG_DecodedTriangles result;
  const std::size_t normalLimit = NormalLimit(tessellation);
  const bool byFaces = PRCModelG_IsDecodableByFaces(tessellation);
  // Guessed layouts carry normal entries only with two or three values per vertex.
  const std::size_t n = tessellation.triangulated_indexes.size();
  Output out(result, normalLimit > 0 && (byFaces || n > 3));
  // The host stores point indices as 32-bit signed numbers.
  const std::size_t pointLimit = pointCount < std::size_t(std::numeric_limits<std::int32_t>::max())
                                     ? pointCount
                                     : std::numeric_limits<std::int32_t>::max();
  if (byFaces) {
    result.by_face_descriptors = true;
    for (const PRCSchema_Handle& handle : tessellation.face_tessellations) {
      if (!DecodeFace(tessellation, *PRCSchema_As<Face>(handle), pointLimit, out)) {
        ++result.truncated_faces;
      }
    }
  } else {
    DecodeByFirstEntries(tessellation.triangulated_indexes, pointLimit, normalLimit, out);
  }
  if (!result.corner_colors.empty()) {
    result.corner_colors.resize(result.indices.size(), -1);
  }
  return result;
}

} // namespace quarn::internal
