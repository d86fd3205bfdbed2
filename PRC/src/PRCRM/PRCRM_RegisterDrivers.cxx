/*
 * Fills the driver table with a fresh entity driver for every schema type included here, keyed by
 * the type code under which entities appear in the stream. The parser calls RegisterDrivers before
 * it reads each file structure and again before the model file. It then applies the schema block
 * to the table, adds the user-data tails, and only after that reads entities, so the table must be
 * complete before the first schema entry arrives. The drivers hold the schema changes, which is
 * why they are rebuilt each time and not shared between file structures.
 */
#include <PRCRM_DriverTable.hxx>

#include <PRCRM_EntityDriver.hxx>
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
#include <PRCSchema_TOPO_SingleWireBodyCompress.hxx>
#include <PRCSchema_TOPO_Edge.hxx>
#include <PRCSchema_TOPO_Face.hxx>
#include <PRCSchema_TOPO_Loop.hxx>
#include <PRCSchema_TOPO_MultipleVertex.hxx>
#include <PRCSchema_TOPO_Shell.hxx>
#include <PRCSchema_TOPO_SingleWireBody.hxx>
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

namespace quarn::internal {

namespace {

// Takes the key from T itself, so a type and its code cannot drift apart in the list below; a type
// without a TypeCode member does not compile here. The code of the driver is chosen at compile
// time through PRCRM_EntityDriver<T>, while the table is searched by number at run time.
template <class T> void Insert(PRCRM_DriverTable& table)
{
  // The new driver is handed to the table as a unique pointer, so the table is its sole owner and
  // no driver is shared between two codes.
  table.InsertDriver(T::TypeCode, Base_MakeUnique<PRCRM_EntityDriver<T>>());
}

} // namespace

// Puts the table back to its state before any schema was applied. In a file with two file
// structures and a readable model file it runs three times: for index 0, for index 1, and for the
// model file, which the parser gives index 2. Calling it between a globals section and the tree or
// tessellation section of the same file structure would lose the schema that those later sections
// still depend on, since the schema block is read only with the globals.
void PRCRM_DriverTable::RegisterDrivers()
{
  // Must come first. The parser turns schema tokens into layers on the drivers, and those layers
  // describe one file structure only; drivers left over from the previous one would read the next
  // one's entities with the wrong layout. Emptying the table also means no driver pointer taken
  // from it may be kept across this call.
  Clear();
  Insert<PRCSchema_ROOT_PRCBaseWithGraphics>(*this);
  // The parser compares the code at the head of the model file with this type's TypeCode before it
  // reads the entity, and leaves the model file null on a mismatch. The driver has to be present
  // here because the table is rebuilt just before that reading.
  Insert<PRCSchema_ASM_ModelFile>(*this);
  Insert<PRCSchema_ASM_FileStructure>(*this);
  // The globals, tree and tessellation sections are each read as one entity: the parser takes a
  // code from the stream and passes it to PRCRM_ReadEntity with the context that owns this table.
  // The geometry section goes through PRCRM_ReadGeometrySection instead, which can keep the bodies
  // read before a failure.
  Insert<PRCSchema_ASM_FileStructureGlobals>(*this);
  Insert<PRCSchema_ASM_FileStructureGeometry>(*this);
  Insert<PRCSchema_ASM_FileStructureTessellation>(*this);
  Insert<PRCSchema_ASM_FileStructureTree>(*this);
  Insert<PRCSchema_ASM_ProductOccurrence>(*this);
  Insert<PRCSchema_ASM_PartDefinition>(*this);
  // The filter is the one type entered twice, under its own TypeCode here and under the stored
  // code next. The two entries are separate driver objects, so a change made to one does not reach
  // the other.
  Insert<PRCSchema_ASM_Filter>(*this);
  // Stored files give the filter the code 320.
  InsertDriver(PRCRM_FilterStoredTypeCode, Base_MakeUnique<PRCRM_EntityDriver<PRCSchema_ASM_Filter>>());
  Insert<PRCSchema_GRAPH_Style>(*this);
  Insert<PRCSchema_GRAPH_Material>(*this);
  Insert<PRCSchema_GRAPH_Picture>(*this);
  Insert<PRCSchema_GRAPH_TextureApplication>(*this);
  Insert<PRCSchema_GRAPH_TextureDefinition>(*this);
  Insert<PRCSchema_GRAPH_TextureTransformation>(*this);
  Insert<PRCSchema_GRAPH_LinePattern>(*this);
  Insert<PRCSchema_GRAPH_DottingPattern>(*this);
  Insert<PRCSchema_GRAPH_HatchingPattern>(*this);
  Insert<PRCSchema_GRAPH_SolidPattern>(*this);
  Insert<PRCSchema_GRAPH_VpicturePattern>(*this);
  Insert<PRCSchema_GRAPH_AmbientLight>(*this);
  Insert<PRCSchema_GRAPH_PointLight>(*this);
  Insert<PRCSchema_GRAPH_DirectionalLight>(*this);
  Insert<PRCSchema_GRAPH_SpotLight>(*this);
  Insert<PRCSchema_GRAPH_SceneDisplayParameters>(*this);
  Insert<PRCSchema_GRAPH_Camera>(*this);
  Insert<PRCSchema_MISC_Attribute>(*this);
  Insert<PRCSchema_MISC_CartesianTransformation>(*this);
  Insert<PRCSchema_MISC_EntityReference>(*this);
  Insert<PRCSchema_MISC_MarkupLinkedItem>(*this);
  Insert<PRCSchema_MISC_ReferenceOnPRCBase>(*this);
  Insert<PRCSchema_MISC_ReferenceOnTopology>(*this);
  Insert<PRCSchema_MISC_GeneralTransformation>(*this);
  // B-rep models and curve items are the two kinds that PRCRM_RI_BrepModelLinkResolver links to a
  // body. Their drivers run while the tree is read, before the geometry section, so the link can
  // only be made after all sections are done.
  Insert<PRCSchema_RI_BrepModel>(*this);
  Insert<PRCSchema_RI_Curve>(*this);
  Insert<PRCSchema_RI_Direction>(*this);
  Insert<PRCSchema_RI_Plane>(*this);
  Insert<PRCSchema_RI_PointSet>(*this);
  Insert<PRCSchema_RI_PolyBrepModel>(*this);
  Insert<PRCSchema_RI_PolyWire>(*this);
  Insert<PRCSchema_RI_Set>(*this);
  Insert<PRCSchema_RI_CoordinateSystem>(*this);
  Insert<PRCSchema_MKP_View>(*this);
  Insert<PRCSchema_MKP_Markup>(*this);
  Insert<PRCSchema_MKP_Leader>(*this);
  Insert<PRCSchema_MKP_AnnotationItem>(*this);
  Insert<PRCSchema_MKP_AnnotationSet>(*this);
  Insert<PRCSchema_MKP_AnnotationReference>(*this);
  Insert<PRCSchema_TESS_3D>(*this);
  Insert<PRCSchema_TESS_3D_Compressed>(*this);
  Insert<PRCSchema_TESS_Face>(*this);
  Insert<PRCSchema_TESS_3D_Wire>(*this);
  Insert<PRCSchema_TESS_Markup>(*this);
  Insert<PRCSchema_TOPO_BrepData>(*this);
  // Without a driver for a compressed body, the reading of the geometry section stops at the first
  // such body and drops everything after it, so removing this line or the next one costs more than
  // the compressed bodies themselves.
  Insert<PRCSchema_TOPO_BrepDataCompress>(*this);
  Insert<PRCSchema_TOPO_SingleWireBodyCompress>(*this);
  Insert<PRCSchema_TOPO_CoEdge>(*this);
  Insert<PRCSchema_TOPO_Connex>(*this);
  // Contexts hold the bodies that the link resolver looks up by number, and each one restarts the
  // numbering of stored topology, surfaces and curves in the parser context.
  Insert<PRCSchema_TOPO_Context>(*this);
  Insert<PRCSchema_TOPO_Edge>(*this);
  Insert<PRCSchema_TOPO_Face>(*this);
  Insert<PRCSchema_TOPO_Loop>(*this);
  Insert<PRCSchema_TOPO_Shell>(*this);
  Insert<PRCSchema_TOPO_UniqueVertex>(*this);
  // The curve and surface types are registered in two places: these nine lines, and a longer run
  // that starts at PRCSchema_CRV_Blend02Boundary. Look in both before adding one.
  Insert<PRCSchema_CRV_Circle>(*this);
  Insert<PRCSchema_CRV_Line>(*this);
  Insert<PRCSchema_CRV_NURBS>(*this);
  Insert<PRCSchema_SURF_Cone>(*this);
  Insert<PRCSchema_SURF_Cylinder>(*this);
  Insert<PRCSchema_SURF_NURBS>(*this);
  Insert<PRCSchema_SURF_Plane>(*this);
  Insert<PRCSchema_SURF_Sphere>(*this);
  Insert<PRCSchema_SURF_Torus>(*this);
  // From here to PRCSchema_UserDataSubSection the types carry no family prefix, yet each has its
  // own code and driver. Schema entries are applied by code, so a part needs an entry of its own
  // in the table to be addressed by one.
  Insert<PRCSchema_Vector2D>(*this);
  Insert<PRCSchema_Vector3D>(*this);
  Insert<PRCSchema_BBox>(*this);
  Insert<PRCSchema_Interval>(*this);
  Insert<PRCSchema_Domain>(*this);
  Insert<PRCSchema_Parameterization>(*this);
  Insert<PRCSchema_UVParameterization>(*this);
  Insert<PRCSchema_Transformation2D>(*this);
  Insert<PRCSchema_Transformation3D>(*this);
  Insert<PRCSchema_RGBColor>(*this);
  Insert<PRCSchema_ContentPRCBase>(*this);
  Insert<PRCSchema_ContentPRCRefBase>(*this);
  Insert<PRCSchema_BaseTopology>(*this);
  Insert<PRCSchema_CompressedUniqueId>(*this);
  Insert<PRCSchema_ReferenceUniqueIdentifier>(*this);
  Insert<PRCSchema_FileIdentifier>(*this);
  Insert<PRCSchema_ProductOccurrenceReference>(*this);
  Insert<PRCSchema_ContentCurve>(*this);
  Insert<PRCSchema_ContentSurface>(*this);
  Insert<PRCSchema_ContentBaseTessData>(*this);
  Insert<PRCSchema_PtrCurve>(*this);
  Insert<PRCSchema_PtrSurface>(*this);
  Insert<PRCSchema_PtrTopology>(*this);
  Insert<PRCSchema_AttributeEntry>(*this);
  Insert<PRCSchema_AttributeKeyValue>(*this);
  Insert<PRCSchema_MarkupData>(*this);
  Insert<PRCSchema_MarkupSerializationHelper>(*this);
  Insert<PRCSchema_FontKeysSameFont>(*this);
  Insert<PRCSchema_FontKey>(*this);
  Insert<PRCSchema_RepresentationItemContent>(*this);
  // These lines only register the user-data types. The user-data tails are added by
  // AddUserDataTails, which the parser calls after the schema block, so they cannot be set up in
  // this method.
  Insert<PRCSchema_UserData>(*this);
  Insert<PRCSchema_UserDataStream>(*this);
  Insert<PRCSchema_UserDataSubSection>(*this);
  Insert<PRCSchema_CRV_Blend02Boundary>(*this);
  Insert<PRCSchema_CRV_Composite>(*this);
  Insert<PRCSchema_CRV_OnSurface>(*this);
  Insert<PRCSchema_CRV_Ellipse>(*this);
  Insert<PRCSchema_CRV_Equation>(*this);
  Insert<PRCSchema_CRV_Hyperbola>(*this);
  Insert<PRCSchema_CRV_Intersection>(*this);
  Insert<PRCSchema_CRV_Offset>(*this);
  Insert<PRCSchema_CRV_Parabola>(*this);
  Insert<PRCSchema_CRV_PolyLine>(*this);
  Insert<PRCSchema_CRV_Transform>(*this);
  Insert<PRCSchema_SURF_Blend01>(*this);
  Insert<PRCSchema_SURF_Blend02>(*this);
  Insert<PRCSchema_SURF_Blend03>(*this);
  Insert<PRCSchema_SURF_Cylindrical>(*this);
  Insert<PRCSchema_SURF_Offset>(*this);
  Insert<PRCSchema_SURF_Pipe>(*this);
  Insert<PRCSchema_SURF_Ruled>(*this);
  Insert<PRCSchema_SURF_Revolution>(*this);
  Insert<PRCSchema_SURF_Extrusion>(*this);
  Insert<PRCSchema_SURF_FromCurves>(*this);
  Insert<PRCSchema_SURF_Transform>(*this);
  // The function types are keyed like any other entity, with one driver for each concrete 1D or 3D
  // form and none for a general function.
  Insert<PRCSchema_MATH_FCT_1D_Polynom>(*this);
  Insert<PRCSchema_MATH_FCT_1D_Trigonometric>(*this);
  Insert<PRCSchema_MATH_FCT_1D_Fraction>(*this);
  Insert<PRCSchema_MATH_FCT_1D_ArctanCos>(*this);
  Insert<PRCSchema_MATH_FCT_1D_Combination>(*this);
  Insert<PRCSchema_MATH_FCT_3D_Linear>(*this);
  Insert<PRCSchema_MATH_FCT_3D_NonLinear>(*this);
  // These three complete the topology types begun at PRCSchema_TOPO_BrepData.
  // PRCSchema_TOPO_SingleWireBody is the uncompressed counterpart of a type registered there, and
  // each of the two has its own code and driver.
  Insert<PRCSchema_TOPO_MultipleVertex>(*this);
  Insert<PRCSchema_TOPO_WireEdge>(*this);
  Insert<PRCSchema_TOPO_SingleWireBody>(*this);
}

} // namespace quarn::internal
