#pragma once
// Host pictures and textures from PRC pictures, texture definitions and texture applications, and the
// texture coordinates a tessellation hands over with them.

#include <Base_Memory.hxx>
#include <ModelData_Picture.hxx>
#include <ModelData_Texture.hxx>
#include <PRCSchema_BaseEntity.hxx>

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace quarn {
class ModelData_IndexedTriangleSet;
}

namespace quarn::internal {

class PRCSchema_GRAPH_Picture;
class PRCSchema_GRAPH_Style;
class PRCSchema_GRAPH_TextureApplication;
class PRCSchema_GRAPH_TextureDefinition;
class PRCSchema_TESS_3D_Compressed;

// The host picture of a PRC picture: PNG and JPEG bytes as stored, once their header (never the
// picture's own fields) has given their format and size; raw RGB, RGBA, grey or grey-and-alpha bytes
// (plain, or zlib-compressed) of the picture's declared size, encoded as a PNG whose first row is the
// first one stored. Null, with `reason` saying why, when the bytes are missing, damaged, of an unknown
// format, or larger than the declared size (a PNG or JPEG whose header gives more pixels than
// nonzero declared fields, raw bytes past width x height x channels). A PNG stored as a JPEG or the
// other way round is read for what its bytes are, with `note` saying so.
QUARN_EXPORT ModelData_Picture PRCModelG_PictureOf(const PRCSchema_GRAPH_Picture& picture, std::string& reason,
                                                   std::string& note);

// The map from a texture definition's stored coordinates to the picture's: its texture transformation
// (a 2-D operator, directly or inside a texture transformation entity), the identity without one. The
// operator's behaviour decides its parts as for placements: the rotation or the two axes, times the
// uniform scale and the non-uniform one, then the origin: (u, v) → origin + R · diag(s sx, s sy) · (u, v).
// The entity's first two flags invert u and v (u → 1 - u) before the operator; no known file sets them.
QUARN_EXPORT ModelData_TextureTransformation
PRCModelG_TextureTransformationOf(const PRCSchema_GRAPH_TextureDefinition& definition);

// The pictures and textures of one transfer: each picture is converted once, so that every texture
// that uses it holds the same host picture, and a picture that cannot be used is warned about once
// (log level 3, naming its number, file structure and reason). Safe to use from several threads.
class QUARN_EXPORT PRCModelG_Textures
{
public:
  // The texture a style lays over its faces: that of the texture application it names as its
  // material, when its definition is a base-colour texture (no mapping attribute, or the diffuse one)
  // whose picture can be used. A null texture otherwise; a definition of another kind (reflection,
  // bump maps) is noted once at log level 2.
  ModelData_Texture TextureOf(const PRCSchema_GRAPH_Style& style);
  ModelData_Texture TextureOf(const PRCSchema_GRAPH_TextureApplication& application);

private:
  ModelData_Picture PictureOf(const PRCSchema_GRAPH_TextureDefinition& definition);

  using Key = const PRCSchema_BaseEntity*;
  using Entry = std::pair<PRCSchema_Handle, ModelData_Picture>;
  using PictureMap =
      std::unordered_map<Key, Entry, std::hash<Key>, std::equal_to<Key>, Base_Allocator<std::pair<const Key, Entry>>>;
  using KeySet = std::unordered_set<Key, std::hash<Key>, std::equal_to<Key>, Base_Allocator<Key>>;

  std::mutex myMutex;
  // Keyed by the entities, which the handles keep alive so that no key is reused.
  PictureMap myPictures;
  KeySet myNotedDefinitions;
  Base_Vector<PRCSchema_Handle> myNotedHandles;
};

// Texture coordinates handed to a triangle set: the distinct (u, v) pairs and, for each corner of the
// set's triangles in their order, the pair it takes or -1 (its triangle is not textured).
struct QUARN_EXPORT PRCModelG_CornerTextureCoordinates {
  Base_Vector<double> pairs;
  Base_Vector<std::int32_t> corners;
};

// Where a compressed tessellation hands its texture coordinates over: the coordinates of its texture
// block, decoded per corner of the decoder's emitted triangles (after the keep flip, so that corner c
// of `mesh.triangles` takes `corners[c]`), the pairs being every coordinate created, in creation order,
// so that a point met at a seam holds several. False when the tessellation carries none that can be
// used: no texture block, no textured triangle, or a block whose counts disagree with the triangles,
// which is warned about (log level 3). The caller then leaves the mesh untextured, as with a bad plain
// tessellation.
QUARN_EXPORT bool PRCModelG_CompressedTextureCoordinates(const PRCSchema_TESS_3D_Compressed& tessellation,
                                                         PRCModelG_CornerTextureCoordinates& coordinates);

} // namespace quarn::internal
