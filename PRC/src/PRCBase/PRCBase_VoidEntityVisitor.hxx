/*
 * Supplies a default body for the visit calls listed here, so that a derived visitor writes only
 * the overloads it cares about. Each entity kind has a pair: VisitEnter, whose result tells the
 * traversal whether to go on into the entity, and VisitLeave, which closes the visit. The class
 * holds no data of its own, so counters, stacks and results belong to the derived class. A derived
 * object can be handed to whatever takes a PRCBase_EntityVisitor reference, such as
 * PRCBase_Model::Accept, and virtual dispatch then brings each call either to its override or to
 * the default here.
 */
#pragma once
// A visitor that descends everywhere and does nothing; derive and override what matters.

#include <PRCBase_EntityVisitor.hxx>

namespace quarn::internal {

// The primary template is declared without a body, so only the variants specialised below can be
// used. PRCBase_VoidEntityVisitor<1> is a complete class, while deriving from
// PRCBase_VoidEntityVisitor<2> fails to compile because that type stays incomplete.
template <int Variant> class PRCBase_VoidEntityVisitor;

// A full specialisation is an ordinary class, not a template: its members are compiled wherever
// this header is included, and being defined in the class body they are implicitly inline, so
// several sources may include it without duplicate definitions. If the base gains another pure
// virtual visit, the matching default has to be added here, or this class turns abstract and
// visitors that do not define the new call can no longer be instantiated.
template <> class PRCBase_VoidEntityVisitor<1> : public PRCBase_EntityVisitor
{
public:
  // True lets the traversal continue below the entity; an override returns false to prune that
  // branch. The overloads differ only in parameter type, so a derived class that declares one
  // VisitEnter hides the others by name. Calls through a PRCBase_EntityVisitor reference still
  // reach them, but a direct call on the derived type needs a using-declaration for VisitEnter.
  // Marking overrides with override matters too: a signature that differs slightly, say by a
  // missing const, would otherwise declare a new function that the traversal never calls.
  bool VisitEnter(const PRCSchema_Vector3D&) override { return true; }
  bool VisitEnter(const PRCSchema_Vector2D&) override { return true; }
  bool VisitEnter(const PRCSchema_UVParameterization&) override { return true; }
  bool VisitEnter(const PRCSchema_UserDataSubSection&) override { return true; }
  bool VisitEnter(const PRCSchema_UserDataStream&) override { return true; }
  bool VisitEnter(const PRCSchema_UserData&) override { return true; }
  bool VisitEnter(const PRCSchema_Transformation3D&) override { return true; }
  bool VisitEnter(const PRCSchema_Transformation2D&) override { return true; }
  // The topology kinds are split over two places: these, and TOPO_MultipleVertex, TOPO_WireEdge
  // and TOPO_SingleWireBody in the paired list at the end of the class. Search both before
  // concluding that a kind has no visit.
  bool VisitEnter(const PRCSchema_TOPO_UniqueVertex&) override { return true; }
  bool VisitEnter(const PRCSchema_TOPO_Shell&) override { return true; }
  bool VisitEnter(const PRCSchema_TOPO_Loop&) override { return true; }
  bool VisitEnter(const PRCSchema_TOPO_Face&) override { return true; }
  bool VisitEnter(const PRCSchema_TOPO_Edge&) override { return true; }
  bool VisitEnter(const PRCSchema_TOPO_Context&) override { return true; }
  bool VisitEnter(const PRCSchema_TOPO_Connex&) override { return true; }
  bool VisitEnter(const PRCSchema_TOPO_CoEdge&) override { return true; }
  bool VisitEnter(const PRCSchema_TOPO_BrepData&) override { return true; }
  // The compressed forms have overloads of their own, and neither form falls back to the other. A
  // visitor that overrides only the TOPO_BrepData call gets the do-nothing default for a
  // TOPO_BrepDataCompress, so one that has to handle both bodies needs both overrides.
  bool VisitEnter(const PRCSchema_TOPO_BrepDataCompress&) override { return true; }
  bool VisitEnter(const PRCSchema_TOPO_SingleWireBodyCompress&) override { return true; }
  // Each tessellation kind is a separate virtual function. A visitor that counts in the TESS_3D
  // overload alone and meets two TESS_3D entities and one TESS_3D_Compressed ends with 2, not 3,
  // because the third call lands on the default.
  bool VisitEnter(const PRCSchema_TESS_Markup&) override { return true; }
  bool VisitEnter(const PRCSchema_TESS_Face&) override { return true; }
  bool VisitEnter(const PRCSchema_TESS_3D_Wire&) override { return true; }
  bool VisitEnter(const PRCSchema_TESS_3D_Compressed&) override { return true; }
  bool VisitEnter(const PRCSchema_TESS_3D&) override { return true; }
  // Only part of the surface kinds stand here; the blends, offset, pipe, ruled, swept and
  // transformed ones follow in the paired list further down. A visitor that must notice a surface
  // it cannot handle has to override both groups, since the defaults pass over an unhandled kind
  // without any sign.
  bool VisitEnter(const PRCSchema_SURF_Torus&) override { return true; }
  bool VisitEnter(const PRCSchema_SURF_Sphere&) override { return true; }
  bool VisitEnter(const PRCSchema_SURF_Plane&) override { return true; }
  bool VisitEnter(const PRCSchema_SURF_NURBS&) override { return true; }
  bool VisitEnter(const PRCSchema_SURF_Cylinder&) override { return true; }
  bool VisitEnter(const PRCSchema_SURF_Cone&) override { return true; }
  bool VisitEnter(const PRCSchema_ROOT_PRCBaseWithGraphics&) override { return true; }
  bool VisitEnter(const PRCSchema_RI_Set&) override { return true; }
  bool VisitEnter(const PRCSchema_RI_PolyWire&) override { return true; }
  bool VisitEnter(const PRCSchema_RI_PolyBrepModel&) override { return true; }
  bool VisitEnter(const PRCSchema_RI_PointSet&) override { return true; }
  bool VisitEnter(const PRCSchema_RI_Plane&) override { return true; }
  bool VisitEnter(const PRCSchema_RI_Direction&) override { return true; }
  bool VisitEnter(const PRCSchema_RI_Curve&) override { return true; }
  bool VisitEnter(const PRCSchema_RI_CoordinateSystem&) override { return true; }
  bool VisitEnter(const PRCSchema_RI_BrepModel&) override { return true; }
  bool VisitEnter(const PRCSchema_RGBColor&) override { return true; }
  bool VisitEnter(const PRCSchema_RepresentationItemContent&) override { return true; }
  bool VisitEnter(const PRCSchema_ReferenceUniqueIdentifier&) override { return true; }
  bool VisitEnter(const PRCSchema_PtrTopology&) override { return true; }
  bool VisitEnter(const PRCSchema_PtrSurface&) override { return true; }
  bool VisitEnter(const PRCSchema_PtrCurve&) override { return true; }
  // This is a different overload from the one for ASM_ProductOccurrence. Work meant for the
  // occurrence itself belongs in that one, as overriding this call does not affect it.
  bool VisitEnter(const PRCSchema_ProductOccurrenceReference&) override { return true; }
  bool VisitEnter(const PRCSchema_Parameterization&) override { return true; }
  bool VisitEnter(const PRCSchema_MKP_View&) override { return true; }
  bool VisitEnter(const PRCSchema_MKP_Markup&) override { return true; }
  bool VisitEnter(const PRCSchema_MKP_Leader&) override { return true; }
  bool VisitEnter(const PRCSchema_MKP_AnnotationSet&) override { return true; }
  bool VisitEnter(const PRCSchema_MKP_AnnotationReference&) override { return true; }
  bool VisitEnter(const PRCSchema_MKP_AnnotationItem&) override { return true; }
  bool VisitEnter(const PRCSchema_MISC_ReferenceOnTopology&) override { return true; }
  bool VisitEnter(const PRCSchema_MISC_ReferenceOnPRCBase&) override { return true; }
  bool VisitEnter(const PRCSchema_MISC_MarkupLinkedItem&) override { return true; }
  // An override that keeps track of placements has to cover this kind and
  // MISC_CartesianTransformation alike: they are unrelated overloads, and handling one leaves the
  // other silently ignored.
  bool VisitEnter(const PRCSchema_MISC_GeneralTransformation&) override { return true; }
  bool VisitEnter(const PRCSchema_MISC_EntityReference&) override { return true; }
  bool VisitEnter(const PRCSchema_MISC_CartesianTransformation&) override { return true; }
  bool VisitEnter(const PRCSchema_MISC_Attribute&) override { return true; }
  bool VisitEnter(const PRCSchema_MarkupSerializationHelper&) override { return true; }
  bool VisitEnter(const PRCSchema_MarkupData&) override { return true; }
  bool VisitEnter(const PRCSchema_Interval&) override { return true; }
  bool VisitEnter(const PRCSchema_GRAPH_VpicturePattern&) override { return true; }
  bool VisitEnter(const PRCSchema_GRAPH_TextureTransformation&) override { return true; }
  bool VisitEnter(const PRCSchema_GRAPH_TextureDefinition&) override { return true; }
  bool VisitEnter(const PRCSchema_GRAPH_TextureApplication&) override { return true; }
  // The links of a model may put a style among the materials, so a visitor that walks materials
  // should be ready to receive this call as well as the GRAPH_Material one.
  bool VisitEnter(const PRCSchema_GRAPH_Style&) override { return true; }
  bool VisitEnter(const PRCSchema_GRAPH_SpotLight&) override { return true; }
  bool VisitEnter(const PRCSchema_GRAPH_SolidPattern&) override { return true; }
  bool VisitEnter(const PRCSchema_GRAPH_SceneDisplayParameters&) override { return true; }
  bool VisitEnter(const PRCSchema_GRAPH_PointLight&) override { return true; }
  bool VisitEnter(const PRCSchema_GRAPH_Picture&) override { return true; }
  bool VisitEnter(const PRCSchema_GRAPH_Material&) override { return true; }
  bool VisitEnter(const PRCSchema_GRAPH_LinePattern&) override { return true; }
  bool VisitEnter(const PRCSchema_GRAPH_HatchingPattern&) override { return true; }
  bool VisitEnter(const PRCSchema_GRAPH_DottingPattern&) override { return true; }
  bool VisitEnter(const PRCSchema_GRAPH_DirectionalLight&) override { return true; }
  bool VisitEnter(const PRCSchema_GRAPH_Camera&) override { return true; }
  bool VisitEnter(const PRCSchema_GRAPH_AmbientLight&) override { return true; }
  bool VisitEnter(const PRCSchema_FontKeysSameFont&) override { return true; }
  bool VisitEnter(const PRCSchema_FontKey&) override { return true; }
  bool VisitEnter(const PRCSchema_FileIdentifier&) override { return true; }
  bool VisitEnter(const PRCSchema_Domain&) override { return true; }
  // The remaining curve kinds, from CRV_Blend02Boundary to CRV_Transform, are in the paired list
  // at the end of the class.
  bool VisitEnter(const PRCSchema_CRV_NURBS&) override { return true; }
  bool VisitEnter(const PRCSchema_CRV_Line&) override { return true; }
  bool VisitEnter(const PRCSchema_CRV_Circle&) override { return true; }
  bool VisitEnter(const PRCSchema_ContentSurface&) override { return true; }
  bool VisitEnter(const PRCSchema_ContentPRCRefBase&) override { return true; }
  // Not a catch-all, despite its general name. Overloads are chosen by the argument's static type
  // at the call, and an exact match wins over a conversion to a base class, so a kind with its own
  // overload goes there. Common handling for several kinds has to be called from each of their
  // overrides.
  bool VisitEnter(const PRCSchema_ContentPRCBase&) override { return true; }
  bool VisitEnter(const PRCSchema_ContentCurve&) override { return true; }
  bool VisitEnter(const PRCSchema_ContentBaseTessData&) override { return true; }
  bool VisitEnter(const PRCSchema_CompressedUniqueId&) override { return true; }
  bool VisitEnter(const PRCSchema_BBox&) override { return true; }
  bool VisitEnter(const PRCSchema_BaseTopology&) override { return true; }
  bool VisitEnter(const PRCSchema_AttributeKeyValue&) override { return true; }
  bool VisitEnter(const PRCSchema_AttributeEntry&) override { return true; }
  // PRCBase_Model::Accept starts from the root occurrence of each file structure, which makes this
  // a natural hook for work on the assembly structure. The answer is true even for an entity
  // entered before, as no record of visits is kept. Resolved links can make an occurrence one of
  // its own sons, so a derived visitor that follows such links itself needs its own set of visited
  // entities, and should return false on a repeat.
  bool VisitEnter(const PRCSchema_ASM_ProductOccurrence&) override { return true; }
  bool VisitEnter(const PRCSchema_ASM_PartDefinition&) override { return true; }
  bool VisitEnter(const PRCSchema_ASM_ModelFile&) override { return true; }
  bool VisitEnter(const PRCSchema_ASM_Filter&) override { return true; }
  bool VisitEnter(const PRCSchema_ASM_FileStructureTree&) override { return true; }
  bool VisitEnter(const PRCSchema_ASM_FileStructureTessellation&) override { return true; }
  bool VisitEnter(const PRCSchema_ASM_FileStructureGlobals&) override { return true; }
  // The geometry section is filled in a record only when the parser is asked for exact geometry.
  // Work needed for each file structure should therefore not depend on this call.
  bool VisitEnter(const PRCSchema_ASM_FileStructureGeometry&) override { return true; }
  bool VisitEnter(const PRCSchema_ASM_FileStructure&) override { return true; }

  // The closing calls follow the same order of types as the entering block above, so a new kind
  // goes at the same place in both. They return nothing and so cannot steer the traversal; that
  // decision belongs to VisitEnter. Empty bodies are enough here because the default VisitEnter
  // changes no state that would have to be undone. An override of VisitEnter that pushes or sets
  // something usually needs the VisitLeave of the same type to restore it.
  void VisitLeave(const PRCSchema_Vector3D&) override {}
  void VisitLeave(const PRCSchema_Vector2D&) override {}
  void VisitLeave(const PRCSchema_UVParameterization&) override {}
  void VisitLeave(const PRCSchema_UserDataSubSection&) override {}
  void VisitLeave(const PRCSchema_UserDataStream&) override {}
  void VisitLeave(const PRCSchema_UserData&) override {}
  void VisitLeave(const PRCSchema_Transformation3D&) override {}
  void VisitLeave(const PRCSchema_Transformation2D&) override {}
  void VisitLeave(const PRCSchema_TOPO_UniqueVertex&) override {}
  void VisitLeave(const PRCSchema_TOPO_Shell&) override {}
  void VisitLeave(const PRCSchema_TOPO_Loop&) override {}
  void VisitLeave(const PRCSchema_TOPO_Face&) override {}
  void VisitLeave(const PRCSchema_TOPO_Edge&) override {}
  void VisitLeave(const PRCSchema_TOPO_Context&) override {}
  void VisitLeave(const PRCSchema_TOPO_Connex&) override {}
  void VisitLeave(const PRCSchema_TOPO_CoEdge&) override {}
  void VisitLeave(const PRCSchema_TOPO_BrepData&) override {}
  void VisitLeave(const PRCSchema_TOPO_BrepDataCompress&) override {}
  void VisitLeave(const PRCSchema_TOPO_SingleWireBodyCompress&) override {}
  void VisitLeave(const PRCSchema_TESS_Markup&) override {}
  void VisitLeave(const PRCSchema_TESS_Face&) override {}
  void VisitLeave(const PRCSchema_TESS_3D_Wire&) override {}
  void VisitLeave(const PRCSchema_TESS_3D_Compressed&) override {}
  void VisitLeave(const PRCSchema_TESS_3D&) override {}
  void VisitLeave(const PRCSchema_SURF_Torus&) override {}
  void VisitLeave(const PRCSchema_SURF_Sphere&) override {}
  void VisitLeave(const PRCSchema_SURF_Plane&) override {}
  void VisitLeave(const PRCSchema_SURF_NURBS&) override {}
  void VisitLeave(const PRCSchema_SURF_Cylinder&) override {}
  void VisitLeave(const PRCSchema_SURF_Cone&) override {}
  void VisitLeave(const PRCSchema_ROOT_PRCBaseWithGraphics&) override {}
  void VisitLeave(const PRCSchema_RI_Set&) override {}
  void VisitLeave(const PRCSchema_RI_PolyWire&) override {}
  void VisitLeave(const PRCSchema_RI_PolyBrepModel&) override {}
  void VisitLeave(const PRCSchema_RI_PointSet&) override {}
  void VisitLeave(const PRCSchema_RI_Plane&) override {}
  void VisitLeave(const PRCSchema_RI_Direction&) override {}
  void VisitLeave(const PRCSchema_RI_Curve&) override {}
  void VisitLeave(const PRCSchema_RI_CoordinateSystem&) override {}
  void VisitLeave(const PRCSchema_RI_BrepModel&) override {}
  void VisitLeave(const PRCSchema_RGBColor&) override {}
  void VisitLeave(const PRCSchema_RepresentationItemContent&) override {}
  void VisitLeave(const PRCSchema_ReferenceUniqueIdentifier&) override {}
  void VisitLeave(const PRCSchema_PtrTopology&) override {}
  void VisitLeave(const PRCSchema_PtrSurface&) override {}
  void VisitLeave(const PRCSchema_PtrCurve&) override {}
  void VisitLeave(const PRCSchema_ProductOccurrenceReference&) override {}
  void VisitLeave(const PRCSchema_Parameterization&) override {}
  void VisitLeave(const PRCSchema_MKP_View&) override {}
  void VisitLeave(const PRCSchema_MKP_Markup&) override {}
  void VisitLeave(const PRCSchema_MKP_Leader&) override {}
  void VisitLeave(const PRCSchema_MKP_AnnotationSet&) override {}
  void VisitLeave(const PRCSchema_MKP_AnnotationReference&) override {}
  void VisitLeave(const PRCSchema_MKP_AnnotationItem&) override {}
  void VisitLeave(const PRCSchema_MISC_ReferenceOnTopology&) override {}
  void VisitLeave(const PRCSchema_MISC_ReferenceOnPRCBase&) override {}
  void VisitLeave(const PRCSchema_MISC_MarkupLinkedItem&) override {}
  void VisitLeave(const PRCSchema_MISC_GeneralTransformation&) override {}
  void VisitLeave(const PRCSchema_MISC_EntityReference&) override {}
  void VisitLeave(const PRCSchema_MISC_CartesianTransformation&) override {}
  void VisitLeave(const PRCSchema_MISC_Attribute&) override {}
  void VisitLeave(const PRCSchema_MarkupSerializationHelper&) override {}
  void VisitLeave(const PRCSchema_MarkupData&) override {}
  void VisitLeave(const PRCSchema_Interval&) override {}
  void VisitLeave(const PRCSchema_GRAPH_VpicturePattern&) override {}
  void VisitLeave(const PRCSchema_GRAPH_TextureTransformation&) override {}
  void VisitLeave(const PRCSchema_GRAPH_TextureDefinition&) override {}
  void VisitLeave(const PRCSchema_GRAPH_TextureApplication&) override {}
  void VisitLeave(const PRCSchema_GRAPH_Style&) override {}
  void VisitLeave(const PRCSchema_GRAPH_SpotLight&) override {}
  void VisitLeave(const PRCSchema_GRAPH_SolidPattern&) override {}
  void VisitLeave(const PRCSchema_GRAPH_SceneDisplayParameters&) override {}
  void VisitLeave(const PRCSchema_GRAPH_PointLight&) override {}
  void VisitLeave(const PRCSchema_GRAPH_Picture&) override {}
  void VisitLeave(const PRCSchema_GRAPH_Material&) override {}
  void VisitLeave(const PRCSchema_GRAPH_LinePattern&) override {}
  void VisitLeave(const PRCSchema_GRAPH_HatchingPattern&) override {}
  void VisitLeave(const PRCSchema_GRAPH_DottingPattern&) override {}
  void VisitLeave(const PRCSchema_GRAPH_DirectionalLight&) override {}
  void VisitLeave(const PRCSchema_GRAPH_Camera&) override {}
  void VisitLeave(const PRCSchema_GRAPH_AmbientLight&) override {}
  void VisitLeave(const PRCSchema_FontKeysSameFont&) override {}
  void VisitLeave(const PRCSchema_FontKey&) override {}
  void VisitLeave(const PRCSchema_FileIdentifier&) override {}
  void VisitLeave(const PRCSchema_Domain&) override {}
  void VisitLeave(const PRCSchema_CRV_NURBS&) override {}
  void VisitLeave(const PRCSchema_CRV_Line&) override {}
  void VisitLeave(const PRCSchema_CRV_Circle&) override {}
  void VisitLeave(const PRCSchema_ContentSurface&) override {}
  void VisitLeave(const PRCSchema_ContentPRCRefBase&) override {}
  void VisitLeave(const PRCSchema_ContentPRCBase&) override {}
  void VisitLeave(const PRCSchema_ContentCurve&) override {}
  void VisitLeave(const PRCSchema_ContentBaseTessData&) override {}
  void VisitLeave(const PRCSchema_CompressedUniqueId&) override {}
  void VisitLeave(const PRCSchema_BBox&) override {}
  void VisitLeave(const PRCSchema_BaseTopology&) override {}
  void VisitLeave(const PRCSchema_AttributeKeyValue&) override {}
  void VisitLeave(const PRCSchema_AttributeEntry&) override {}
  // The place to undo what the entering override did for an occurrence. With a depth counter
  // raised on enter and lowered here, a root with one son goes 1, 2, 1, 0. If the lowering were
  // left out, the next file structure's root would start at depth 3 instead of 1.
  void VisitLeave(const PRCSchema_ASM_ProductOccurrence&) override {}
  void VisitLeave(const PRCSchema_ASM_PartDefinition&) override {}
  void VisitLeave(const PRCSchema_ASM_ModelFile&) override {}
  void VisitLeave(const PRCSchema_ASM_Filter&) override {}
  void VisitLeave(const PRCSchema_ASM_FileStructureTree&) override {}
  void VisitLeave(const PRCSchema_ASM_FileStructureTessellation&) override {}
  void VisitLeave(const PRCSchema_ASM_FileStructureGlobals&) override {}
  void VisitLeave(const PRCSchema_ASM_FileStructureGeometry&) override {}
  void VisitLeave(const PRCSchema_ASM_FileStructure&) override {}

  // From here on the two calls of a kind stand next to each other instead of in separate blocks.
  // The behaviour is the same, and none of these types appears in the blocks above; repeating one
  // would be a redeclaration error.
  bool VisitEnter(const PRCSchema_CRV_Blend02Boundary&) override { return true; }
  void VisitLeave(const PRCSchema_CRV_Blend02Boundary&) override {}
  bool VisitEnter(const PRCSchema_CRV_Composite&) override { return true; }
  void VisitLeave(const PRCSchema_CRV_Composite&) override {}
  bool VisitEnter(const PRCSchema_CRV_OnSurface&) override { return true; }
  void VisitLeave(const PRCSchema_CRV_OnSurface&) override {}
  bool VisitEnter(const PRCSchema_CRV_Ellipse&) override { return true; }
  void VisitLeave(const PRCSchema_CRV_Ellipse&) override {}
  bool VisitEnter(const PRCSchema_CRV_Equation&) override { return true; }
  void VisitLeave(const PRCSchema_CRV_Equation&) override {}
  bool VisitEnter(const PRCSchema_CRV_Hyperbola&) override { return true; }
  void VisitLeave(const PRCSchema_CRV_Hyperbola&) override {}
  bool VisitEnter(const PRCSchema_CRV_Intersection&) override { return true; }
  void VisitLeave(const PRCSchema_CRV_Intersection&) override {}
  bool VisitEnter(const PRCSchema_CRV_Offset&) override { return true; }
  void VisitLeave(const PRCSchema_CRV_Offset&) override {}
  bool VisitEnter(const PRCSchema_CRV_Parabola&) override { return true; }
  void VisitLeave(const PRCSchema_CRV_Parabola&) override {}
  bool VisitEnter(const PRCSchema_CRV_PolyLine&) override { return true; }
  void VisitLeave(const PRCSchema_CRV_PolyLine&) override {}
  bool VisitEnter(const PRCSchema_CRV_Transform&) override { return true; }
  void VisitLeave(const PRCSchema_CRV_Transform&) override {}
  // These complete the surface kinds begun in the first block, with the same defaults.
  bool VisitEnter(const PRCSchema_SURF_Blend01&) override { return true; }
  void VisitLeave(const PRCSchema_SURF_Blend01&) override {}
  bool VisitEnter(const PRCSchema_SURF_Blend02&) override { return true; }
  void VisitLeave(const PRCSchema_SURF_Blend02&) override {}
  bool VisitEnter(const PRCSchema_SURF_Blend03&) override { return true; }
  void VisitLeave(const PRCSchema_SURF_Blend03&) override {}
  // SURF_Cylindrical and SURF_Cylinder are two distinct types with their own overloads; an
  // override written for one is not used for the other.
  bool VisitEnter(const PRCSchema_SURF_Cylindrical&) override { return true; }
  void VisitLeave(const PRCSchema_SURF_Cylindrical&) override {}
  bool VisitEnter(const PRCSchema_SURF_Offset&) override { return true; }
  void VisitLeave(const PRCSchema_SURF_Offset&) override {}
  bool VisitEnter(const PRCSchema_SURF_Pipe&) override { return true; }
  void VisitLeave(const PRCSchema_SURF_Pipe&) override {}
  bool VisitEnter(const PRCSchema_SURF_Ruled&) override { return true; }
  void VisitLeave(const PRCSchema_SURF_Ruled&) override {}
  bool VisitEnter(const PRCSchema_SURF_Revolution&) override { return true; }
  void VisitLeave(const PRCSchema_SURF_Revolution&) override {}
  bool VisitEnter(const PRCSchema_SURF_Extrusion&) override { return true; }
  void VisitLeave(const PRCSchema_SURF_Extrusion&) override {}
  bool VisitEnter(const PRCSchema_SURF_FromCurves&) override { return true; }
  void VisitLeave(const PRCSchema_SURF_FromCurves&) override {}
  bool VisitEnter(const PRCSchema_SURF_Transform&) override { return true; }
  void VisitLeave(const PRCSchema_SURF_Transform&) override {}
  // Functions are visited as entities too, so a visitor that returns true for a kind holding one
  // may receive these calls between that kind's enter and leave. State kept for the outer entity
  // must survive them.
  bool VisitEnter(const PRCSchema_MATH_FCT_1D_Polynom&) override { return true; }
  void VisitLeave(const PRCSchema_MATH_FCT_1D_Polynom&) override {}
  bool VisitEnter(const PRCSchema_MATH_FCT_1D_Trigonometric&) override { return true; }
  void VisitLeave(const PRCSchema_MATH_FCT_1D_Trigonometric&) override {}
  bool VisitEnter(const PRCSchema_MATH_FCT_1D_Fraction&) override { return true; }
  void VisitLeave(const PRCSchema_MATH_FCT_1D_Fraction&) override {}
  bool VisitEnter(const PRCSchema_MATH_FCT_1D_ArctanCos&) override { return true; }
  void VisitLeave(const PRCSchema_MATH_FCT_1D_ArctanCos&) override {}
  bool VisitEnter(const PRCSchema_MATH_FCT_1D_Combination&) override { return true; }
  void VisitLeave(const PRCSchema_MATH_FCT_1D_Combination&) override {}
  bool VisitEnter(const PRCSchema_MATH_FCT_3D_Linear&) override { return true; }
  void VisitLeave(const PRCSchema_MATH_FCT_3D_Linear&) override {}
  bool VisitEnter(const PRCSchema_MATH_FCT_3D_NonLinear&) override { return true; }
  void VisitLeave(const PRCSchema_MATH_FCT_3D_NonLinear&) override {}
  bool VisitEnter(const PRCSchema_TOPO_MultipleVertex&) override { return true; }
  void VisitLeave(const PRCSchema_TOPO_MultipleVertex&) override {}
  bool VisitEnter(const PRCSchema_TOPO_WireEdge&) override { return true; }
  void VisitLeave(const PRCSchema_TOPO_WireEdge&) override {}
  // The counterpart of TOPO_SingleWireBodyCompress from the first block. As with the brep data, a
  // visitor interested in wire bodies in either form overrides both.
  bool VisitEnter(const PRCSchema_TOPO_SingleWireBody&) override { return true; }
  void VisitLeave(const PRCSchema_TOPO_SingleWireBody&) override {}
};

} // namespace quarn::internal
