/*
 * Defines the double dispatch by which code walks a tree of PRC entities without knowing their
 * classes beforehand. An entity's Accept hands itself to one of the helper templates at the end,
 * which call the VisitEnter and VisitLeave overloads for its type. Between the two calls the
 * children are visited, reached through handles whose own Accept continues the walk. The walk is
 * thus depth first, and the helpers keep no state: whatever must be remembered between calls
 * belongs to the concrete visitor. An entity class takes part through a forward declaration, a
 * VisitEnter and a VisitLeave.
 */
#pragma once
// Visitor over the entity classes. Slots 0 to 104 are the VisitEnter operations and 105 to 209 the
// VisitLeave operations, both in descending order of the class names (case-insensitive).

#include <PRCSchema_BaseEntity.hxx>

namespace quarn::internal {

// Forward declarations are enough because the visitor only takes references. A visitor that looks
// inside an entity must include that entity's own header, while the entity headers can include
// this one without a cycle.
class PRCSchema_Vector3D;
class PRCSchema_Vector2D;
class PRCSchema_UVParameterization;
class PRCSchema_UserDataSubSection;
class PRCSchema_UserDataStream;
class PRCSchema_UserData;
class PRCSchema_Transformation3D;
class PRCSchema_Transformation2D;
class PRCSchema_TOPO_UniqueVertex;
class PRCSchema_TOPO_Shell;
class PRCSchema_TOPO_Loop;
class PRCSchema_TOPO_Face;
class PRCSchema_TOPO_Edge;
class PRCSchema_TOPO_Context;
class PRCSchema_TOPO_Connex;
class PRCSchema_TOPO_CoEdge;
class PRCSchema_TOPO_BrepData;
class PRCSchema_TOPO_BrepDataCompress;
class PRCSchema_TOPO_SingleWireBodyCompress;
class PRCSchema_TESS_Markup;
class PRCSchema_TESS_Face;
class PRCSchema_TESS_3D_Wire;
class PRCSchema_TESS_3D_Compressed;
class PRCSchema_TESS_3D;
// A forward declaration says nothing about base classes. Code that includes only this header
// cannot convert one of these types to another or to a common base.
class PRCSchema_SURF_Torus;
class PRCSchema_SURF_Sphere;
class PRCSchema_SURF_Plane;
class PRCSchema_SURF_NURBS;
class PRCSchema_SURF_Cylinder;
class PRCSchema_SURF_Cone;
class PRCSchema_ROOT_PRCBaseWithGraphics;
class PRCSchema_RI_Set;
class PRCSchema_RI_PolyWire;
class PRCSchema_RI_PolyBrepModel;
class PRCSchema_RI_PointSet;
class PRCSchema_RI_Plane;
class PRCSchema_RI_Direction;
class PRCSchema_RI_Curve;
class PRCSchema_RI_CoordinateSystem;
class PRCSchema_RI_BrepModel;
class PRCSchema_RGBColor;
class PRCSchema_RepresentationItemContent;
class PRCSchema_ReferenceUniqueIdentifier;
// These are types distinct from the curve, surface and topology classes declared elsewhere in the
// list, with overloads of their own, so a visitor can tell them apart.
class PRCSchema_PtrTopology;
class PRCSchema_PtrSurface;
class PRCSchema_PtrCurve;
class PRCSchema_ProductOccurrenceReference;
class PRCSchema_Parameterization;
class PRCSchema_MKP_View;
class PRCSchema_MKP_Markup;
class PRCSchema_MKP_Leader;
class PRCSchema_MKP_AnnotationSet;
class PRCSchema_MKP_AnnotationReference;
class PRCSchema_MKP_AnnotationItem;
class PRCSchema_MISC_ReferenceOnTopology;
class PRCSchema_MISC_ReferenceOnPRCBase;
class PRCSchema_MISC_MarkupLinkedItem;
class PRCSchema_MISC_GeneralTransformation;
class PRCSchema_MISC_EntityReference;
class PRCSchema_MISC_CartesianTransformation;
class PRCSchema_MISC_Attribute;
class PRCSchema_MarkupSerializationHelper;
class PRCSchema_MarkupData;
class PRCSchema_Interval;
class PRCSchema_GRAPH_VpicturePattern;
class PRCSchema_GRAPH_TextureTransformation;
class PRCSchema_GRAPH_TextureDefinition;
class PRCSchema_GRAPH_TextureApplication;
class PRCSchema_GRAPH_Style;
class PRCSchema_GRAPH_SpotLight;
class PRCSchema_GRAPH_SolidPattern;
class PRCSchema_GRAPH_SceneDisplayParameters;
class PRCSchema_GRAPH_PointLight;
class PRCSchema_GRAPH_Picture;
class PRCSchema_GRAPH_Material;
class PRCSchema_GRAPH_LinePattern;
class PRCSchema_GRAPH_HatchingPattern;
class PRCSchema_GRAPH_DottingPattern;
class PRCSchema_GRAPH_DirectionalLight;
class PRCSchema_GRAPH_Camera;
class PRCSchema_GRAPH_AmbientLight;
class PRCSchema_FontKeysSameFont;
class PRCSchema_FontKey;
class PRCSchema_FileIdentifier;
class PRCSchema_Domain;
class PRCSchema_CRV_NURBS;
class PRCSchema_CRV_Line;
class PRCSchema_CRV_Circle;
class PRCSchema_ContentSurface;
class PRCSchema_ContentPRCRefBase;
class PRCSchema_ContentPRCBase;
class PRCSchema_ContentCurve;
class PRCSchema_ContentBaseTessData;
class PRCSchema_CompressedUniqueId;
class PRCSchema_BBox;
class PRCSchema_BaseTopology;
class PRCSchema_AttributeKeyValue;
class PRCSchema_AttributeEntry;
// A class added to this list also needs both visit operations below. If one is left out, a helper
// template instantiated for that class either fails to compile or, where the class has a listed
// base, picks the base's overload.
class PRCSchema_ASM_ProductOccurrence;
class PRCSchema_ASM_PartDefinition;
class PRCSchema_ASM_ModelFile;
class PRCSchema_ASM_Filter;
class PRCSchema_ASM_FileStructureTree;
class PRCSchema_ASM_FileStructureTessellation;
class PRCSchema_ASM_FileStructureGlobals;
class PRCSchema_ASM_FileStructureGeometry;
class PRCSchema_ASM_FileStructure;

// Interface for a walk over entities. Its visit operations are pure virtual, so a concrete visitor
// must define an answer for each type, even those it does not care about, and a new overload
// breaks the build of existing visitors until they handle it. The order of declaration decides the
// layout of the virtual table; after a change of order, code that uses the class must be rebuilt
// together with the library.
class QUARN_EXPORT PRCBase_EntityVisitor
{
public:
  // true: descend into the entity's children.
  virtual bool VisitEnter(const PRCSchema_Vector3D& entity) = 0;
  // The answer counts only for entities accepted with PRCBase_AcceptWithChildren.
  // PRCBase_AcceptLeaf calls the same operation and drops the result.
  virtual bool VisitEnter(const PRCSchema_Vector2D& entity) = 0;
  virtual bool VisitEnter(const PRCSchema_UVParameterization& entity) = 0;
  virtual bool VisitEnter(const PRCSchema_UserDataSubSection& entity) = 0;
  virtual bool VisitEnter(const PRCSchema_UserDataStream& entity) = 0;
  // The reference is const and gives no ownership. A visitor that needs the entity after the walk
  // must keep a handle or a copy, not the address alone.
  virtual bool VisitEnter(const PRCSchema_UserData& entity) = 0;
  virtual bool VisitEnter(const PRCSchema_Transformation3D& entity) = 0;
  virtual bool VisitEnter(const PRCSchema_Transformation2D& entity) = 0;
  // The overload is chosen at compile time from the static type T in the helper template, not from
  // the run-time type of the object. Each entity class therefore has to call the helper from its
  // own Accept, with itself as the argument; an inherited Accept would report the base class.
  virtual bool VisitEnter(const PRCSchema_TOPO_UniqueVertex& entity) = 0;
  virtual bool VisitEnter(const PRCSchema_TOPO_Shell& entity) = 0;
  virtual bool VisitEnter(const PRCSchema_TOPO_Loop& entity) = 0;
  virtual bool VisitEnter(const PRCSchema_TOPO_Face& entity) = 0;
  virtual bool VisitEnter(const PRCSchema_TOPO_Edge& entity) = 0;
  virtual bool VisitEnter(const PRCSchema_TOPO_Context& entity) = 0;
  virtual bool VisitEnter(const PRCSchema_TOPO_Connex& entity) = 0;
  virtual bool VisitEnter(const PRCSchema_TOPO_CoEdge& entity) = 0;
  virtual bool VisitEnter(const PRCSchema_TOPO_BrepData& entity) = 0;
  virtual bool VisitEnter(const PRCSchema_TOPO_BrepDataCompress& entity) = 0;
  virtual bool VisitEnter(const PRCSchema_TOPO_SingleWireBodyCompress& entity) = 0;
  // Answering false skips everything below the entity but not its VisitLeave. A visitor that
  // pushes state here must therefore push it before either answer, or remember that it did not.
  virtual bool VisitEnter(const PRCSchema_TESS_Markup& entity) = 0;
  virtual bool VisitEnter(const PRCSchema_TESS_Face& entity) = 0;
  virtual bool VisitEnter(const PRCSchema_TESS_3D_Wire& entity) = 0;
  virtual bool VisitEnter(const PRCSchema_TESS_3D_Compressed& entity) = 0;
  virtual bool VisitEnter(const PRCSchema_TESS_3D& entity) = 0;
  virtual bool VisitEnter(const PRCSchema_SURF_Torus& entity) = 0;
  virtual bool VisitEnter(const PRCSchema_SURF_Sphere& entity) = 0;
  virtual bool VisitEnter(const PRCSchema_SURF_Plane& entity) = 0;
  virtual bool VisitEnter(const PRCSchema_SURF_NURBS& entity) = 0;
  virtual bool VisitEnter(const PRCSchema_SURF_Cylinder& entity) = 0;
  virtual bool VisitEnter(const PRCSchema_SURF_Cone& entity) = 0;
  virtual bool VisitEnter(const PRCSchema_ROOT_PRCBaseWithGraphics& entity) = 0;
  // A visitor class that declares some VisitEnter overloads hides the inherited ones from calls
  // made on that class itself. The walk is unaffected, since the helpers call through
  // PRCBase_EntityVisitor. An intermediate base with default answers needs a using declaration in
  // its derived classes if they call those overloads directly.
  virtual bool VisitEnter(const PRCSchema_RI_Set& entity) = 0;
  virtual bool VisitEnter(const PRCSchema_RI_PolyWire& entity) = 0;
  virtual bool VisitEnter(const PRCSchema_RI_PolyBrepModel& entity) = 0;
  virtual bool VisitEnter(const PRCSchema_RI_PointSet& entity) = 0;
  virtual bool VisitEnter(const PRCSchema_RI_Plane& entity) = 0;
  virtual bool VisitEnter(const PRCSchema_RI_Direction& entity) = 0;
  virtual bool VisitEnter(const PRCSchema_RI_Curve& entity) = 0;
  virtual bool VisitEnter(const PRCSchema_RI_CoordinateSystem& entity) = 0;
  virtual bool VisitEnter(const PRCSchema_RI_BrepModel& entity) = 0;
  virtual bool VisitEnter(const PRCSchema_RGBColor& entity) = 0;
  virtual bool VisitEnter(const PRCSchema_RepresentationItemContent& entity) = 0;
  virtual bool VisitEnter(const PRCSchema_ReferenceUniqueIdentifier& entity) = 0;
  virtual bool VisitEnter(const PRCSchema_PtrTopology& entity) = 0;
  virtual bool VisitEnter(const PRCSchema_PtrSurface& entity) = 0;
  virtual bool VisitEnter(const PRCSchema_PtrCurve& entity) = 0;
  virtual bool VisitEnter(const PRCSchema_ProductOccurrenceReference& entity) = 0;
  virtual bool VisitEnter(const PRCSchema_Parameterization& entity) = 0;
  // Parameter types differ by only a few letters between neighbours. Marking the implementations
  // `override` makes the compiler catch a signature that matches none of these.
  virtual bool VisitEnter(const PRCSchema_MKP_View& entity) = 0;
  virtual bool VisitEnter(const PRCSchema_MKP_Markup& entity) = 0;
  virtual bool VisitEnter(const PRCSchema_MKP_Leader& entity) = 0;
  virtual bool VisitEnter(const PRCSchema_MKP_AnnotationSet& entity) = 0;
  virtual bool VisitEnter(const PRCSchema_MKP_AnnotationReference& entity) = 0;
  virtual bool VisitEnter(const PRCSchema_MKP_AnnotationItem& entity) = 0;
  virtual bool VisitEnter(const PRCSchema_MISC_ReferenceOnTopology& entity) = 0;
  virtual bool VisitEnter(const PRCSchema_MISC_ReferenceOnPRCBase& entity) = 0;
  virtual bool VisitEnter(const PRCSchema_MISC_MarkupLinkedItem& entity) = 0;
  virtual bool VisitEnter(const PRCSchema_MISC_GeneralTransformation& entity) = 0;
  virtual bool VisitEnter(const PRCSchema_MISC_EntityReference& entity) = 0;
  virtual bool VisitEnter(const PRCSchema_MISC_CartesianTransformation& entity) = 0;
  virtual bool VisitEnter(const PRCSchema_MISC_Attribute& entity) = 0;
  virtual bool VisitEnter(const PRCSchema_MarkupSerializationHelper& entity) = 0;
  virtual bool VisitEnter(const PRCSchema_MarkupData& entity) = 0;
  virtual bool VisitEnter(const PRCSchema_Interval& entity) = 0;
  // An answer concerns this one entity, not its type: a visitor may descend into one GRAPH_Style
  // and skip the next. Nothing here caches an earlier answer.
  virtual bool VisitEnter(const PRCSchema_GRAPH_VpicturePattern& entity) = 0;
  virtual bool VisitEnter(const PRCSchema_GRAPH_TextureTransformation& entity) = 0;
  virtual bool VisitEnter(const PRCSchema_GRAPH_TextureDefinition& entity) = 0;
  virtual bool VisitEnter(const PRCSchema_GRAPH_TextureApplication& entity) = 0;
  virtual bool VisitEnter(const PRCSchema_GRAPH_Style& entity) = 0;
  virtual bool VisitEnter(const PRCSchema_GRAPH_SpotLight& entity) = 0;
  virtual bool VisitEnter(const PRCSchema_GRAPH_SolidPattern& entity) = 0;
  virtual bool VisitEnter(const PRCSchema_GRAPH_SceneDisplayParameters& entity) = 0;
  virtual bool VisitEnter(const PRCSchema_GRAPH_PointLight& entity) = 0;
  virtual bool VisitEnter(const PRCSchema_GRAPH_Picture& entity) = 0;
  virtual bool VisitEnter(const PRCSchema_GRAPH_Material& entity) = 0;
  virtual bool VisitEnter(const PRCSchema_GRAPH_LinePattern& entity) = 0;
  virtual bool VisitEnter(const PRCSchema_GRAPH_HatchingPattern& entity) = 0;
  virtual bool VisitEnter(const PRCSchema_GRAPH_DottingPattern& entity) = 0;
  virtual bool VisitEnter(const PRCSchema_GRAPH_DirectionalLight& entity) = 0;
  virtual bool VisitEnter(const PRCSchema_GRAPH_Camera& entity) = 0;
  virtual bool VisitEnter(const PRCSchema_GRAPH_AmbientLight& entity) = 0;
  virtual bool VisitEnter(const PRCSchema_FontKeysSameFont& entity) = 0;
  virtual bool VisitEnter(const PRCSchema_FontKey& entity) = 0;
  virtual bool VisitEnter(const PRCSchema_FileIdentifier& entity) = 0;
  virtual bool VisitEnter(const PRCSchema_Domain& entity) = 0;
  virtual bool VisitEnter(const PRCSchema_CRV_NURBS& entity) = 0;
  virtual bool VisitEnter(const PRCSchema_CRV_Line& entity) = 0;
  virtual bool VisitEnter(const PRCSchema_CRV_Circle& entity) = 0;
  virtual bool VisitEnter(const PRCSchema_ContentSurface& entity) = 0;
  // ContentPRCRefBase and ContentPRCBase are separate types here, so handling one does not cover
  // the other unless the visitor does the same work in both overloads.
  virtual bool VisitEnter(const PRCSchema_ContentPRCRefBase& entity) = 0;
  virtual bool VisitEnter(const PRCSchema_ContentPRCBase& entity) = 0;
  virtual bool VisitEnter(const PRCSchema_ContentCurve& entity) = 0;
  virtual bool VisitEnter(const PRCSchema_ContentBaseTessData& entity) = 0;
  virtual bool VisitEnter(const PRCSchema_CompressedUniqueId& entity) = 0;
  virtual bool VisitEnter(const PRCSchema_BBox& entity) = 0;
  virtual bool VisitEnter(const PRCSchema_BaseTopology& entity) = 0;
  virtual bool VisitEnter(const PRCSchema_AttributeKeyValue& entity) = 0;
  virtual bool VisitEnter(const PRCSchema_AttributeEntry& entity) = 0;
  // A visitor that searches for something deep in the tree must answer true at each ancestor on
  // the way. One false at a container ends the walk there, however the operations for the types
  // below it are written.
  virtual bool VisitEnter(const PRCSchema_ASM_ProductOccurrence& entity) = 0;
  virtual bool VisitEnter(const PRCSchema_ASM_PartDefinition& entity) = 0;
  virtual bool VisitEnter(const PRCSchema_ASM_ModelFile& entity) = 0;
  virtual bool VisitEnter(const PRCSchema_ASM_Filter& entity) = 0;
  virtual bool VisitEnter(const PRCSchema_ASM_FileStructureTree& entity) = 0;
  virtual bool VisitEnter(const PRCSchema_ASM_FileStructureTessellation& entity) = 0;
  virtual bool VisitEnter(const PRCSchema_ASM_FileStructureGlobals& entity) = 0;
  virtual bool VisitEnter(const PRCSchema_ASM_FileStructureGeometry& entity) = 0;
  virtual bool VisitEnter(const PRCSchema_ASM_FileStructure& entity) = 0;

  // Closes the VisitEnter made with the same entity and the same static type. It is called after
  // the children, or directly after a VisitEnter that answered false, and so is the place to undo
  // what VisitEnter set up.
  virtual void VisitLeave(const PRCSchema_Vector3D& entity) = 0;
  virtual void VisitLeave(const PRCSchema_Vector2D& entity) = 0;
  virtual void VisitLeave(const PRCSchema_UVParameterization& entity) = 0;
  virtual void VisitLeave(const PRCSchema_UserDataSubSection& entity) = 0;
  virtual void VisitLeave(const PRCSchema_UserDataStream& entity) = 0;
  virtual void VisitLeave(const PRCSchema_UserData& entity) = 0;
  virtual void VisitLeave(const PRCSchema_Transformation3D& entity) = 0;
  virtual void VisitLeave(const PRCSchema_Transformation2D& entity) = 0;
  // Children have been left before their parent is, so results collected from them are complete
  // here. The operation must also cope with none having arrived: the entity may have no children,
  // hold only null handles or have been skipped.
  virtual void VisitLeave(const PRCSchema_TOPO_UniqueVertex& entity) = 0;
  virtual void VisitLeave(const PRCSchema_TOPO_Shell& entity) = 0;
  virtual void VisitLeave(const PRCSchema_TOPO_Loop& entity) = 0;
  virtual void VisitLeave(const PRCSchema_TOPO_Face& entity) = 0;
  virtual void VisitLeave(const PRCSchema_TOPO_Edge& entity) = 0;
  virtual void VisitLeave(const PRCSchema_TOPO_Context& entity) = 0;
  virtual void VisitLeave(const PRCSchema_TOPO_Connex& entity) = 0;
  virtual void VisitLeave(const PRCSchema_TOPO_CoEdge& entity) = 0;
  virtual void VisitLeave(const PRCSchema_TOPO_BrepData& entity) = 0;
  virtual void VisitLeave(const PRCSchema_TOPO_BrepDataCompress& entity) = 0;
  virtual void VisitLeave(const PRCSchema_TOPO_SingleWireBodyCompress& entity) = 0;
  // Returns nothing, so it cannot end the walk. A visitor that has found what it wants can only
  // answer false from then on, and the remaining siblings are still entered and left: with three
  // leaf children and a hit in the first, four more calls follow before the parent is left.
  virtual void VisitLeave(const PRCSchema_TESS_Markup& entity) = 0;
  virtual void VisitLeave(const PRCSchema_TESS_Face& entity) = 0;
  virtual void VisitLeave(const PRCSchema_TESS_3D_Wire& entity) = 0;
  virtual void VisitLeave(const PRCSchema_TESS_3D_Compressed& entity) = 0;
  virtual void VisitLeave(const PRCSchema_TESS_3D& entity) = 0;
  virtual void VisitLeave(const PRCSchema_SURF_Torus& entity) = 0;
  virtual void VisitLeave(const PRCSchema_SURF_Sphere& entity) = 0;
  virtual void VisitLeave(const PRCSchema_SURF_Plane& entity) = 0;
  virtual void VisitLeave(const PRCSchema_SURF_NURBS& entity) = 0;
  virtual void VisitLeave(const PRCSchema_SURF_Cylinder& entity) = 0;
  virtual void VisitLeave(const PRCSchema_SURF_Cone& entity) = 0;
  virtual void VisitLeave(const PRCSchema_ROOT_PRCBaseWithGraphics& entity) = 0;
  // Calls nest like brackets: the entity left is the one entered last and not yet left. A visitor
  // can therefore keep a plain stack and pop its top here without searching.
  virtual void VisitLeave(const PRCSchema_RI_Set& entity) = 0;
  virtual void VisitLeave(const PRCSchema_RI_PolyWire& entity) = 0;
  virtual void VisitLeave(const PRCSchema_RI_PolyBrepModel& entity) = 0;
  virtual void VisitLeave(const PRCSchema_RI_PointSet& entity) = 0;
  virtual void VisitLeave(const PRCSchema_RI_Plane& entity) = 0;
  virtual void VisitLeave(const PRCSchema_RI_Direction& entity) = 0;
  virtual void VisitLeave(const PRCSchema_RI_Curve& entity) = 0;
  virtual void VisitLeave(const PRCSchema_RI_CoordinateSystem& entity) = 0;
  virtual void VisitLeave(const PRCSchema_RI_BrepModel& entity) = 0;
  virtual void VisitLeave(const PRCSchema_RGBColor& entity) = 0;
  virtual void VisitLeave(const PRCSchema_RepresentationItemContent& entity) = 0;
  virtual void VisitLeave(const PRCSchema_ReferenceUniqueIdentifier& entity) = 0;
  virtual void VisitLeave(const PRCSchema_PtrTopology& entity) = 0;
  virtual void VisitLeave(const PRCSchema_PtrSurface& entity) = 0;
  virtual void VisitLeave(const PRCSchema_PtrCurve& entity) = 0;
  virtual void VisitLeave(const PRCSchema_ProductOccurrenceReference& entity) = 0;
  virtual void VisitLeave(const PRCSchema_Parameterization& entity) = 0;
  virtual void VisitLeave(const PRCSchema_MKP_View& entity) = 0;
  virtual void VisitLeave(const PRCSchema_MKP_Markup& entity) = 0;
  virtual void VisitLeave(const PRCSchema_MKP_Leader& entity) = 0;
  virtual void VisitLeave(const PRCSchema_MKP_AnnotationSet& entity) = 0;
  virtual void VisitLeave(const PRCSchema_MKP_AnnotationReference& entity) = 0;
  virtual void VisitLeave(const PRCSchema_MKP_AnnotationItem& entity) = 0;
  // The operation is not told whether the children were visited. If that matters, VisitEnter has
  // to record its own answer.
  virtual void VisitLeave(const PRCSchema_MISC_ReferenceOnTopology& entity) = 0;
  virtual void VisitLeave(const PRCSchema_MISC_ReferenceOnPRCBase& entity) = 0;
  virtual void VisitLeave(const PRCSchema_MISC_MarkupLinkedItem& entity) = 0;
  virtual void VisitLeave(const PRCSchema_MISC_GeneralTransformation& entity) = 0;
  virtual void VisitLeave(const PRCSchema_MISC_EntityReference& entity) = 0;
  virtual void VisitLeave(const PRCSchema_MISC_CartesianTransformation& entity) = 0;
  virtual void VisitLeave(const PRCSchema_MISC_Attribute& entity) = 0;
  virtual void VisitLeave(const PRCSchema_MarkupSerializationHelper& entity) = 0;
  virtual void VisitLeave(const PRCSchema_MarkupData& entity) = 0;
  virtual void VisitLeave(const PRCSchema_Interval& entity) = 0;
  virtual void VisitLeave(const PRCSchema_GRAPH_VpicturePattern& entity) = 0;
  virtual void VisitLeave(const PRCSchema_GRAPH_TextureTransformation& entity) = 0;
  virtual void VisitLeave(const PRCSchema_GRAPH_TextureDefinition& entity) = 0;
  virtual void VisitLeave(const PRCSchema_GRAPH_TextureApplication& entity) = 0;
  virtual void VisitLeave(const PRCSchema_GRAPH_Style& entity) = 0;
  virtual void VisitLeave(const PRCSchema_GRAPH_SpotLight& entity) = 0;
  virtual void VisitLeave(const PRCSchema_GRAPH_SolidPattern& entity) = 0;
  virtual void VisitLeave(const PRCSchema_GRAPH_SceneDisplayParameters& entity) = 0;
  virtual void VisitLeave(const PRCSchema_GRAPH_PointLight& entity) = 0;
  virtual void VisitLeave(const PRCSchema_GRAPH_Picture& entity) = 0;
  virtual void VisitLeave(const PRCSchema_GRAPH_Material& entity) = 0;
  virtual void VisitLeave(const PRCSchema_GRAPH_LinePattern& entity) = 0;
  virtual void VisitLeave(const PRCSchema_GRAPH_HatchingPattern& entity) = 0;
  virtual void VisitLeave(const PRCSchema_GRAPH_DottingPattern& entity) = 0;
  virtual void VisitLeave(const PRCSchema_GRAPH_DirectionalLight& entity) = 0;
  virtual void VisitLeave(const PRCSchema_GRAPH_Camera& entity) = 0;
  virtual void VisitLeave(const PRCSchema_GRAPH_AmbientLight& entity) = 0;
  virtual void VisitLeave(const PRCSchema_FontKeysSameFont& entity) = 0;
  virtual void VisitLeave(const PRCSchema_FontKey& entity) = 0;
  virtual void VisitLeave(const PRCSchema_FileIdentifier& entity) = 0;
  virtual void VisitLeave(const PRCSchema_Domain& entity) = 0;
  // Leaf entities get this call as well, so a depth counter raised in each VisitEnter and lowered
  // in each VisitLeave is back at its start value when the outermost entity has been left.
  virtual void VisitLeave(const PRCSchema_CRV_NURBS& entity) = 0;
  virtual void VisitLeave(const PRCSchema_CRV_Line& entity) = 0;
  virtual void VisitLeave(const PRCSchema_CRV_Circle& entity) = 0;
  virtual void VisitLeave(const PRCSchema_ContentSurface& entity) = 0;
  virtual void VisitLeave(const PRCSchema_ContentPRCRefBase& entity) = 0;
  virtual void VisitLeave(const PRCSchema_ContentPRCBase& entity) = 0;
  virtual void VisitLeave(const PRCSchema_ContentCurve& entity) = 0;
  virtual void VisitLeave(const PRCSchema_ContentBaseTessData& entity) = 0;
  virtual void VisitLeave(const PRCSchema_CompressedUniqueId& entity) = 0;
  virtual void VisitLeave(const PRCSchema_BBox& entity) = 0;
  virtual void VisitLeave(const PRCSchema_BaseTopology& entity) = 0;
  virtual void VisitLeave(const PRCSchema_AttributeKeyValue& entity) = 0;
  virtual void VisitLeave(const PRCSchema_AttributeEntry& entity) = 0;
  // An exception thrown by a visitor or a child passes through the helpers without this call for
  // the entities still open. A visitor that is used again afterwards must reset its own state
  // first.
  virtual void VisitLeave(const PRCSchema_ASM_ProductOccurrence& entity) = 0;
  virtual void VisitLeave(const PRCSchema_ASM_PartDefinition& entity) = 0;
  virtual void VisitLeave(const PRCSchema_ASM_ModelFile& entity) = 0;
  virtual void VisitLeave(const PRCSchema_ASM_Filter& entity) = 0;
  virtual void VisitLeave(const PRCSchema_ASM_FileStructureTree& entity) = 0;
  virtual void VisitLeave(const PRCSchema_ASM_FileStructureTessellation& entity) = 0;
  virtual void VisitLeave(const PRCSchema_ASM_FileStructureGlobals& entity) = 0;
  virtual void VisitLeave(const PRCSchema_ASM_FileStructureGeometry& entity) = 0;
  virtual void VisitLeave(const PRCSchema_ASM_FileStructure& entity) = 0;

  // The only virtual function here that is not pure, and it is defined out of line. Being virtual,
  // it lets a visitor be destroyed through a pointer to this class; the helpers take the visitor
  // by reference and never destroy it.
  virtual ~PRCBase_EntityVisitor();
};

// Calls VisitEnter; when it answers true, visits the children in order (null handles skipped); then
// VisitLeave in every case.
template <class T, class Children>
void PRCBase_AcceptWithChildren(const T& entity, PRCBase_EntityVisitor& visitor, Children&& visitChildren)
{
  // For an entity A with leaf children B and C the calls are enter A, enter B, leave B, enter C,
  // leave C, leave A. When enter A answers false they are enter A, leave A, and the callable is
  // not run at all. It is run at most once, so it may capture its surroundings by reference.
  if (visitor.VisitEnter(entity)) {
    visitChildren();
  }
  // Stands outside the condition so that enter and leave stay paired for a skipped entity too.
  visitor.VisitLeave(entity);
}

// For entities without children to visit: the answer of VisitEnter is ignored because there is
// nothing to descend into, and VisitLeave follows at once. An entity class that gains child
// handles must move to PRCBase_AcceptWithChildren, or those children stay out of the walk.
template <class T> void PRCBase_AcceptLeaf(const T& entity, PRCBase_EntityVisitor& visitor)
{
  visitor.VisitEnter(entity);
  visitor.VisitLeave(entity);
}

// The child is known here only through its handle, so the right overload cannot be chosen at this
// point; the child's own Accept makes that choice. Each level of the tree adds its calls to the
// stack, so the nesting depth of the entities sets the stack use.
inline void PRCBase_AcceptChild(const PRCSchema_Handle& child, PRCBase_EntityVisitor& visitor)
{
  // An absent child produces neither call, so a visitor cannot learn from the walk that a handle
  // was null.
  if (child) {
    child->Accept(visitor);
  }
}

// Visits the handles in list order and does nothing for an empty list. No record is kept of
// entities already seen: a handle listed twice is entered and left twice, and a visitor that must
// handle a shared entity once has to remember it. Handles that lead back to an ancestor would
// recurse without end unless the visitor answers false on the second meeting.
inline void PRCBase_AcceptChildren(const PRCSchema_HandleList& children, PRCBase_EntityVisitor& visitor)
{
  // The list is walked in place, so a visitor must not add or remove handles in it during the
  // walk.
  for (const PRCSchema_Handle& child : children) {
    PRCBase_AcceptChild(child, visitor);
  }
}

} // namespace quarn::internal
