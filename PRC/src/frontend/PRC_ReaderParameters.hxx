#pragma once
// Parameters of the PRC reader: the host's reader settings and the PRC reader's own. Copies share one
// implementation object.

#include "Base_Macros.hxx"
#include "Base_ReaderParameters.hxx"

namespace quarn {

namespace internal {
class PRC_ReaderParametersImpl;
}

class QUARN_EXPORT PRC_ReaderParameters : public Base_ReaderParameters
{
public:
  PRC_ReaderParameters();

  // Makes this object share the implementation of `other` when that belongs to PRC parameters;
  // otherwise false and nothing changes.
  bool ShareFrom(const Base_ReaderParameters& other);

  // Compressed tessellations (type 173) are decoded (default); when false a file holding one is refused
  // with the host's unsupported-file-variant error.
  bool ReadCompressedTessellations() const;
  void SetReadCompressedTessellations(bool read);

  // Chordal deflection for meshing exact geometry, in the file's length unit; 0 (default) derives it
  // from the B-rep context's tolerance. Finite and not negative, else std::invalid_argument.
  double MeshDeflection() const;
  void SetMeshDeflection(double deflection);
  // Angular deflection for meshing exact geometry, in degrees (0: the default; at most 90).
  double MeshAngle() const;
  void SetMeshAngle(double degrees);

  // The exact geometry (B-rep bodies) is read, shown where an item has no tessellation and written to
  // STEP (default); when false only tessellations are read, as by readers without exact geometry.
  bool ReadExactGeometry() const;
  void SetReadExactGeometry(bool read);

  // An item with both exact geometry and a tessellation is meshed from its exact geometry when true
  // (default false: the file's own tessellation is used).
  bool PreferExactGeometry() const;
  void SetPreferExactGeometry(bool prefer);

  // A part whose items give only polylines and points (a sketch, a wireframe, a point cloud) is
  // transferred when true; by default (false) such parts are left out, as by readers of triangles only.
  bool KeepLineAndPointParts() const;
  void SetKeepLineAndPointParts(bool keep);

private:
  internal::PRC_ReaderParametersImpl& PRCImpl() const;
};

} // namespace quarn
