#pragma once
// Exact geometry to Open CASCADE: PRC B-rep and wire bodies as TopoDS shapes, in the file's length
// unit times the context's scale, their curves and surfaces converted by PRCExact_Curves and
// PRCExact_Surfaces and their faces repaired by PRCExact_FaceRepair; compressed bodies go to
// PRCExact_CompressedBrepBuilder. Open CASCADE exceptions never leave the builder.

#include <Base_Macros.hxx>
#include <PRCExact_FaceRepair.hxx>   // PRCExact_Why
#include <PRCExact_Surfaces.hxx>     // PRCExact_UVMap
#include <PRCModelG_ExactModule.hxx> // PRCModelG_ShapeCounts
#include <PRCSchema_BaseEntity.hxx>

#include <Geom_Surface.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>
#include <TopoDS_Vertex.hxx>

#include <boost/unordered_map.hpp>

#include <vector>

namespace quarn::internal {

// Converts one body at a time; vertices and edges shared by number become one shape used twice.
class QUARN_EXPORT PRCExact_ShapeBuilder
{
public:
  // `tolerance` is the context's, in file units; `scale` the context's factor for its bodies (1 when none).
  explicit PRCExact_ShapeBuilder(double tolerance, double scale = 1);

  // A compound of solids or shells for a B-rep body (154), of shells for a compressed one (156), an
  // edge or empty compound for a single wire body (153), an edge for a compressed one (155), a null
  // shape for anything else or what cannot be built. Never throws.
  TopoDS_Shape Build(const PRCSchema_Handle& body);

  const PRCModelG_ShapeCounts& Counts() const { return myCounts; }
  // One entry per face counted as skipped, over every body built so far.
  const std::vector<PRCModelG_FaceFailure>& Failures() const { return myFailures; }

private:
  TopoDS_Shape BuildBrep(const PRCSchema_BaseEntity& body);
  TopoDS_Shape BuildWireBody(const PRCSchema_BaseEntity& body);
  // Null without counting the face when its surface is not built but its loops are: FillFace then
  // makes it from the edges of its neighbours.
  TopoDS_Face BuildFace(const PRCSchema_BaseEntity& face, std::uint32_t index);
  TopoDS_Face FillFace(const PRCSchema_BaseEntity& face, std::uint32_t index);
  TopoDS_Vertex Vertex(const PRCSchema_Handle& vertex);
  // `pcurveAgainst`: the parameter-space curve runs from the edge's end to its start.
  TopoDS_Edge Edge(const PRCSchema_BaseEntity& edge, const Handle(Geom_Surface) & surface, const PRCExact_UVMap& map,
                   const PRCSchema_Handle& pcurve, bool pcurveAgainst = false);

  double myTolerance;
  double myScale;
  PRCModelG_ShapeCounts myCounts;
  std::vector<PRCModelG_FaceFailure> myFailures;
  PRCExact_Why myWhy; // of the face being built
  boost::unordered_map<const PRCSchema_BaseEntity*, TopoDS_Vertex> myVertices;
  boost::unordered_map<const PRCSchema_BaseEntity*, TopoDS_Edge> myEdges;
};

} // namespace quarn::internal
