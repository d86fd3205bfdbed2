/*
 * Builds Open CASCADE shapes from a compressed body. Faces are asked one at a time of a
 * PRCExact_CompressedTopology, collected into shells and sewn at the end; a face that fails is
 * tallied and passed over, so the rest of the body still comes out. The tallies are kept by face
 * kind code and can be merged or put into words. A single line curve can also be turned into an
 * edge on its own, without that builder.
 */
#include <PRCExact_CompressedBrepBuilder.hxx>

#include <PRCExact_CompressedTopology.hxx>
#include <PRCExact_FaceRepair.hxx>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRep_Builder.hxx>
#include <Precision.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shell.hxx>
#include <gp_Pnt.hxx>

#include <cmath>
#include <sstream>

namespace quarn::internal {

namespace {

// Indexed by face kind code, so the order must follow the PRCRM_CFC values. The first two codes
// have no name.
const char* const FaceKindNames[PRCRM_CFC_Count] = {"",
                                                    "",
                                                    "iso plane",
                                                    "iso cylinder",
                                                    "iso torus",
                                                    "iso sphere",
                                                    "iso cone",
                                                    "iso NURBS",
                                                    "analytic plane",
                                                    "analytic cylinder",
                                                    "analytic torus",
                                                    "analytic sphere",
                                                    "analytic cone",
                                                    "analytic NURBS",
                                                    "analytic generic"};

} // namespace

// Adds code by code, so that the totals of several bodies keep their split by kind.
void PRCExact_CompressedBuildCounts::Add(const PRCExact_CompressedBuildCounts& other)
{
  for (int k = 0; k < PRCRM_CFC_Count; ++k) {
    built[k] += other.built[k];
    skipped[k] += other.skipped[k];
  }
}

std::uint32_t PRCExact_CompressedBuildCounts::Built() const
{
  std::uint32_t n = 0;
  for (std::uint32_t b : built) {
    n += b;
  }
  return n;
}

std::uint32_t PRCExact_CompressedBuildCounts::Skipped() const
{
  std::uint32_t n = 0;
  for (std::uint32_t s : skipped) {
    n += s;
  }
  return n;
}

// Gives for example "built 5, skipped 3 (iso plane 1, iso cone 2)"; with nothing skipped the
// bracket is left out.
std::string PRCExact_CompressedBuildCounts::Describe() const
{
  std::ostringstream out;
  out << "built " << Built() << ", skipped " << Skipped();
  // Opens the bracket before the first kind listed, then turns into a comma for those that follow.
  const char* separator = " (";
  for (int k = 0; k < PRCRM_CFC_Count; ++k) {
    if (skipped[k] != 0) {
      out << separator << FaceKindNames[k] << " " << skipped[k];
      separator = ", ";
    }
  }
  if (Skipped() != 0) {
    out << ")";
  }
  return out.str();
}

// Gives an empty string, not null, for a code outside the table.
const char* PRCExact_CompressedFaceKindName(std::uint8_t code)
{
  return code < PRCRM_CFC_Count ? FaceKindNames[code] : "";
}

// Adds to counts without clearing it, so one object can gather several bodies. Entries are
// appended to failures, which may be null. The result is a null shape when the tolerance or scale
// cannot be used.
TopoDS_Shape PRCExact_BuildCompressedBrep(const PRCRM_CompressedBrep& body, double scale,
                                          PRCExact_CompressedBuildCounts& counts,
                                          std::vector<PRCModelG_FaceFailure>* failures)
{
  // The negated comparisons refuse NaN as well as zero and negative values. All faces are then
  // counted as skipped, so that the tally still accounts for them.
  if (!(body.tolerance > 0) || !std::isfinite(body.tolerance) || !(scale > 0) || !std::isfinite(scale)) {
    for (std::size_t i = 0; i < body.faces.size(); ++i) {
      ++counts.skipped[body.faces[i].code];
      if (failures) {
        failures->push_back({static_cast<std::uint32_t>(i), FaceKindNames[body.faces[i].code], "surface",
                             "the body's tolerance or scale is unusable"});
      }
    }
    return {};
  }
  // One builder serves all shells of the body, because its faces share the edges of the curves
  // they name.
  PRCExact_CompressedTopology builder(body, scale);
  BRep_Builder b;
  std::vector<TopoDS_Shape> shells;
  for (const PRCRM_CompressedConnex& connex : body.connexes) {
    for (const PRCRM_CompressedShell& shell : connex.shells) {
      TopoDS_Shell s;
      b.MakeShell(s);
      bool anyFace = false;
      for (std::uint32_t i = 0; i < shell.face_count; ++i) {
        // A shell's faces are consecutive in body.faces: first_face 4 with face_count 3 means
        // faces 4, 5 and 6. This index is also the one reported in failures.
        const std::size_t index = shell.first_face + i;
        const TopoDS_Face face = builder.Face(index);
        if (face.IsNull()) {
          ++counts.skipped[body.faces[index].code];
          if (failures) {
            // Asked right after the failed call, before the next face is built. A stage or cause
            // left null is reported as "repair" and "no face".
            const PRCExact_Why& why = builder.Why();
            failures->push_back({static_cast<std::uint32_t>(index), FaceKindNames[body.faces[index].code],
                                 why.stage ? why.stage : "repair", why.cause ? why.cause : "no face"});
          }
          continue;
        }
        ++counts.built[body.faces[index].code];
        b.Add(s, face);
        anyFace = true;
      }
      // A shell whose faces all failed is left out, so that sewing gets no empty shells.
      if (anyFace) {
        shells.push_back(s);
      }
    }
  }
  // Faces share the edges of the curves they name, but the trims an iso NURBS face creates and the
  // edges of a whole surface only meet within a few tol: sewing joins them, and closed shells become
  // solids.
  return PRCExact_SewnSolids(shells, 20 * std::max(std::abs(body.tolerance * scale), Precision::Confusion()));
}

// Gives a single edge between the line's scaled end points, or a null shape for an index outside
// body.curves, another kind of curve or a line that is too short.
TopoDS_Shape PRCExact_BuildCompressedWire(const PRCRM_CompressedBrep& body, std::int32_t curve, double scale)
{
  // The sign is tested first, since the index is signed and the cast would turn a negative one
  // into a huge value.
  if (curve < 0 || static_cast<std::size_t>(curve) >= body.curves.size()) {
    return {};
  }
  const PRCRM_CompressedCurve& c = body.curves[curve];
  if (c.kind != PRCRM_CompressedCurveKind::Line) {
    // Only lines occur in the files' wire bodies; their other curve kinds need vertices.
    return {};
  }
  const gp_Pnt p(c.start_point.x * scale, c.start_point.y * scale, c.start_point.z * scale);
  const gp_Pnt q(c.end_point.x * scale, c.end_point.y * scale, c.end_point.z * scale);
  // Measured after scaling, so a line can vanish through the scale: a length of 1e-5 at scale
  // 0.001 is 1e-8, below the 1e-7 of Precision::Confusion(), within which Open CASCADE takes two
  // points as one.
  if (p.Distance(q) <= Precision::Confusion()) {
    return {};
  }
  BRepBuilderAPI_MakeEdge make(p, q);
  return make.IsDone() ? TopoDS_Shape(make.Edge()) : TopoDS_Shape();
}

} // namespace quarn::internal
