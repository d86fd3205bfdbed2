// Faces that no surface can have, refused before Open CASCADE's mesher runs over them.

#include <PRCExact_FaceRepair.hxx>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <Geom2d_Line.hxx>
#include <Geom_ConicalSurface.hxx>
#include <Geom_Plane.hxx>
#include <TopoDS_Face.hxx>
#include <gp_Ax3.hxx>
#include <gp_Dir2d.hxx>
#include <gp_Pnt2d.hxx>

#include <gtest/gtest.h>

#include <cmath>

namespace quarn::internal::test {
namespace {

// The face of `surface` bounded by the parameter-space rectangle [u0, u1] x [0.5, 1], its edges made
// from their lines in parameter space as a compressed body's are.
TopoDS_Face FaceOver(const Handle(Geom_Surface) & surface, double u0, double u1)
{
  const gp_Pnt2d corners[4] = {{u0, 0.5}, {u1, 0.5}, {u1, 1}, {u0, 1}};
  BRepBuilderAPI_MakeWire wire;
  for (int k = 0; k < 4; ++k) {
    const gp_Pnt2d& from = corners[k];
    const gp_Pnt2d& to = corners[(k + 1) % 4];
    const Handle(Geom2d_Line) line = new Geom2d_Line(from, gp_Dir2d(to.XY() - from.XY()));
    wire.Add(BRepBuilderAPI_MakeEdge(line, surface, 0, from.Distance(to)).Edge());
  }
  return BRepBuilderAPI_MakeFace(surface, wire.Wire(), true);
}

// A face on a periodic surface spans a turn of it, or part of one: a range of many turns (the
// mesher discretised all 240 million of a fuzzed cone face's) or one that is not finite is refused.
TEST(FaceRepair, AFaceThatWindsRoundItsSurfaceEscapes)
{
  const Handle(Geom_Surface) cone = new Geom_ConicalSurface(gp_Ax3(), 0.3, 1.0);
  const Handle(Geom_Surface) plane = new Geom_Plane(gp_Ax3());
  struct Case {
    const char* name;
    Handle(Geom_Surface) surface;
    double u0, u1;
    bool winds;
  };
  const double turn = 2 * M_PI;
  const Case cases[] = {
      {"a cone's whole turn", cone, 0, turn, false},
      {"half a turn", cone, 1, 1 + turn / 2, false},
      {"two turns", cone, 0, 2 * turn, false},
      {"three turns", cone, 0, 3 * turn, true},
      {"a million", cone, -1e6, 0, true},
      {"a plane's long strip", plane, 0, 1e6, false},
  };
  for (const Case& c : cases) {
    const TopoDS_Face face = FaceOver(c.surface, c.u0, c.u1);
    ASSERT_FALSE(face.IsNull()) << c.name;
    EXPECT_EQ(PRCExact_WindsRoundItsSurface(face), c.winds) << c.name;
  }
}

} // namespace
} // namespace quarn::internal::test
