/*
 * Builds small entity trees in memory, so that tests of model generation need no PRC stream. The
 * helpers nest from the inside out: colours and materials go into styles, faces into
 * tessellations, tessellations into representation items, items into parts, and parts into
 * occurrences. ModelOf finally wraps a root occurrence in a model. Each helper makes a new entity
 * and returns its handle, and a handle passed in is stored as the link itself, so one entity can
 * be used in several places. An omitted handle argument stays null and leaves that link empty.
 */
#pragma once
// Entity trees built in the tests of model generation: fresh entities with their fields set directly,
// linked as link resolution would link them.

#include <Base_Memory.hxx>
#include <PRCBase_Model.hxx>
#include <PRCSchema_ASM_FileStructure.hxx>
#include <PRCSchema_ASM_FileStructureGlobals.hxx>
#include <PRCSchema_ASM_FileStructureTessellation.hxx>
#include <PRCSchema_ASM_FileStructureTree.hxx>
#include <PRCSchema_ASM_PartDefinition.hxx>
#include <PRCSchema_ASM_ProductOccurrence.hxx>
#include <PRCSchema_ContentBaseTessData.hxx>
#include <PRCSchema_ContentPRCRefBase.hxx>
#include <PRCSchema_GRAPH_Material.hxx>
#include <PRCSchema_GRAPH_Style.hxx>
#include <PRCSchema_GRAPH_TextureApplication.hxx>
#include <PRCSchema_MISC_CartesianTransformation.hxx>
#include <PRCSchema_MISC_GeneralTransformation.hxx>
#include <PRCSchema_RGBColor.hxx>
#include <PRCSchema_RI_BrepModel.hxx>
#include <PRCSchema_RI_CoordinateSystem.hxx>
#include <PRCSchema_RI_PointSet.hxx>
#include <PRCSchema_RI_PolyBrepModel.hxx>
#include <PRCSchema_RI_Set.hxx>
#include <PRCSchema_ROOT_PRCBaseWithGraphics.hxx>
#include <PRCSchema_RepresentationItemContent.hxx>
#include <PRCSchema_TESS_3D.hxx>
#include <PRCSchema_TESS_3D_Compressed.hxx>
#include <PRCSchema_TESS_3D_Wire.hxx>
#include <PRCSchema_TESS_Face.hxx>
#include <PRCSchema_Transformation3D.hxx>
#include <PRCSchema_Vector3D.hxx>

#include <array>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace quarn::internal::test {

// T must be the class the entity was made with, because the result is dereferenced without a
// check. The reference points into the entity behind the handle, so the handle has to outlive it.
template <class T> T& Mut(const PRCSchema_Handle& handle)
{
  return *PRCSchema_AsMutable<T>(handle);
}

// The name and the style sit on different levels: the name goes into a content entity of its own,
// the style onto the base that links to that content.
inline PRCSchema_Handle Graphics(const std::string& name, const PRCSchema_Handle& style = {})
{
  PRCSchema_Handle content = PRCSchema_New<PRCSchema_ContentPRCRefBase>();
  Mut<PRCSchema_ContentPRCRefBase>(content).name = name.c_str();
  PRCSchema_Handle base = PRCSchema_New<PRCSchema_ROOT_PRCBaseWithGraphics>();
  Mut<PRCSchema_ROOT_PRCBaseWithGraphics>(base).content = content;
  Mut<PRCSchema_ROOT_PRCBaseWithGraphics>(base).style = style;
  return base;
}

// The components are stored as given, without clamping, so a test can also pass values outside 0
// to 1.
inline PRCSchema_Handle Rgb(double r, double g, double b)
{
  PRCSchema_Handle c = PRCSchema_New<PRCSchema_RGBColor>();
  auto& color = Mut<PRCSchema_RGBColor>(c);
  color.red = r;
  color.green = g;
  color.blue = b;
  return c;
}

inline PRCSchema_Handle Vec(double x, double y, double z)
{
  PRCSchema_Handle v = PRCSchema_New<PRCSchema_Vector3D>();
  Mut<PRCSchema_Vector3D>(v).x = x;
  Mut<PRCSchema_Vector3D>(v).y = y;
  Mut<PRCSchema_Vector3D>(v).z = z;
  return v;
}

// A negative transparency leaves the style without one, while 0 counts as defined. Values up to
// 255 fit the field; 256 would be cut to 0 by the cast.
inline PRCSchema_Handle ColorStyle(const PRCSchema_Handle& rgb, int transparency = -1)
{
  PRCSchema_Handle s = PRCSchema_New<PRCSchema_GRAPH_Style>();
  auto& style = Mut<PRCSchema_GRAPH_Style>(s);
  style.color = rgb;
  if (transparency >= 0) {
    style.is_transparency_defined = true;
    style.transparency = static_cast<std::uint8_t>(transparency);
  }
  return s;
}

// The alphas follow the order of the colour arguments: ambient, diffuse, emissive, specular. With
// {1, 0.5, 1, 1} only the diffuse alpha changes.
inline PRCSchema_Handle Material(const PRCSchema_Handle& ambient, const PRCSchema_Handle& diffuse,
                                 const PRCSchema_Handle& emissive, const PRCSchema_Handle& specular, double shininess,
                                 std::array<double, 4> alphas = {1, 1, 1, 1})
{
  PRCSchema_Handle m = PRCSchema_New<PRCSchema_GRAPH_Material>();
  auto& material = Mut<PRCSchema_GRAPH_Material>(m);
  material.ambient = ambient;
  material.diffuse = diffuse;
  material.emissive = emissive;
  material.specular = specular;
  material.shininess = shininess;
  material.ambient_alpha = alphas[0];
  material.diffuse_alpha = alphas[1];
  material.emissive_alpha = alphas[2];
  material.specular_alpha = alphas[3];
  return m;
}

// The flag and the link are set together, since it is the flag that marks the style as one with a
// material; the colour link stays untouched.
inline PRCSchema_Handle MaterialStyle(const PRCSchema_Handle& material)
{
  PRCSchema_Handle s = PRCSchema_New<PRCSchema_GRAPH_Style>();
  Mut<PRCSchema_GRAPH_Style>(s).is_material = true;
  Mut<PRCSchema_GRAPH_Style>(s).material = material;
  return s;
}

// Plain description of a face that Face turns into an entity. The defaults stand for triangles
// that start at index 0, with no sizes, textures, styles or vertex colours, so a test spells out
// the arguments up to the last one it needs.
struct FaceLayout {
  FaceLayout(std::uint32_t flag_ = PRCSchema_TESS_Face::KindTriangles, std::uint32_t start_ = 0,
             std::vector<std::uint32_t> sizes_ = {}, std::uint32_t textureIndexes = 0,
             std::vector<PRCSchema_Handle> styles_ = {}, std::vector<PRCSchema_ColorCell> colors_ = {},
             bool rgba_ = false)
      : flag(flag_), start(start_), sizes(std::move(sizes_)), texture_indexes(textureIndexes),
        styles(std::move(styles_)), colors(std::move(colors_)), rgba(rgba_)
  {
  }
  std::uint32_t flag;
  std::uint32_t start;
  std::vector<std::uint32_t> sizes;
  std::uint32_t texture_indexes;
  std::vector<PRCSchema_Handle> styles;
  std::vector<PRCSchema_ColorCell> colors;
  bool rgba;
};

// Copies the layout field by field and does not check that the sizes fit the flag or the index
// list of the tessellation, so a test can build inconsistent faces on purpose.
inline PRCSchema_Handle Face(const FaceLayout& layout)
{
  PRCSchema_Handle f = PRCSchema_New<PRCSchema_TESS_Face>();
  auto& face = Mut<PRCSchema_TESS_Face>(f);
  face.used_entities_flag = layout.flag;
  face.start_triangulated = layout.start;
  face.sizes_triangulated.assign(layout.sizes.begin(), layout.sizes.end());
  face.number_of_texture_coordinate_indexes = layout.texture_indexes;
  face.line_attribute_styles.assign(layout.styles.begin(), layout.styles.end());
  // Derived from the list, so a layout with colours cannot forget the flag. The RGBA flag is
  // copied on its own and may be set without any colours.
  face.has_vertex_colors = !layout.colors.empty();
  face.is_rgba = layout.rgba;
  face.vertex_colors.assign(layout.colors.begin(), layout.colors.end());
  return f;
}

// The coordinates go into a separate content entity, three numbers per point, while the indexes,
// the faces and the normals flag belong to the tessellation itself.
inline PRCSchema_Handle Tess(const std::vector<double>& coordinates, const std::vector<std::uint32_t>& indexes,
                             std::vector<PRCSchema_Handle> faces = {}, bool recalculateNormals = false)
{
  PRCSchema_Handle content = PRCSchema_New<PRCSchema_ContentBaseTessData>();
  Mut<PRCSchema_ContentBaseTessData>(content).coordinates.assign(coordinates.begin(), coordinates.end());
  PRCSchema_Handle t = PRCSchema_New<PRCSchema_TESS_3D>();
  auto& tess = Mut<PRCSchema_TESS_3D>(t);
  tess.content = content;
  tess.must_recalculate_normals = recalculateNormals;
  tess.triangulated_indexes.assign(indexes.begin(), indexes.end());
  tess.face_tessellations.assign(faces.begin(), faces.end());
  // Follows from the list: without faces the tessellation says that it has none.
  tess.has_faces = !faces.empty();
  return t;
}

// The unit square's corners, then (2, 2, 2): five points.
inline std::vector<double> FivePoints()
{
  // The fifth point begins at element 12 and lies off the plane z = 0 that holds the square.
  return {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 2, 2, 2};
}

// Shared by the representation items below. The style ends up in the graphics base, beside the
// name, whereas the tessellation and the coordinate system index are fields of the content.
inline PRCSchema_Handle ItemContent(const std::string& name, const PRCSchema_Handle& tessellation,
                                    const PRCSchema_Handle& style = {}, std::uint32_t coordinateSystem = 0)
{
  PRCSchema_Handle c = PRCSchema_New<PRCSchema_RepresentationItemContent>();
  auto& content = Mut<PRCSchema_RepresentationItemContent>(c);
  content.base = Graphics(name, style);
  content.tessellation = tessellation;
  content.index_local_coordinate_system = coordinateSystem;
  return c;
}

inline PRCSchema_Handle PolyBrep(const PRCSchema_Handle& tessellation, const PRCSchema_Handle& style = {},
                                 std::uint32_t coordinateSystem = 0)
{
  PRCSchema_Handle item = PRCSchema_New<PRCSchema_RI_PolyBrepModel>();
  Mut<PRCSchema_RI_PolyBrepModel>(item).content = ItemContent("poly", tessellation, style, coordinateSystem);
  return item;
}

// Differs from PolyBrep in the class and the name only. No body is linked, so the tessellation is
// the only shape the item carries.
inline PRCSchema_Handle Brep(const PRCSchema_Handle& tessellation, const PRCSchema_Handle& style = {},
                             std::uint32_t coordinateSystem = 0)
{
  PRCSchema_Handle item = PRCSchema_New<PRCSchema_RI_BrepModel>();
  Mut<PRCSchema_RI_BrepModel>(item).content = ItemContent("brep", tessellation, style, coordinateSystem);
  return item;
}

// The set has a content of its own besides its items, so it can carry a tessellation and a
// coordinate system itself. It takes no style and passes a null one on.
inline PRCSchema_Handle Set(const PRCSchema_Handle& tessellation, std::vector<PRCSchema_Handle> items,
                            std::uint32_t coordinateSystem = 0)
{
  PRCSchema_Handle set = PRCSchema_New<PRCSchema_RI_Set>();
  Mut<PRCSchema_RI_Set>(set).content = ItemContent("set", tessellation, {}, coordinateSystem);
  Mut<PRCSchema_RI_Set>(set).items.assign(items.begin(), items.end());
  return set;
}

// The sixteen numbers are copied in the order given, without transposing.
inline PRCSchema_Handle General(const std::array<double, 16>& matrix)
{
  PRCSchema_Handle g = PRCSchema_New<PRCSchema_MISC_GeneralTransformation>();
  for (int i = 0; i < 16; ++i) {
    Mut<PRCSchema_MISC_GeneralTransformation>(g).matrix[i] = matrix[i];
  }
  return g;
}

// The offset fills elements 12 to 14, which is the last column of a matrix stored column by
// column. Translation(5, 0, 0) has a 5 in element 12 and is the identity otherwise.
inline PRCSchema_Handle Translation(double x, double y, double z)
{
  return General({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1});
}

// The axis set is a transformation entity, such as the result of General or Translation.
inline PRCSchema_Handle CoordinateSystem(const PRCSchema_Handle& axisSet)
{
  PRCSchema_Handle cs = PRCSchema_New<PRCSchema_RI_CoordinateSystem>();
  Mut<PRCSchema_RI_CoordinateSystem>(cs).axis_set = axisSet;
  return cs;
}

// The items keep their order, and the part has a name but no style.
inline PRCSchema_Handle PartDefinition(const std::string& name, std::vector<PRCSchema_Handle> items)
{
  PRCSchema_Handle p = PRCSchema_New<PRCSchema_ASM_PartDefinition>();
  Mut<PRCSchema_ASM_PartDefinition>(p).base = Graphics(name);
  Mut<PRCSchema_ASM_PartDefinition>(p).representation_items.assign(items.begin(), items.end());
  return p;
}

// With only a name this gives an empty leaf. The part and the sons are independent of each other,
// so an occurrence may have both.
inline PRCSchema_Handle Occurrence(const std::string& name, const PRCSchema_Handle& part = {},
                                   std::vector<PRCSchema_Handle> sons = {}, const PRCSchema_Handle& location = {},
                                   double unit = 0)
{
  PRCSchema_Handle o = PRCSchema_New<PRCSchema_ASM_ProductOccurrence>();
  auto& occurrence = Mut<PRCSchema_ASM_ProductOccurrence>(o);
  occurrence.base = Graphics(name);
  occurrence.part = part;
  occurrence.sons.assign(sons.begin(), sons.end());
  // Set from the handle, so the flag and the link agree: a null location means that the occurrence
  // has none.
  occurrence.has_location = static_cast<bool>(location);
  occurrence.location = location;
  occurrence.unit = unit;
  return o;
}

// A model of one file structure with `root` as its root occurrence, the given lists in its tree and
// the given reference coordinate systems in its globals.
inline std::shared_ptr<PRCBase_Model> ModelOf(const PRCSchema_Handle& root, std::vector<PRCSchema_Handle> parts = {},
                                              std::vector<PRCSchema_Handle> coordinateSystems = {})
{
  // A part reached through an occurrence is not added to the tree's list by itself; a test that
  // needs it there passes it in `parts` as well.
  auto model = std::make_shared<PRCBase_Model>();
  PRCBase_FileStructureRecord record;
  record.globals = PRCSchema_New<PRCSchema_ASM_FileStructureGlobals>();
  Mut<PRCSchema_ASM_FileStructureGlobals>(record.globals)
      .reference_coordinate_systems.assign(coordinateSystems.begin(), coordinateSystems.end());
  record.tree = PRCSchema_New<PRCSchema_ASM_FileStructureTree>();
  auto& tree = Mut<PRCSchema_ASM_FileStructureTree>(record.tree);
  tree.part_definitions.assign(parts.begin(), parts.end());
  // The root occurrence is a field of this inner entity and not of the tree, so the entity must
  // exist before the root can be linked.
  tree.internal_data = PRCSchema_New<PRCSchema_ASM_FileStructure>();
  Mut<PRCSchema_ASM_FileStructure>(tree.internal_data).root_product_occurrence = root;
  // The record is copied into the model, so its globals and tree handles have to be set by now.
  model->file_structures.push_back(record);
  return model;
}

} // namespace quarn::internal::test
