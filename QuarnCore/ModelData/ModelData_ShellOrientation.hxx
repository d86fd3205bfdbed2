#pragma once
// Which way the triangles of a closed triangle set face, and turning inward-facing shells outward: mesh
// tools and slicers read a solid's inside and outside from the winding alone.
//
// A set is closed when every edge of its triangles is shared by exactly two of them, running along it in
// opposite directions (a consistently wound, watertight surface). Points at the same place count as one,
// so that a set whose points are split where normals or colours change is still seen closed; triangles
// with two corners at one place add nothing. The signed volume of a closed set, the sum over its
// triangles (a, b, c) of a · (b × c) / 6, is positive when its triangles face out. The whole set decides:
// a shell with a cavity faces out even though the cavity's own triangles face into the cavity.
//
// Both run in time linear in the set's size (the points and edges are hashed).

#include "ModelData_IndexedTriangleSet.hxx"

namespace quarn {

enum class ModelData_ShellFacing {
  Open,    // not closed, or without a triangle that spans an area
  Outward, // closed, with a positive signed volume (or one too small to tell)
  Inward,  // closed, with a negative signed volume
};

QUARN_EXPORT ModelData_ShellFacing ModelData_ShellFacingOf(const ModelData_IndexedTriangleSet& set);

// Reverses (ModelData_IndexedTriangleSet::Reverse) a closed set that faces inward; other sets stay as they
// are. True when the set was reversed.
QUARN_EXPORT bool ModelData_TurnShellOutward(ModelData_IndexedTriangleSet& set);

} // namespace quarn
