// Surface kinds whose parameters the files decided: each made from a small entity, a face over its
// declared domain built and meshed against a known area, and a point checked where its parameters say.

#include <PRCExact_FaceRepair.hxx>
#include <PRCExact_Surfaces.hxx>
#include <PRCSchema_CRV_Circle.hxx>
#include <PRCSchema_CRV_Line.hxx>
#include <PRCSchema_Domain.hxx>
#include <PRCSchema_Interval.hxx>
#include <PRCSchema_Parameterization.hxx>
#include <PRCSchema_PtrCurve.hxx>
#include <PRCSchema_SURF_Blend01.hxx>
#include <PRCSchema_SURF_Blend03.hxx>
#include <PRCSchema_SURF_Revolution.hxx>
#include <PRCSchema_UVParameterization.hxx>

#include <BRepBndLib.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <Poly_Triangulation.hxx>
#include <gp_Vec.hxx>

#include <gtest/gtest.h>

#include <cmath>

namespace quarn::internal::test {
namespace {

PRCSchema_Handle UV(bool swap, double ua, double va, double p0, double p1, double q0, double q1)
{
  PRCSchema_Handle domain = PRCSchema_New<PRCSchema_Domain>();
  auto* d = PRCSchema_AsMutable<PRCSchema_Domain>(domain);
  d->min_u = p0;
  d->max_u = p1;
  d->min_v = q0;
  d->max_v = q1;
  PRCSchema_Handle uv = PRCSchema_New<PRCSchema_UVParameterization>();
  auto* u = PRCSchema_AsMutable<PRCSchema_UVParameterization>(uv);
  u->swap_uv = swap;
  u->uv_domain = domain;
  u->u_coeff_a = ua;
  u->v_coeff_a = va;
  return uv;
}

// The face over the surface's declared domain, with its area as meshed.
double MeshedArea(const PRCSchema_Handle& surface, const PRCExact_UVMap& map, const Handle(Geom_Surface) & s)
{
  const PRCSchema_Domain* domain = PRCExact_SurfaceDomain(surface);
  EXPECT_NE(domain, nullptr);
  if (!domain) {
    return 0;
  }
  double u0, v0, u1, v1;
  map.Apply(domain->min_u, domain->min_v, u0, v0);
  map.Apply(domain->max_u, domain->max_v, u1, v1);
  PRCExact_UVBounds bounds{true, std::min(u0, u1), std::max(u0, u1), std::min(v0, v1), std::max(v0, v1)};
  const TopoDS_Face face = PRCExact_BoundedFace(s, bounds, 1e-7);
  EXPECT_FALSE(face.IsNull());
  if (face.IsNull()) {
    return 0;
  }
  Bnd_Box box;
  BRepBndLib::Add(face, box);
  BRepMesh_IncrementalMesh mesh(face, 1e-4 * std::sqrt(box.SquareExtent()), false, 0.1, false);
  TopLoc_Location location;
  const Handle(Poly_Triangulation) t = BRep_Tool::Triangulation(face, location);
  double area = 0;
  for (int i = 1; !t.IsNull() && i <= t->NbTriangles(); ++i) {
    int a, b, c;
    t->Triangle(i).Get(a, b, c);
    area += gp_Vec(t->Node(a), t->Node(b)).Crossed(gp_Vec(t->Node(a), t->Node(c))).Magnitude() / 2;
  }
  return area;
}

// A curve pointer to `curve`, with its parameter running over [t0, t1] at coefficient 1.
PRCSchema_Handle Pointer(PRCSchema_Handle curve, double t0, double t1)
{
  PRCSchema_Handle interval = PRCSchema_New<PRCSchema_Interval>();
  PRCSchema_AsMutable<PRCSchema_Interval>(interval)->min_value = t0;
  PRCSchema_AsMutable<PRCSchema_Interval>(interval)->max_value = t1;
  PRCSchema_Handle parameterization = PRCSchema_New<PRCSchema_Parameterization>();
  PRCSchema_AsMutable<PRCSchema_Parameterization>(parameterization)->interval = interval;
  PRCSchema_AsMutable<PRCSchema_Parameterization>(parameterization)->coeff_a = 1;
  if (auto* line = PRCSchema_AsMutable<PRCSchema_CRV_Line>(curve)) {
    line->parameterization = parameterization;
  } else if (auto* circle = PRCSchema_AsMutable<PRCSchema_CRV_Circle>(curve)) {
    circle->parameterization = parameterization;
  }
  PRCSchema_Handle pointer = PRCSchema_New<PRCSchema_PtrCurve>();
  PRCSchema_AsMutable<PRCSchema_PtrCurve>(pointer)->target = curve;
  return pointer;
}

PRCSchema_Handle Circle(double radius)
{
  PRCSchema_Handle circle = PRCSchema_New<PRCSchema_CRV_Circle>();
  PRCSchema_AsMutable<PRCSchema_CRV_Circle>(circle)->radius = radius;
  return circle;
}

// A surface of revolution as the files write it: the axis z = x × y, p the base curve's parameter
// under the u coefficient, q the angle under the v coefficient, exchanged after. The base line runs
// along x from 1 to 2; q up to π/4 at coefficient 2 turns it a quarter: a quarter annulus.
TEST(Surfaces, RevolutionTurnsAboutXCrossYWithTheAngleInQ)
{
  PRCSchema_Handle pointer = Pointer(PRCSchema_New<PRCSchema_CRV_Line>(), 1, 2);
  PRCSchema_Handle surface = PRCSchema_New<PRCSchema_SURF_Revolution>();
  auto* r = PRCSchema_AsMutable<PRCSchema_SURF_Revolution>(surface);
  r->x_axis = {1, 0, 0, 0};
  r->y_axis = {0, 1, 0, 0};
  r->base_curve = pointer;
  r->uv_parameterization = UV(true, 1, 2, 1, 2, 0, M_PI / 4);

  PRCExact_UVMap map;
  const Handle(Geom_Surface) s = PRCExact_MakeSurface(surface, map);
  ASSERT_FALSE(s.IsNull());
  double u, v;
  map.Apply(2, M_PI / 4, u, v); // the end of the line, turned by π/2
  EXPECT_TRUE(s->Value(u, v).IsEqual(gp_Pnt(0, 2, 0), 1e-9)) << s->Value(u, v).X() << " " << s->Value(u, v).Y();
  EXPECT_NEAR(MeshedArea(surface, map, s), 3 * M_PI / 4, 1e-3);
}

// A Blend03 surface: rails and centre are Hermite curves over the stored parameters; at (u, v) the arc
// about the centre from rail 1 turns towards rail 2 by v / rail_2_parameter of the rail-2 angle. Here
// a quarter-round fillet of radius 2 along z, 5 long.
TEST(Surfaces, Blend03IsTheArcFromRailOneTowardsRailTwo)
{
  PRCSchema_Handle surface = PRCSchema_New<PRCSchema_SURF_Blend03>();
  auto* b = PRCSchema_AsMutable<PRCSchema_SURF_Blend03>(surface);
  constexpr double R = 2, L = 5;
  b->parameters = {0, L};
  b->multiplicities = {6, 6};
  for (double z : {0.0, L}) {
    b->points.insert(b->points.end(), {{R, 0, z, 0}, {0, R, z, 0}, {0, 0, z, 0}});
    b->tangents.insert(b->tangents.end(), {{0, 0, 1, 0}, {0, 0, 1, 0}, {0, 0, 1, 0}});
    b->second_derivatives.insert(b->second_derivatives.end(), 3, PRCSchema_ControlPoint{});
  }
  b->rail_2_angles = {M_PI / 2, M_PI / 2};
  b->rail_2_derivatives = {0, 0};
  b->rail_2_second_derivatives = {0, 0};
  b->rail_2_parameter = 1.5;
  b->uv_parameterization = UV(false, 1, 1, 0, L, 0, 1.5);

  PRCExact_UVMap map;
  const Handle(Geom_Surface) s = PRCExact_MakeSurface(surface, map);
  ASSERT_FALSE(s.IsNull());
  EXPECT_TRUE(s->Value(2.5, 0.75).IsEqual(gp_Pnt(R * std::cos(M_PI / 4), R * std::sin(M_PI / 4), 2.5), 1e-6));
  EXPECT_TRUE(s->Value(1, 1.5).IsEqual(gp_Pnt(0, R, 1), 1e-9));
  EXPECT_NEAR(MeshedArea(surface, map, s), L * R * M_PI / 2, 2e-3);
}

// A Blend01 surface is a tube: about the centre curve, through the origin curve, turned by u about the
// centre's tangent, v the centre curve's parameter. Circles of radii 5 and 6 in one plane make a
// torus of radii 5 and 1.
TEST(Surfaces, Blend01IsATubeAboutItsCentreCurveThroughItsOriginCurve)
{
  PRCSchema_Handle surface = PRCSchema_New<PRCSchema_SURF_Blend01>();
  auto* b = PRCSchema_AsMutable<PRCSchema_SURF_Blend01>(surface);
  b->center_curve = Pointer(Circle(5), 0, 2 * M_PI);
  b->origin_curve = Pointer(Circle(6), 0, 2 * M_PI);
  b->uv_parameterization = UV(false, 1, 1, 0, 2 * M_PI, 0, 2 * M_PI);
  PRCExact_UVMap map;
  const Handle(Geom_Surface) s = PRCExact_MakeSurface(surface, map);
  ASSERT_FALSE(s.IsNull());
  EXPECT_TRUE(s->Value(0, M_PI / 2).IsEqual(gp_Pnt(0, 6, 0), 1e-9));
  EXPECT_NEAR(std::abs(s->Value(M_PI / 2, 0).Z()), 1, 1e-9) << "a quarter turn about the tangent leaves the plane";
  EXPECT_NEAR(MeshedArea(surface, map, s), 4 * M_PI * M_PI * 5, 0.2);
}

} // namespace
} // namespace quarn::internal::test
