/*
 * Pairs numeric type codes with a run-time check of the class an entity has, so that a test can
 * walk one table instead of writing a case for each code. A caller takes a row, obtains an entity
 * for its code, passes the entity to the row's function, and can use the row's text to say which
 * class was expected. The rows hold no state and create no entities, so they can be visited in any
 * order. The long include list is needed because dynamic_cast accepts a pointer to a class only
 * when that class is fully defined.
 */
#pragma once
// Every registered type code with a check of the class its driver creates.

#include <PRCSchema_ASM_FileStructure.hxx>
#include <PRCSchema_ASM_FileStructureGeometry.hxx>
#include <PRCSchema_ASM_FileStructureGlobals.hxx>
#include <PRCSchema_ASM_FileStructureTessellation.hxx>
#include <PRCSchema_ASM_FileStructureTree.hxx>
#include <PRCSchema_ASM_Filter.hxx>
#include <PRCSchema_ASM_ModelFile.hxx>
#include <PRCSchema_ASM_PartDefinition.hxx>
#include <PRCSchema_ASM_ProductOccurrence.hxx>
#include <PRCSchema_AttributeEntry.hxx>
#include <PRCSchema_AttributeKeyValue.hxx>
#include <PRCSchema_BBox.hxx>
#include <PRCSchema_BaseTopology.hxx>
#include <PRCSchema_CRV_Blend02Boundary.hxx>
#include <PRCSchema_CRV_Circle.hxx>
#include <PRCSchema_CRV_Composite.hxx>
#include <PRCSchema_CRV_Ellipse.hxx>
#include <PRCSchema_CRV_Equation.hxx>
#include <PRCSchema_CRV_Hyperbola.hxx>
#include <PRCSchema_CRV_Intersection.hxx>
#include <PRCSchema_CRV_Line.hxx>
#include <PRCSchema_CRV_NURBS.hxx>
#include <PRCSchema_CRV_Offset.hxx>
#include <PRCSchema_CRV_OnSurface.hxx>
#include <PRCSchema_CRV_Parabola.hxx>
#include <PRCSchema_CRV_PolyLine.hxx>
#include <PRCSchema_CRV_Transform.hxx>
#include <PRCSchema_CompressedUniqueId.hxx>
#include <PRCSchema_ContentBaseTessData.hxx>
#include <PRCSchema_ContentCurve.hxx>
#include <PRCSchema_ContentPRCBase.hxx>
#include <PRCSchema_ContentPRCRefBase.hxx>
#include <PRCSchema_ContentSurface.hxx>
#include <PRCSchema_Domain.hxx>
#include <PRCSchema_FileIdentifier.hxx>
#include <PRCSchema_FontKey.hxx>
#include <PRCSchema_FontKeysSameFont.hxx>
#include <PRCSchema_GRAPH_AmbientLight.hxx>
#include <PRCSchema_GRAPH_Camera.hxx>
#include <PRCSchema_GRAPH_DirectionalLight.hxx>
#include <PRCSchema_GRAPH_DottingPattern.hxx>
#include <PRCSchema_GRAPH_HatchingPattern.hxx>
#include <PRCSchema_GRAPH_LinePattern.hxx>
#include <PRCSchema_GRAPH_Material.hxx>
#include <PRCSchema_GRAPH_Picture.hxx>
#include <PRCSchema_GRAPH_PointLight.hxx>
#include <PRCSchema_GRAPH_SceneDisplayParameters.hxx>
#include <PRCSchema_GRAPH_SolidPattern.hxx>
#include <PRCSchema_GRAPH_SpotLight.hxx>
#include <PRCSchema_GRAPH_Style.hxx>
#include <PRCSchema_GRAPH_TextureApplication.hxx>
#include <PRCSchema_GRAPH_TextureDefinition.hxx>
#include <PRCSchema_GRAPH_TextureTransformation.hxx>
#include <PRCSchema_GRAPH_VpicturePattern.hxx>
#include <PRCSchema_Interval.hxx>
#include <PRCSchema_MATH_FCT_1D_ArctanCos.hxx>
#include <PRCSchema_MATH_FCT_1D_Combination.hxx>
#include <PRCSchema_MATH_FCT_1D_Fraction.hxx>
#include <PRCSchema_MATH_FCT_1D_Polynom.hxx>
#include <PRCSchema_MATH_FCT_1D_Trigonometric.hxx>
#include <PRCSchema_MATH_FCT_3D_Linear.hxx>
#include <PRCSchema_MATH_FCT_3D_NonLinear.hxx>
#include <PRCSchema_MISC_Attribute.hxx>
#include <PRCSchema_MISC_CartesianTransformation.hxx>
#include <PRCSchema_MISC_EntityReference.hxx>
#include <PRCSchema_MISC_GeneralTransformation.hxx>
#include <PRCSchema_MISC_MarkupLinkedItem.hxx>
#include <PRCSchema_MISC_ReferenceOnPRCBase.hxx>
#include <PRCSchema_MISC_ReferenceOnTopology.hxx>
#include <PRCSchema_MKP_AnnotationItem.hxx>
#include <PRCSchema_MKP_AnnotationReference.hxx>
#include <PRCSchema_MKP_AnnotationSet.hxx>
#include <PRCSchema_MKP_Leader.hxx>
#include <PRCSchema_MKP_Markup.hxx>
#include <PRCSchema_MKP_View.hxx>
#include <PRCSchema_MarkupData.hxx>
#include <PRCSchema_MarkupSerializationHelper.hxx>
#include <PRCSchema_Parameterization.hxx>
#include <PRCSchema_ProductOccurrenceReference.hxx>
#include <PRCSchema_PtrCurve.hxx>
#include <PRCSchema_PtrSurface.hxx>
#include <PRCSchema_PtrTopology.hxx>
#include <PRCSchema_RGBColor.hxx>
#include <PRCSchema_RI_BrepModel.hxx>
#include <PRCSchema_RI_CoordinateSystem.hxx>
#include <PRCSchema_RI_Curve.hxx>
#include <PRCSchema_RI_Direction.hxx>
#include <PRCSchema_RI_Plane.hxx>
#include <PRCSchema_RI_PointSet.hxx>
#include <PRCSchema_RI_PolyBrepModel.hxx>
#include <PRCSchema_RI_PolyWire.hxx>
#include <PRCSchema_RI_Set.hxx>
#include <PRCSchema_ROOT_PRCBaseWithGraphics.hxx>
#include <PRCSchema_ReferenceUniqueIdentifier.hxx>
#include <PRCSchema_RepresentationItemContent.hxx>
#include <PRCSchema_SURF_Blend01.hxx>
#include <PRCSchema_SURF_Blend02.hxx>
#include <PRCSchema_SURF_Blend03.hxx>
#include <PRCSchema_SURF_Cone.hxx>
#include <PRCSchema_SURF_Cylinder.hxx>
#include <PRCSchema_SURF_Cylindrical.hxx>
#include <PRCSchema_SURF_Extrusion.hxx>
#include <PRCSchema_SURF_FromCurves.hxx>
#include <PRCSchema_SURF_NURBS.hxx>
#include <PRCSchema_SURF_Offset.hxx>
#include <PRCSchema_SURF_Pipe.hxx>
#include <PRCSchema_SURF_Plane.hxx>
#include <PRCSchema_SURF_Revolution.hxx>
#include <PRCSchema_SURF_Ruled.hxx>
#include <PRCSchema_SURF_Sphere.hxx>
#include <PRCSchema_SURF_Torus.hxx>
#include <PRCSchema_SURF_Transform.hxx>
#include <PRCSchema_TESS_3D.hxx>
#include <PRCSchema_TESS_3D_Compressed.hxx>
#include <PRCSchema_TESS_3D_Wire.hxx>
#include <PRCSchema_TESS_Face.hxx>
#include <PRCSchema_TESS_Markup.hxx>
#include <PRCSchema_TOPO_BrepData.hxx>
#include <PRCSchema_TOPO_BrepDataCompress.hxx>
#include <PRCSchema_TOPO_CoEdge.hxx>
#include <PRCSchema_TOPO_Connex.hxx>
#include <PRCSchema_TOPO_Context.hxx>
#include <PRCSchema_TOPO_Edge.hxx>
#include <PRCSchema_TOPO_Face.hxx>
#include <PRCSchema_TOPO_Loop.hxx>
#include <PRCSchema_TOPO_MultipleVertex.hxx>
#include <PRCSchema_TOPO_Shell.hxx>
#include <PRCSchema_TOPO_SingleWireBody.hxx>
#include <PRCSchema_TOPO_SingleWireBodyCompress.hxx>
#include <PRCSchema_TOPO_UniqueVertex.hxx>
#include <PRCSchema_TOPO_WireEdge.hxx>
#include <PRCSchema_Transformation2D.hxx>
#include <PRCSchema_Transformation3D.hxx>
#include <PRCSchema_UVParameterization.hxx>
#include <PRCSchema_UserData.hxx>
#include <PRCSchema_UserDataStream.hxx>
#include <PRCSchema_UserDataSubSection.hxx>
#include <PRCSchema_Vector2D.hxx>
#include <PRCSchema_Vector3D.hxx>

namespace quarn::internal::test {

// One row of the table below. It is a plain aggregate that the rows fill by position, so the order
// of the three fields is part of its contract: moving or inserting a field means changing the rows
// too. It owns nothing. The function pointer and the text both refer to things that live as long
// as the program, so a row can be copied freely and a copy stays valid.
struct EntityClassCheck {
  // The key of the row. Each code occurs once in the table, but a class may occur under more than
  // one code, as 312 and 320 show. A lookup from code to class is therefore unambiguous, while one
  // from class to code is not. The codes have gaps, so they cannot serve as array indexes.
  std::uint32_t code;
  // Tells whether the entity is of the row's class, judged by its run-time type and not by any
  // code the entity may carry. A null pointer gives false, because dynamic_cast of null is null,
  // so a caller need not test for a failed creation first. An object of a class derived from the
  // expected one also gives true: the check means "is a", not "is exactly". The entity is only
  // looked at, and its ownership stays with the caller.
  bool (*is_class)(const PRCSchema_BaseEntity*);
  // The expected class as text, for messages. The compiler does not tie it to the class in the
  // cast, so a row copied for a new code needs the class changed in both places. If only the text
  // is changed, the check still tests the old class while a message names the new one.
  const char* name;
};

// The rows are not sorted by code. They rise from 2 to 742, go on with 2021 to 2053, then drop
// back to 12 and rise to 912, and end with 143, 145 and 153. A lookup has to scan them; a binary
// search could miss codes that are present. The array size is deduced, so a range-based for picks
// up an added row by itself. A new row also needs the header of its class above. Being inline, the
// table is one object shared by all sources that include it, not a copy in each.
inline const EntityClassCheck kEntityClasses[] = {
    {2,
     [](const PRCSchema_BaseEntity* e) {
       // The pattern of the whole table. For an entity of this class the cast gives a non-null
       // pointer and the row answers true; for an unrelated class, or for null, it gives null and
       // the row answers false. The lambda captures nothing, which is what lets it convert to the
       // plain function pointer in the row; adding a capture would stop the table from compiling.
       // The pointer form of the cast matters as well, since a failed cast to a reference would
       // throw std::bad_cast instead of giving false.
       return dynamic_cast<const PRCSchema_ROOT_PRCBaseWithGraphics*>(e) != nullptr;
     },
     "PRCSchema_ROOT_PRCBaseWithGraphics"},
    {13, [](const PRCSchema_BaseEntity* e) { return dynamic_cast<const PRCSchema_CRV_NURBS*>(e) != nullptr; },
     "PRCSchema_CRV_NURBS"},
    {14, [](const PRCSchema_BaseEntity* e) { return dynamic_cast<const PRCSchema_CRV_Circle*>(e) != nullptr; },
     "PRCSchema_CRV_Circle"},
    {22, [](const PRCSchema_BaseEntity* e) { return dynamic_cast<const PRCSchema_CRV_Line*>(e) != nullptr; },
     "PRCSchema_CRV_Line"},
    {80, [](const PRCSchema_BaseEntity* e) { return dynamic_cast<const PRCSchema_SURF_NURBS*>(e) != nullptr; },
     "PRCSchema_SURF_NURBS"},
    {81, [](const PRCSchema_BaseEntity* e) { return dynamic_cast<const PRCSchema_SURF_Cone*>(e) != nullptr; },
     "PRCSchema_SURF_Cone"},
    {82, [](const PRCSchema_BaseEntity* e) { return dynamic_cast<const PRCSchema_SURF_Cylinder*>(e) != nullptr; },
     "PRCSchema_SURF_Cylinder"},
    {86, [](const PRCSchema_BaseEntity* e) { return dynamic_cast<const PRCSchema_SURF_Plane*>(e) != nullptr; },
     "PRCSchema_SURF_Plane"},
    {88, [](const PRCSchema_BaseEntity* e) { return dynamic_cast<const PRCSchema_SURF_Sphere*>(e) != nullptr; },
     "PRCSchema_SURF_Sphere"},
    {92, [](const PRCSchema_BaseEntity* e) { return dynamic_cast<const PRCSchema_SURF_Torus*>(e) != nullptr; },
     "PRCSchema_SURF_Torus"},
    {141, [](const PRCSchema_BaseEntity* e) { return dynamic_cast<const PRCSchema_TOPO_Context*>(e) != nullptr; },
     "PRCSchema_TOPO_Context"},
    {144, [](const PRCSchema_BaseEntity* e) { return dynamic_cast<const PRCSchema_TOPO_UniqueVertex*>(e) != nullptr; },
     "PRCSchema_TOPO_UniqueVertex"},
    {146, [](const PRCSchema_BaseEntity* e) { return dynamic_cast<const PRCSchema_TOPO_Edge*>(e) != nullptr; },
     "PRCSchema_TOPO_Edge"},
    {147, [](const PRCSchema_BaseEntity* e) { return dynamic_cast<const PRCSchema_TOPO_CoEdge*>(e) != nullptr; },
     "PRCSchema_TOPO_CoEdge"},
    {148, [](const PRCSchema_BaseEntity* e) { return dynamic_cast<const PRCSchema_TOPO_Loop*>(e) != nullptr; },
     "PRCSchema_TOPO_Loop"},
    {149, [](const PRCSchema_BaseEntity* e) { return dynamic_cast<const PRCSchema_TOPO_Face*>(e) != nullptr; },
     "PRCSchema_TOPO_Face"},
    {150, [](const PRCSchema_BaseEntity* e) { return dynamic_cast<const PRCSchema_TOPO_Shell*>(e) != nullptr; },
     "PRCSchema_TOPO_Shell"},
    {151, [](const PRCSchema_BaseEntity* e) { return dynamic_cast<const PRCSchema_TOPO_Connex*>(e) != nullptr; },
     "PRCSchema_TOPO_Connex"},
    {154, [](const PRCSchema_BaseEntity* e) { return dynamic_cast<const PRCSchema_TOPO_BrepData*>(e) != nullptr; },
     "PRCSchema_TOPO_BrepData"},
    {155,
     [](const PRCSchema_BaseEntity* e) {
       // The compressed and uncompressed bodies have codes and classes of their own. For the wire
       // body they are 155 here and 153 in the last row of the table; for the B-rep data they are
       // 156 in the next row and 154 in the one before. The members of a pair are thus two apart,
       // and neighbouring codes belong to different pairs. Keep that in mind when editing, as 154
       // and 155 are easily taken for one pair.
       return dynamic_cast<const PRCSchema_TOPO_SingleWireBodyCompress*>(e) != nullptr;
     },
     "PRCSchema_TOPO_SingleWireBodyCompress"},
    {156,
     [](const PRCSchema_BaseEntity* e) { return dynamic_cast<const PRCSchema_TOPO_BrepDataCompress*>(e) != nullptr; },
     "PRCSchema_TOPO_BrepDataCompress"},
    {172, [](const PRCSchema_BaseEntity* e) { return dynamic_cast<const PRCSchema_TESS_3D*>(e) != nullptr; },
     "PRCSchema_TESS_3D"},
    {173, [](const PRCSchema_BaseEntity* e) { return dynamic_cast<const PRCSchema_TESS_3D_Compressed*>(e) != nullptr; },
     "PRCSchema_TESS_3D_Compressed"},
    {174, [](const PRCSchema_BaseEntity* e) { return dynamic_cast<const PRCSchema_TESS_Face*>(e) != nullptr; },
     "PRCSchema_TESS_Face"},
    {175, [](const PRCSchema_BaseEntity* e) { return dynamic_cast<const PRCSchema_TESS_3D_Wire*>(e) != nullptr; },
     "PRCSchema_TESS_3D_Wire"},
    {176, [](const PRCSchema_BaseEntity* e) { return dynamic_cast<const PRCSchema_TESS_Markup*>(e) != nullptr; },
     "PRCSchema_TESS_Markup"},
    {201, [](const PRCSchema_BaseEntity* e) { return dynamic_cast<const PRCSchema_MISC_Attribute*>(e) != nullptr; },
     "PRCSchema_MISC_Attribute"},
    {202,
     [](const PRCSchema_BaseEntity* e) {
       // Several classes here have a transformation in their name, and each is checked under its
       // own code: 202 for this one, 207 for the general one, 713 for textures, 2028 and 2029 for
       // the plain 2D and 3D ones. They are not interchangeable in this table. An entity made for
       // 202 must be castable to this very class, and being some other kind of transformation is
       // not enough.
       return dynamic_cast<const PRCSchema_MISC_CartesianTransformation*>(e) != nullptr;
     },
     "PRCSchema_MISC_CartesianTransformation"},
    {203,
     [](const PRCSchema_BaseEntity* e) { return dynamic_cast<const PRCSchema_MISC_EntityReference*>(e) != nullptr; },
     "PRCSchema_MISC_EntityReference"},
    {204,
     [](const PRCSchema_BaseEntity* e) { return dynamic_cast<const PRCSchema_MISC_MarkupLinkedItem*>(e) != nullptr; },
     "PRCSchema_MISC_MarkupLinkedItem"},
    {205,
     [](const PRCSchema_BaseEntity* e) { return dynamic_cast<const PRCSchema_MISC_ReferenceOnPRCBase*>(e) != nullptr; },
     "PRCSchema_MISC_ReferenceOnPRCBase"},
    {206,
     [](const PRCSchema_BaseEntity* e) {
       // Three neighbouring rows deal with references: 203 for an entity reference, 205 for a
       // reference on a PRC base and 206 for one on topology. Keeping a separate cast for each
       // lets the table notice two of them being mixed up. If code 206 produced the class of row
       // 205, this cast would give null, unless that class were derived from the one named here.
       return dynamic_cast<const PRCSchema_MISC_ReferenceOnTopology*>(e) != nullptr;
     },
     "PRCSchema_MISC_ReferenceOnTopology"},
    {207,
     [](const PRCSchema_BaseEntity* e) {
       // Codes 201 to 207 form a run without gaps that ends here; the next row jumps to 232. Such
       // jumps are why a loop should go over the rows and take the code from each, and not count
       // from the lowest code to the highest. Counting on from 207 would ask for 208, which has no
       // entry to compare the result with.
       return dynamic_cast<const PRCSchema_MISC_GeneralTransformation*>(e) != nullptr;
     },
     "PRCSchema_MISC_GeneralTransformation"},
    {232, [](const PRCSchema_BaseEntity* e) { return dynamic_cast<const PRCSchema_RI_BrepModel*>(e) != nullptr; },
     "PRCSchema_RI_BrepModel"},
    {233, [](const PRCSchema_BaseEntity* e) { return dynamic_cast<const PRCSchema_RI_Curve*>(e) != nullptr; },
     "PRCSchema_RI_Curve"},
    {234, [](const PRCSchema_BaseEntity* e) { return dynamic_cast<const PRCSchema_RI_Direction*>(e) != nullptr; },
     "PRCSchema_RI_Direction"},
    {235, [](const PRCSchema_BaseEntity* e) { return dynamic_cast<const PRCSchema_RI_Plane*>(e) != nullptr; },
     "PRCSchema_RI_Plane"},
    {236, [](const PRCSchema_BaseEntity* e) { return dynamic_cast<const PRCSchema_RI_PointSet*>(e) != nullptr; },
     "PRCSchema_RI_PointSet"},
    {237, [](const PRCSchema_BaseEntity* e) { return dynamic_cast<const PRCSchema_RI_PolyBrepModel*>(e) != nullptr; },
     "PRCSchema_RI_PolyBrepModel"},
    {238, [](const PRCSchema_BaseEntity* e) { return dynamic_cast<const PRCSchema_RI_PolyWire*>(e) != nullptr; },
     "PRCSchema_RI_PolyWire"},
    {239, [](const PRCSchema_BaseEntity* e) { return dynamic_cast<const PRCSchema_RI_Set*>(e) != nullptr; },
     "PRCSchema_RI_Set"},
    {240,
     [](const PRCSchema_BaseEntity* e) { return dynamic_cast<const PRCSchema_RI_CoordinateSystem*>(e) != nullptr; },
     "PRCSchema_RI_CoordinateSystem"},
    {301, [](const PRCSchema_BaseEntity* e) { return dynamic_cast<const PRCSchema_ASM_ModelFile*>(e) != nullptr; },
     "PRCSchema_ASM_ModelFile"},
    {302, [](const PRCSchema_BaseEntity* e) { return dynamic_cast<const PRCSchema_ASM_FileStructure*>(e) != nullptr; },
     "PRCSchema_ASM_FileStructure"},
    {303,
     [](const PRCSchema_BaseEntity* e) {
       // The class names of rows 303 to 306 all begin with the full name of the class in row 302.
       // The check does not look at names, so this likeness has no effect: an object of this class
       // passes row 302 only if it is derived from the class named there. What decides is the
       // inheritance declared in the included headers, so a change of base class there can change
       // which rows accept an object.
       return dynamic_cast<const PRCSchema_ASM_FileStructureGlobals*>(e) != nullptr;
     },
     "PRCSchema_ASM_FileStructureGlobals"},
    {304,
     [](const PRCSchema_BaseEntity* e) { return dynamic_cast<const PRCSchema_ASM_FileStructureTree*>(e) != nullptr; },
     "PRCSchema_ASM_FileStructureTree"},
    {305,
     [](const PRCSchema_BaseEntity* e) {
       // This row and the rows 172 to 176 all speak of tessellation, but they concern different
       // classes. Here the expected class is the file structure's one with the ASM prefix, while
       // the TESS classes are checked under their own codes. When a mismatch is reported for 305,
       // the class to look at is the one in this cast and not one of the TESS classes.
       return dynamic_cast<const PRCSchema_ASM_FileStructureTessellation*>(e) != nullptr;
     },
     "PRCSchema_ASM_FileStructureTessellation"},
    {306,
     [](const PRCSchema_BaseEntity* e) {
       // Last row of the run 301 to 306. The ASM rows go on with 310, 311, 312 and 320, and the
       // last two of these expect the same class, PRCSchema_ASM_Filter. That is the one class
       // listed twice. For an entity of that class both rows answer true, so the check cannot tell
       // whether it was made for 312 or for 320. A test that needs the difference has to compare
       // the code by other means.
       return dynamic_cast<const PRCSchema_ASM_FileStructureGeometry*>(e) != nullptr;
     },
     "PRCSchema_ASM_FileStructureGeometry"},
    {310,
     [](const PRCSchema_BaseEntity* e) { return dynamic_cast<const PRCSchema_ASM_ProductOccurrence*>(e) != nullptr; },
     "PRCSchema_ASM_ProductOccurrence"},
    {311, [](const PRCSchema_BaseEntity* e) { return dynamic_cast<const PRCSchema_ASM_PartDefinition*>(e) != nullptr; },
     "PRCSchema_ASM_PartDefinition"},
    {312, [](const PRCSchema_BaseEntity* e) { return dynamic_cast<const PRCSchema_ASM_Filter*>(e) != nullptr; },
     "PRCSchema_ASM_Filter"},
    {320, [](const PRCSchema_BaseEntity* e) { return dynamic_cast<const PRCSchema_ASM_Filter*>(e) != nullptr; },
     "PRCSchema_ASM_Filter"},
    {501, [](const PRCSchema_BaseEntity* e) { return dynamic_cast<const PRCSchema_MKP_View*>(e) != nullptr; },
     "PRCSchema_MKP_View"},
    {502, [](const PRCSchema_BaseEntity* e) { return dynamic_cast<const PRCSchema_MKP_Markup*>(e) != nullptr; },
     "PRCSchema_MKP_Markup"},
    {503, [](const PRCSchema_BaseEntity* e) { return dynamic_cast<const PRCSchema_MKP_Leader*>(e) != nullptr; },
     "PRCSchema_MKP_Leader"},
    {504, [](const PRCSchema_BaseEntity* e) { return dynamic_cast<const PRCSchema_MKP_AnnotationItem*>(e) != nullptr; },
     "PRCSchema_MKP_AnnotationItem"},
    {505, [](const PRCSchema_BaseEntity* e) { return dynamic_cast<const PRCSchema_MKP_AnnotationSet*>(e) != nullptr; },
     "PRCSchema_MKP_AnnotationSet"},
    {506,
     [](const PRCSchema_BaseEntity* e) { return dynamic_cast<const PRCSchema_MKP_AnnotationReference*>(e) != nullptr; },
     "PRCSchema_MKP_AnnotationReference"},
    {701, [](const PRCSchema_BaseEntity* e) { return dynamic_cast<const PRCSchema_GRAPH_Style*>(e) != nullptr; },
     "PRCSchema_GRAPH_Style"},
    {702, [](const PRCSchema_BaseEntity* e) { return dynamic_cast<const PRCSchema_GRAPH_Material*>(e) != nullptr; },
     "PRCSchema_GRAPH_Material"},
    {703, [](const PRCSchema_BaseEntity* e) { return dynamic_cast<const PRCSchema_GRAPH_Picture*>(e) != nullptr; },
     "PRCSchema_GRAPH_Picture"},
    {711,
     [](const PRCSchema_BaseEntity* e) {
       // The function reads nothing but the run-time type of its argument and changes nothing, so
       // it can be called repeatedly, on the same entity or on different ones, with the same
       // answer for the same object. It does rely on run-time type information: a build with that
       // switched off cannot use dynamic_cast for such a downcast, and this table would have to
       // find the class in another way.
       return dynamic_cast<const PRCSchema_GRAPH_TextureApplication*>(e) != nullptr;
     },
     "PRCSchema_GRAPH_TextureApplication"},
    {712,
     [](const PRCSchema_BaseEntity* e) { return dynamic_cast<const PRCSchema_GRAPH_TextureDefinition*>(e) != nullptr; },
     "PRCSchema_GRAPH_TextureDefinition"},
    {713,
     [](const PRCSchema_BaseEntity* e) {
       // After the texture rows 711 to 713 the codes go on with 721, and then straight to 723.
       // There is no row for 722, so the pattern classes cover 721 and 723 to 726. Anyone adding a
       // row in this area should take the code from the registration of the class and not from the
       // position between its neighbours, as the numbers do not simply count up.
       return dynamic_cast<const PRCSchema_GRAPH_TextureTransformation*>(e) != nullptr;
     },
     "PRCSchema_GRAPH_TextureTransformation"},
    {721, [](const PRCSchema_BaseEntity* e) { return dynamic_cast<const PRCSchema_GRAPH_LinePattern*>(e) != nullptr; },
     "PRCSchema_GRAPH_LinePattern"},
    {723,
     [](const PRCSchema_BaseEntity* e) { return dynamic_cast<const PRCSchema_GRAPH_DottingPattern*>(e) != nullptr; },
     "PRCSchema_GRAPH_DottingPattern"},
    {724,
     [](const PRCSchema_BaseEntity* e) { return dynamic_cast<const PRCSchema_GRAPH_HatchingPattern*>(e) != nullptr; },
     "PRCSchema_GRAPH_HatchingPattern"},
    {725, [](const PRCSchema_BaseEntity* e) { return dynamic_cast<const PRCSchema_GRAPH_SolidPattern*>(e) != nullptr; },
     "PRCSchema_GRAPH_SolidPattern"},
    {726,
     [](const PRCSchema_BaseEntity* e) { return dynamic_cast<const PRCSchema_GRAPH_VpicturePattern*>(e) != nullptr; },
     "PRCSchema_GRAPH_VpicturePattern"},
    {731, [](const PRCSchema_BaseEntity* e) { return dynamic_cast<const PRCSchema_GRAPH_AmbientLight*>(e) != nullptr; },
     "PRCSchema_GRAPH_AmbientLight"},
    {732, [](const PRCSchema_BaseEntity* e) { return dynamic_cast<const PRCSchema_GRAPH_PointLight*>(e) != nullptr; },
     "PRCSchema_GRAPH_PointLight"},
    {733,
     [](const PRCSchema_BaseEntity* e) { return dynamic_cast<const PRCSchema_GRAPH_DirectionalLight*>(e) != nullptr; },
     "PRCSchema_GRAPH_DirectionalLight"},
    {734, [](const PRCSchema_BaseEntity* e) { return dynamic_cast<const PRCSchema_GRAPH_SpotLight*>(e) != nullptr; },
     "PRCSchema_GRAPH_SpotLight"},
    {741,
     [](const PRCSchema_BaseEntity* e) {
       // Codes 741 and 742 close the first rising part of the table. The row after them jumps to
       // 2021, where an unbroken run up to 2053 begins. The numbers 902 to 912 lie between the two
       // but come only near the end of the table, so the jump from 742 to 2021 does not mean that
       // nothing is listed in between.
       return dynamic_cast<const PRCSchema_GRAPH_SceneDisplayParameters*>(e) != nullptr;
     },
     "PRCSchema_GRAPH_SceneDisplayParameters"},
    {742, [](const PRCSchema_BaseEntity* e) { return dynamic_cast<const PRCSchema_GRAPH_Camera*>(e) != nullptr; },
     "PRCSchema_GRAPH_Camera"},
    {2021, [](const PRCSchema_BaseEntity* e) { return dynamic_cast<const PRCSchema_Vector2D*>(e) != nullptr; },
     "PRCSchema_Vector2D"},
    {2022, [](const PRCSchema_BaseEntity* e) { return dynamic_cast<const PRCSchema_Vector3D*>(e) != nullptr; },
     "PRCSchema_Vector3D"},
    {2023, [](const PRCSchema_BaseEntity* e) { return dynamic_cast<const PRCSchema_BBox*>(e) != nullptr; },
     "PRCSchema_BBox"},
    {2024, [](const PRCSchema_BaseEntity* e) { return dynamic_cast<const PRCSchema_Interval*>(e) != nullptr; },
     "PRCSchema_Interval"},
    {2025, [](const PRCSchema_BaseEntity* e) { return dynamic_cast<const PRCSchema_Domain*>(e) != nullptr; },
     "PRCSchema_Domain"},
    {2026, [](const PRCSchema_BaseEntity* e) { return dynamic_cast<const PRCSchema_Parameterization*>(e) != nullptr; },
     "PRCSchema_Parameterization"},
    {2027,
     [](const PRCSchema_BaseEntity* e) { return dynamic_cast<const PRCSchema_UVParameterization*>(e) != nullptr; },
     "PRCSchema_UVParameterization"},
    {2028, [](const PRCSchema_BaseEntity* e) { return dynamic_cast<const PRCSchema_Transformation2D*>(e) != nullptr; },
     "PRCSchema_Transformation2D"},
    {2029, [](const PRCSchema_BaseEntity* e) { return dynamic_cast<const PRCSchema_Transformation3D*>(e) != nullptr; },
     "PRCSchema_Transformation3D"},
    {2030, [](const PRCSchema_BaseEntity* e) { return dynamic_cast<const PRCSchema_RGBColor*>(e) != nullptr; },
     "PRCSchema_RGBColor"},
    {2031, [](const PRCSchema_BaseEntity* e) { return dynamic_cast<const PRCSchema_ContentPRCBase*>(e) != nullptr; },
     "PRCSchema_ContentPRCBase"},
    {2032, [](const PRCSchema_BaseEntity* e) { return dynamic_cast<const PRCSchema_ContentPRCRefBase*>(e) != nullptr; },
     "PRCSchema_ContentPRCRefBase"},
    {2033, [](const PRCSchema_BaseEntity* e) { return dynamic_cast<const PRCSchema_BaseTopology*>(e) != nullptr; },
     "PRCSchema_BaseTopology"},
    {2034,
     [](const PRCSchema_BaseEntity* e) { return dynamic_cast<const PRCSchema_CompressedUniqueId*>(e) != nullptr; },
     "PRCSchema_CompressedUniqueId"},
    {2035,
     [](const PRCSchema_BaseEntity* e) {
       // The cast goes from pointer to const to pointer to const. Dropping the const from the
       // target type would not compile, because dynamic_cast cannot remove it, and the check has
       // no need to change the entity. The neighbours 2034 and 2036 also deal with identifiers, a
       // compressed one and that of a file. They have separate classes, so an entity made for one
       // of these codes is not simply accepted by the row of another.
       return dynamic_cast<const PRCSchema_ReferenceUniqueIdentifier*>(e) != nullptr;
     },
     "PRCSchema_ReferenceUniqueIdentifier"},
    {2036, [](const PRCSchema_BaseEntity* e) { return dynamic_cast<const PRCSchema_FileIdentifier*>(e) != nullptr; },
     "PRCSchema_FileIdentifier"},
    {2037,
     [](const PRCSchema_BaseEntity* e) {
       // Not to be confused with row 310, which expects PRCSchema_ASM_ProductOccurrence. This row
       // is about the reference to an occurrence and has its own class and code. The two casts are
       // independent: a true answer here says nothing about row 310, and a test that wants both
       // classes covered has to visit both rows.
       return dynamic_cast<const PRCSchema_ProductOccurrenceReference*>(e) != nullptr;
     },
     "PRCSchema_ProductOccurrenceReference"},
    {2038, [](const PRCSchema_BaseEntity* e) { return dynamic_cast<const PRCSchema_ContentCurve*>(e) != nullptr; },
     "PRCSchema_ContentCurve"},
    {2039, [](const PRCSchema_BaseEntity* e) { return dynamic_cast<const PRCSchema_ContentSurface*>(e) != nullptr; },
     "PRCSchema_ContentSurface"},
    {2040,
     [](const PRCSchema_BaseEntity* e) { return dynamic_cast<const PRCSchema_ContentBaseTessData*>(e) != nullptr; },
     "PRCSchema_ContentBaseTessData"},
    {2041, [](const PRCSchema_BaseEntity* e) { return dynamic_cast<const PRCSchema_PtrCurve*>(e) != nullptr; },
     "PRCSchema_PtrCurve"},
    {2042, [](const PRCSchema_BaseEntity* e) { return dynamic_cast<const PRCSchema_PtrSurface*>(e) != nullptr; },
     "PRCSchema_PtrSurface"},
    {2043, [](const PRCSchema_BaseEntity* e) { return dynamic_cast<const PRCSchema_PtrTopology*>(e) != nullptr; },
     "PRCSchema_PtrTopology"},
    {2044, [](const PRCSchema_BaseEntity* e) { return dynamic_cast<const PRCSchema_AttributeEntry*>(e) != nullptr; },
     "PRCSchema_AttributeEntry"},
    {2045, [](const PRCSchema_BaseEntity* e) { return dynamic_cast<const PRCSchema_AttributeKeyValue*>(e) != nullptr; },
     "PRCSchema_AttributeKeyValue"},
    {2046, [](const PRCSchema_BaseEntity* e) { return dynamic_cast<const PRCSchema_MarkupData*>(e) != nullptr; },
     "PRCSchema_MarkupData"},
    {2047,
     [](const PRCSchema_BaseEntity* e) {
       // Three further rows have markup in their class name and are easily mixed up with this one:
       // 176 for the tessellated markup, 502 for the markup entity and 2046 for the markup data.
       // This one is for the serialization helper. Despite its name it is treated like the other
       // classes: it has a type code, is reached through a pointer to the common base, and has to
       // be found by the cast.
       return dynamic_cast<const PRCSchema_MarkupSerializationHelper*>(e) != nullptr;
     },
     "PRCSchema_MarkupSerializationHelper"},
    {2048, [](const PRCSchema_BaseEntity* e) { return dynamic_cast<const PRCSchema_FontKeysSameFont*>(e) != nullptr; },
     "PRCSchema_FontKeysSameFont"},
    {2049, [](const PRCSchema_BaseEntity* e) { return dynamic_cast<const PRCSchema_FontKey*>(e) != nullptr; },
     "PRCSchema_FontKey"},
    {2050,
     [](const PRCSchema_BaseEntity* e) {
       // The run that started at 2021 ends three rows further on, at 2053, and the codes then fall
       // back to 12. The rows from there on fill gaps left by the first part. With 13, 14 and 22
       // from above, the curve codes cover 12 to 26 except 19, and the surface codes of both parts
       // together cover 77 to 93 in full. To see whether a curve or surface code is listed, look
       // in both places.
       return dynamic_cast<const PRCSchema_RepresentationItemContent*>(e) != nullptr;
     },
     "PRCSchema_RepresentationItemContent"},
    {2051, [](const PRCSchema_BaseEntity* e) { return dynamic_cast<const PRCSchema_UserData*>(e) != nullptr; },
     "PRCSchema_UserData"},
    {2052, [](const PRCSchema_BaseEntity* e) { return dynamic_cast<const PRCSchema_UserDataStream*>(e) != nullptr; },
     "PRCSchema_UserDataStream"},
    {2053,
     [](const PRCSchema_BaseEntity* e) { return dynamic_cast<const PRCSchema_UserDataSubSection*>(e) != nullptr; },
     "PRCSchema_UserDataSubSection"},
    {12, [](const PRCSchema_BaseEntity* e) { return dynamic_cast<const PRCSchema_CRV_Blend02Boundary*>(e) != nullptr; },
     "PRCSchema_CRV_Blend02Boundary"},
    {15, [](const PRCSchema_BaseEntity* e) { return dynamic_cast<const PRCSchema_CRV_Composite*>(e) != nullptr; },
     "PRCSchema_CRV_Composite"},
    {16, [](const PRCSchema_BaseEntity* e) { return dynamic_cast<const PRCSchema_CRV_OnSurface*>(e) != nullptr; },
     "PRCSchema_CRV_OnSurface"},
    {17, [](const PRCSchema_BaseEntity* e) { return dynamic_cast<const PRCSchema_CRV_Ellipse*>(e) != nullptr; },
     "PRCSchema_CRV_Ellipse"},
    {18, [](const PRCSchema_BaseEntity* e) { return dynamic_cast<const PRCSchema_CRV_Equation*>(e) != nullptr; },
     "PRCSchema_CRV_Equation"},
    {20, [](const PRCSchema_BaseEntity* e) { return dynamic_cast<const PRCSchema_CRV_Hyperbola*>(e) != nullptr; },
     "PRCSchema_CRV_Hyperbola"},
    {21, [](const PRCSchema_BaseEntity* e) { return dynamic_cast<const PRCSchema_CRV_Intersection*>(e) != nullptr; },
     "PRCSchema_CRV_Intersection"},
    {23, [](const PRCSchema_BaseEntity* e) { return dynamic_cast<const PRCSchema_CRV_Offset*>(e) != nullptr; },
     "PRCSchema_CRV_Offset"},
    {24, [](const PRCSchema_BaseEntity* e) { return dynamic_cast<const PRCSchema_CRV_Parabola*>(e) != nullptr; },
     "PRCSchema_CRV_Parabola"},
    {25, [](const PRCSchema_BaseEntity* e) { return dynamic_cast<const PRCSchema_CRV_PolyLine*>(e) != nullptr; },
     "PRCSchema_CRV_PolyLine"},
    {26, [](const PRCSchema_BaseEntity* e) { return dynamic_cast<const PRCSchema_CRV_Transform*>(e) != nullptr; },
     "PRCSchema_CRV_Transform"},
    {77, [](const PRCSchema_BaseEntity* e) { return dynamic_cast<const PRCSchema_SURF_Blend01*>(e) != nullptr; },
     "PRCSchema_SURF_Blend01"},
    {78, [](const PRCSchema_BaseEntity* e) { return dynamic_cast<const PRCSchema_SURF_Blend02*>(e) != nullptr; },
     "PRCSchema_SURF_Blend02"},
    {79, [](const PRCSchema_BaseEntity* e) { return dynamic_cast<const PRCSchema_SURF_Blend03*>(e) != nullptr; },
     "PRCSchema_SURF_Blend03"},
    {83, [](const PRCSchema_BaseEntity* e) { return dynamic_cast<const PRCSchema_SURF_Cylindrical*>(e) != nullptr; },
     "PRCSchema_SURF_Cylindrical"},
    {84, [](const PRCSchema_BaseEntity* e) { return dynamic_cast<const PRCSchema_SURF_Offset*>(e) != nullptr; },
     "PRCSchema_SURF_Offset"},
    {85, [](const PRCSchema_BaseEntity* e) { return dynamic_cast<const PRCSchema_SURF_Pipe*>(e) != nullptr; },
     "PRCSchema_SURF_Pipe"},
    {87, [](const PRCSchema_BaseEntity* e) { return dynamic_cast<const PRCSchema_SURF_Ruled*>(e) != nullptr; },
     "PRCSchema_SURF_Ruled"},
    {89, [](const PRCSchema_BaseEntity* e) { return dynamic_cast<const PRCSchema_SURF_Revolution*>(e) != nullptr; },
     "PRCSchema_SURF_Revolution"},
    {90, [](const PRCSchema_BaseEntity* e) { return dynamic_cast<const PRCSchema_SURF_Extrusion*>(e) != nullptr; },
     "PRCSchema_SURF_Extrusion"},
    {91, [](const PRCSchema_BaseEntity* e) { return dynamic_cast<const PRCSchema_SURF_FromCurves*>(e) != nullptr; },
     "PRCSchema_SURF_FromCurves"},
    {93, [](const PRCSchema_BaseEntity* e) { return dynamic_cast<const PRCSchema_SURF_Transform*>(e) != nullptr; },
     "PRCSchema_SURF_Transform"},
    {902,
     [](const PRCSchema_BaseEntity* e) { return dynamic_cast<const PRCSchema_MATH_FCT_1D_Polynom*>(e) != nullptr; },
     "PRCSchema_MATH_FCT_1D_Polynom"},
    {903,
     [](const PRCSchema_BaseEntity* e) {
       // The function classes have codes 902 to 906 for the 1D ones and 911 and 912 for the 3D
       // ones. They are followed by the topology codes 143, 145 and 153, which lie by number
       // between rows near the top of the table. The last row therefore does not hold the highest
       // code: taking the range from the first and last rows would give 2 to 153, although the
       // codes reach 2053.
       return dynamic_cast<const PRCSchema_MATH_FCT_1D_Trigonometric*>(e) != nullptr;
     },
     "PRCSchema_MATH_FCT_1D_Trigonometric"},
    {904,
     [](const PRCSchema_BaseEntity* e) { return dynamic_cast<const PRCSchema_MATH_FCT_1D_Fraction*>(e) != nullptr; },
     "PRCSchema_MATH_FCT_1D_Fraction"},
    {905,
     [](const PRCSchema_BaseEntity* e) { return dynamic_cast<const PRCSchema_MATH_FCT_1D_ArctanCos*>(e) != nullptr; },
     "PRCSchema_MATH_FCT_1D_ArctanCos"},
    {906,
     [](const PRCSchema_BaseEntity* e) { return dynamic_cast<const PRCSchema_MATH_FCT_1D_Combination*>(e) != nullptr; },
     "PRCSchema_MATH_FCT_1D_Combination"},
    {911, [](const PRCSchema_BaseEntity* e) { return dynamic_cast<const PRCSchema_MATH_FCT_3D_Linear*>(e) != nullptr; },
     "PRCSchema_MATH_FCT_3D_Linear"},
    {912,
     [](const PRCSchema_BaseEntity* e) { return dynamic_cast<const PRCSchema_MATH_FCT_3D_NonLinear*>(e) != nullptr; },
     "PRCSchema_MATH_FCT_3D_NonLinear"},
    {143,
     [](const PRCSchema_BaseEntity* e) { return dynamic_cast<const PRCSchema_TOPO_MultipleVertex*>(e) != nullptr; },
     "PRCSchema_TOPO_MultipleVertex"},
    {145, [](const PRCSchema_BaseEntity* e) { return dynamic_cast<const PRCSchema_TOPO_WireEdge*>(e) != nullptr; },
     "PRCSchema_TOPO_WireEdge"},
    {153,
     [](const PRCSchema_BaseEntity* e) { return dynamic_cast<const PRCSchema_TOPO_SingleWireBody*>(e) != nullptr; },
     "PRCSchema_TOPO_SingleWireBody"},
};

} // namespace quarn::internal::test
