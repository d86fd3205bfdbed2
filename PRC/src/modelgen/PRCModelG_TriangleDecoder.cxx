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

constexpr std::int32_t NoTexture = -1;
constexpr std::int32_t BadTexture = -2;

struct Vertex {
  std::int32_t point = -1;          // -1: past the points
  std::int64_t color = -1;          // -1: none
  std::int32_t normal = -1;         // -1: none or past the normals
  std::int32_t texture = NoTexture; // a pair of the texture coordinates, NoTexture or BadTexture
};

// A texture index as a pair number: the index is the position of u, v follows it.
std::int32_t TextureOf(std::uint32_t entry, std::size_t valueCount)
{
  if (entry % 2 != 0 || std::uint64_t(entry) + 1 >= valueCount) {
    return BadTexture;
  }
  return static_cast<std::int32_t>(entry / 2);
}

// A normal entry as a normal number, or -1 past the normals.
std::int32_t NormalOf(std::uint32_t entry, std::size_t normalLimit)
{
  const std::uint32_t normal = entry / 3;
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

// Grows `values` so that `more` values fit without a reallocation: geometrically, so that many small
// faces do not reallocate once each.
template <class T> void MakeRoom(Base_Vector<T>& values, std::size_t more)
{
  if (values.capacity() - values.size() < more) {
    values.reserve(std::max(values.size() + more, 2 * values.capacity()));
  }
}

// Kept corners are gathered in blocks and appended a block at a time, so that no value pays for a check
// of the capacity.
class Output
{
public:
  Output(PRCModelG_DecodedTriangles& result, bool withNormals) : myResult(result), myWithNormals(withNormals) {}

  bool WithNormals() const { return myWithNormals; }

  // Room for `corners` more kept corners.
  void Reserve(std::size_t corners)
  {
    Flush();
    MakeRoom(myResult.indices, corners);
    if (myWithNormals) {
      MakeRoom(myResult.corner_normals, corners);
    }
  }

  void Triangle(const Vertex& a, const Vertex& b, const Vertex& c)
  {
    if (a.point < 0 || b.point < 0 || c.point < 0) {
      ++myResult.dropped_triangles;
      return;
    }
    if (a.texture != NoTexture || b.texture != NoTexture || c.texture != NoTexture) {
      // As with colours: earlier corners without a texture get -1 here, later ones in Finish.
      Flush();
      Base_Vector<std::int32_t>& textures = myResult.corner_textures;
      if (textures.empty()) {
        textures.reserve(myResult.indices.capacity());
      }
      textures.resize(myResult.indices.size(), NoTexture);
      for (const Vertex* v : {&a, &b, &c}) {
        if (v->texture == BadTexture) {
          ++myResult.bad_texture_corners;
        }
        textures.push_back(v->texture == BadTexture ? NoTexture : v->texture);
      }
    }
    if (a.color >= 0 || b.color >= 0 || c.color >= 0) {
      // The corners kept before without a colour of their own get -1: here, or in Finish for those after
      // the last coloured one.
      Flush();
      Base_Vector<std::int64_t>& colors = myResult.corner_colors;
      if (colors.empty()) {
        colors.reserve(myResult.indices.capacity());
      }
      colors.resize(myResult.indices.size(), -1);
      colors.push_back(a.color);
      colors.push_back(b.color);
      colors.push_back(c.color);
    }
    Plain(a.point, b.point, c.point, a.normal, b.normal, c.normal);
  }

  // `count` triangles whose corners have no colour: corners(t, v) gives the points and normals of triangle
  // t as v[0..2] and v[3..5]. The loop over one block keeps its position in a register.
  template <class Corners> void PlainTriangles(std::uint64_t count, const Corners& corners)
  {
    std::uint64_t t = 0;
    while (t < count) {
      std::size_t held = myHeld;
      for (; t < count && held < Block; ++t) {
        std::int32_t v[6];
        corners(t, v);
        if ((v[0] | v[1] | v[2]) < 0) {
          ++myResult.dropped_triangles;
          continue;
        }
        myPoints[held] = v[0];
        myPoints[held + 1] = v[1];
        myPoints[held + 2] = v[2];
        myNormals[held] = v[3];
        myNormals[held + 1] = v[4];
        myNormals[held + 2] = v[5];
        held += 3;
      }
      myHeld = held;
      if (held == Block) {
        Flush();
      }
    }
  }

  // A triangle whose corners have no colour.
  void Plain(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t na, std::int32_t nb, std::int32_t nc)
  {
    if (a < 0 || b < 0 || c < 0) {
      ++myResult.dropped_triangles;
      return;
    }
    myPoints[myHeld] = a;
    myPoints[myHeld + 1] = b;
    myPoints[myHeld + 2] = c;
    myNormals[myHeld] = na;
    myNormals[myHeld + 1] = nb;
    myNormals[myHeld + 2] = nc;
    myHeld += 3;
    if (myHeld == Block) {
      Flush();
    }
  }

  void Finish()
  {
    Flush();
    if (!myResult.corner_colors.empty()) {
      myResult.corner_colors.resize(myResult.indices.size(), -1);
    }
    if (!myResult.corner_textures.empty()) {
      myResult.corner_textures.resize(myResult.indices.size(), NoTexture);
    }
  }

private:
  void Flush()
  {
    myResult.indices.insert(myResult.indices.end(), myPoints, myPoints + myHeld);
    if (myWithNormals) {
      myResult.corner_normals.insert(myResult.corner_normals.end(), myNormals, myNormals + myHeld);
    }
    myHeld = 0;
  }

  static constexpr std::size_t Block = 3 * 256;
  PRCModelG_DecodedTriangles& myResult;
  bool myWithNormals;
  std::size_t myHeld = 0;
  std::int32_t myPoints[Block];
  std::int32_t myNormals[Block];
};

// A point entry as a point number, or -1 past the points.
std::int32_t PointOf(std::uint32_t entry, std::size_t pointLimit)
{
  const std::uint32_t point = entry / 3;
  return point < pointLimit ? static_cast<std::int32_t>(point) : -1;
}

// `count` triangles of uncoloured vertices of `stride` values each from `at`: the point entry last and,
// when `normalEntries`, the normal entry first.
void StridedTriangles(Output& out, const std::uint32_t* at, std::uint64_t count, std::uint64_t stride,
                      bool normalEntries, std::size_t pointLimit, std::size_t normalLimit)
{
  const std::uint64_t point = stride - 1;
  if (normalEntries && out.WithNormals()) {
    out.PlainTriangles(count, [=](std::uint64_t t, std::int32_t* v) {
      const std::uint32_t* triangle = at + 3 * stride * t;
      for (std::uint64_t k = 0; k < 3; ++k) {
        v[k] = PointOf(triangle[k * stride + point], pointLimit);
        v[k + 3] = NormalOf(triangle[k * stride], normalLimit);
      }
    });
  } else {
    out.PlainTriangles(count, [=](std::uint64_t t, std::int32_t* v) {
      const std::uint32_t* triangle = at + 3 * stride * t;
      for (std::uint64_t k = 0; k < 3; ++k) {
        v[k] = PointOf(triangle[k * stride + point], pointLimit);
        v[k + 3] = -1;
      }
    });
  }
}

// Reads the vertices of one face, in the order of its data.
class FaceReader
{
public:
  // `start`: where the face's data starts in the triangle data (see FaceStarts).
  FaceReader(const PRCSchema_TESS_3D& tessellation, const Face& face, std::uint64_t start, std::size_t pointLimit)
      : myIndexes(tessellation.triangulated_indexes), myFace(face), myPointLimit(pointLimit),
        myNormalLimit(NormalLimit(tessellation)), myTextureValues(tessellation.texture_coordinates.size()),
        myPosition(start), myNormalEntries(tessellation.must_recalculate_normals ? 0 : 1)
  {
  }

  void SetTextured(bool textured) { myTextured = textured; }
  // Whether the vertices from here on carry texture indices, of which the first is kept.
  bool Textured() const { return myTextured && myFace.number_of_texture_coordinate_indexes > 0; }

  // False when the face's data runs past the index list; the face ends there.
  bool Next(Vertex& vertex)
  {
    const std::uint64_t stride = Stride();
    if (myPosition > myIndexes.size() || stride > myIndexes.size() - myPosition) {
      myPosition = myIndexes.size() + 1;
      return false;
    }
    vertex.point = PointOf(myIndexes[myPosition + stride - 1], myPointLimit);
    vertex.normal = myNormalEntries != 0 ? NormalOf(myIndexes[myPosition], myNormalLimit) : -1;
    vertex.texture = Textured() ? TextureOf(myIndexes[myPosition + myNormalEntries], myTextureValues) : NoTexture;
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

  // Whether the vertices from here on have no colour (the face's colours are used up).
  bool Uncolored() const { return myOrdinal >= myFace.vertex_colors.size(); }

  // `count` triangles of uncoloured vertices: what Next would give three at a time, read in one loop.
  // False when the data ends first; the whole triangles before are kept.
  bool PlainTriangles(std::uint64_t count, Output& out)
  {
    const std::uint64_t stride = Stride();
    const std::size_t n = myIndexes.size();
    const std::uint64_t vertices = myPosition <= n ? (n - myPosition) / stride : 0;
    const std::uint64_t whole = std::min(count, vertices / 3);
    StridedTriangles(out, myIndexes.data() + myPosition, whole, stride, myNormalEntries != 0, myPointLimit,
                     myNormalLimit);
    if (whole < count) {
      myPosition = n + 1;
      return false;
    }
    myPosition += whole * 3 * stride;
    myOrdinal += static_cast<std::size_t>(whole * 3);
    return true;
  }

private:
  std::uint64_t Stride() const
  {
    return myNormalEntries + (myTextured ? std::uint64_t(myFace.number_of_texture_coordinate_indexes) : 0) + 1;
  }

  const Base_Vector<std::uint32_t>& myIndexes;
  const Face& myFace;
  std::size_t myPointLimit;
  std::size_t myNormalLimit;
  std::size_t myTextureValues;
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
  if (reader.Uncolored() && !reader.Textured()) {
    return reader.PlainTriangles(count, out);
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

// The corners a face gives at most: what its sizes say, cut where its sizes or its data end, as the
// decoding below cuts them. Only triangles dropped for their points make it more than what is kept.
std::uint64_t FaceCorners(const PRCSchema_TESS_3D& tessellation, const Face& face, std::uint64_t start)
{
  const std::size_t n = tessellation.triangulated_indexes.size();
  const std::uint64_t normalEntries = tessellation.must_recalculate_normals ? 0 : 1;
  SizeReader sizes(face.sizes_triangulated);
  std::uint64_t position = start;
  std::uint64_t corners = 0;
  for (std::uint32_t kind = 1; kind <= 0x8000; kind <<= 1) {
    if ((face.used_entities_flag & kind) == 0) {
      continue;
    }
    const bool textured = kind >= Face::KindPolyfaceTextured;
    const std::uint64_t stride =
        normalEntries + (textured ? std::uint64_t(face.number_of_texture_coordinate_indexes) : 0) + 1;
    // Whole vertices left in the data; each loop below takes no more, so the position stays within it.
    const auto left = [&] { return position <= n ? (n - position) / stride : 0; };
    std::uint64_t count = 0;
    if (!sizes.Next(count)) {
      break;
    }
    if (kind == Face::KindTriangles || kind == Face::KindTrianglesTextured) {
      const std::uint64_t whole = std::min(count, left() / 3);
      corners += 3 * whole;
      position += 3 * whole * stride;
      if (whole < count) {
        break;
      }
      continue;
    }
    bool complete = true;
    for (std::uint64_t i = 0; i < count && complete; ++i) {
      std::uint64_t vertices = 0;
      complete = sizes.Next(vertices);
      const std::uint64_t taken = complete ? std::min(vertices, left()) : 0;
      corners += taken > 2 ? 3 * (taken - 2) : 0;
      position += taken * stride;
      complete = complete && taken == vertices;
    }
    if (!complete) {
      break;
    }
  }
  return corners;
}

// The entries of the triangle data that a face's kinds and sizes take; false when its sizes end
// before its kinds do, or when the count passes `limit`.
bool FaceEntries(const PRCSchema_TESS_3D& tessellation, const Face& face, std::uint64_t limit, std::uint64_t& entries)
{
  const std::uint64_t normalEntries = tessellation.must_recalculate_normals ? 0 : 1;
  SizeReader sizes(face.sizes_triangulated);
  entries = 0;
  for (std::uint32_t kind = 1; kind <= 0x8000; kind <<= 1) {
    if ((face.used_entities_flag & kind) == 0) {
      continue;
    }
    const bool textured = kind >= Face::KindPolyfaceTextured;
    const std::uint64_t stride =
        normalEntries + (textured ? std::uint64_t(face.number_of_texture_coordinate_indexes) : 0) + 1;
    std::uint64_t count = 0;
    if (!sizes.Next(count)) {
      return false;
    }
    // Every sum and product is checked against `limit` before it could wrap.
    std::uint64_t vertices = 0;
    if (kind == Face::KindTriangles || kind == Face::KindTrianglesTextured) {
      vertices = 3 * count;
    } else {
      for (std::uint64_t i = 0; i < count; ++i) {
        std::uint64_t size = 0;
        if (!sizes.Next(size)) {
          return false;
        }
        vertices += size;
        if (vertices > limit) {
          return false;
        }
      }
    }
    if (vertices != 0 && stride > (limit - entries) / vertices) {
      return false;
    }
    entries += vertices * stride;
  }
  return true;
}

// Where each face's data starts. Faces start where their descriptors say, except in one writer's
// files: the starts of its textured faces without normal entries count 3 entries a vertex while the
// vertices hold 2, which puts every face after the first too far. So when some face's data would run
// past the list from its stated start while the faces, packed one after the other from the first
// one's start, fill it exactly, they are read packed.
Base_Vector<std::uint64_t> FaceStarts(const PRCSchema_TESS_3D& tessellation)
{
  const auto& faces = tessellation.face_tessellations;
  const std::uint64_t n = tessellation.triangulated_indexes.size();
  Base_Vector<std::uint64_t> stated;
  stated.reserve(faces.size());
  for (const PRCSchema_Handle& handle : faces) {
    stated.push_back(PRCSchema_As<Face>(handle)->start_triangulated);
  }
  if (faces.size() < 2) {
    return stated;
  }
  Base_Vector<std::uint64_t> packed;
  packed.reserve(faces.size());
  bool statedFits = true;
  std::uint64_t next = stated.front();
  for (std::size_t k = 0; k < faces.size(); ++k) {
    std::uint64_t entries = 0;
    if (!FaceEntries(tessellation, *PRCSchema_As<Face>(faces[k]), n, entries)) {
      return stated;
    }
    statedFits = statedFits && stated[k] <= n && entries <= n - stated[k];
    packed.push_back(next);
    if (next > n || entries > n - next) {
      return stated;
    }
    next += entries;
  }
  return !statedFits && next == n ? packed : stated;
}

bool DecodeFace(const PRCSchema_TESS_3D& tessellation, const Face& face, std::uint64_t start, std::size_t pointLimit,
                Output& out)
{
  out.Reserve(static_cast<std::size_t>(FaceCorners(tessellation, face, start)));
  FaceReader reader(tessellation, face, start, pointLimit);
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
  // Vertex v holds the values I[v * step] to I[v * step + step - 1] (first = step - 1): its normal entry
  // first when there are several, its point last.
  const std::size_t triangles = (n - first + step - 1) / step / 3;
  out.Reserve(3 * triangles);
  StridedTriangles(out, I.data(), triangles, step, step > 1, pointLimit, normalLimit);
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
    const Base_Vector<std::uint64_t> starts = FaceStarts(tessellation);
    for (std::size_t k = 0; k < starts.size(); ++k) {
      if (!DecodeFace(tessellation, *PRCSchema_As<Face>(tessellation.face_tessellations[k]), starts[k], pointLimit,
                      out)) {
        ++result.truncated_faces;
      }
    }
  } else {
    DecodeByFirstEntries(tessellation.triangulated_indexes, pointLimit, normalLimit, out);
  }
  out.Finish();
  return result;
}

} // namespace quarn::internal
