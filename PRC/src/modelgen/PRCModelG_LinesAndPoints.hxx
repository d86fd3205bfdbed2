#pragma once
// Host polyline sets and point sets from PRC wire tessellations and point-set items, placed as triangle
// sets are: through the item's local coordinate system, then the scale.

#include <Base_Memory.hxx>
#include <ModelData_PointSet.hxx>
#include <ModelData_PolylineSet.hxx>
#include <ModelData_Transformation.hxx>
#include <PRCSchema_BaseEntity.hxx>

#include <TCollection_ExtendedString.hxx>

#include <array>
#include <optional>

namespace quarn::internal {

class PRCSchema_RI_PointSet;
class PRCSchema_TESS_3D_Wire;

// The wires of `wire` as a new polyline set. Each wire is its vertex count (the top four bits are flags,
// which the files seen leave at 0 and which are not read) followed by that many indices into the
// coordinates, in doubles (a point number times 3, as in triangle tessellations); a tessellation without
// wire indices is one polyline through all its points. Without vertex colours the points are shared, as
// stored; with them (one per wire vertex, or one per segment, which colours the vertex the segment starts
// at and the last vertex as the last segment) each wire gets points of its own, so that a point that two
// wires colour differently keeps both colours. A wire that names a point past the coordinates or runs past
// the indices is left out; wires of fewer than two vertices draw nothing and are not stored.
ModelData_PolylineSet PRCModelG_PolylinesOf(const PRCSchema_TESS_3D_Wire& wire,
                                            const std::optional<ModelData_Transformation>& placement,
                                            const std::array<double, 3>& scale);

// The points of a point-set item as a new point set (null entries are skipped).
ModelData_PointSet PRCModelG_PointsOf(const PRCSchema_RI_PointSet& item,
                                      const std::optional<ModelData_Transformation>& placement,
                                      const std::array<double, 3>& scale);

// The name of a representation item's content block (PRCSchema_RepresentationItemContent), as stored;
// empty when it has none.
const Base_String& PRCModelG_ItemName(const PRCSchema_Handle& content);

// A name stored as UTF-8 in the host's string; an ill-formed sequence becomes U+FFFD.
TCollection_ExtendedString PRCModelG_HostString(const Base_String& text);

} // namespace quarn::internal
