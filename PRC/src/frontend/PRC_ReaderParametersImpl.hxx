#pragma once
// Implementation object of the PRC reader's parameters: the host's settings, under a class of its
// own so that the host can tell PRC parameters from those of other readers.

#include <Base_ReaderParametersImpl.hxx>

#include <boost/serialization/access.hpp>
#include <boost/serialization/version.hpp>

namespace quarn::internal {

// Made with Base_New (quarn_malloc) and destroyed with Base_Delete (quarn_free). Serialized by
// run-time type, class version 4, with no export key; version-0 archives (the host's settings only)
// load with the PRC settings at their defaults, version-1 archives with exact geometry read, archives
// before version 3 without parts of lines and points alone, and archives before version 4 with the
// default mesh angle.
class PRC_ReaderParametersImpl : public Base_ReaderParametersImpl
{
public:
  PRC_ReaderParametersImpl() = default;
  ~PRC_ReaderParametersImpl() override;

  // Whether compressed tessellations (type 173) are decoded; false refuses a file holding one.
  bool ReadCompressedTessellations() const noexcept { return myReadCompressedTessellations; }
  void SetReadCompressedTessellations(bool read) noexcept { myReadCompressedTessellations = read; }

  // Chordal deflection for meshing exact geometry, in the file's length unit; 0 derives it from the
  // B-rep context's tolerance. Finite and not negative; anything else raises std::invalid_argument.
  double MeshDeflection() const noexcept { return myMeshDeflection; }
  void SetMeshDeflection(double deflection);

  // Angular deflection for meshing exact geometry, in degrees; 0 takes the default. Finite, not negative
  // and at most 90; anything else raises std::invalid_argument.
  double MeshAngle() const noexcept { return myMeshAngle; }
  void SetMeshAngle(double degrees);

  // Whether the exact geometry (the geometry sections) is read at all; false reads tessellations only.
  bool ReadExactGeometry() const noexcept { return myReadExactGeometry; }
  void SetReadExactGeometry(bool read) noexcept { myReadExactGeometry = read; }

  // Whether an item holding both exact geometry and a tessellation is meshed from its exact geometry.
  bool PreferExactGeometry() const noexcept { return myPreferExactGeometry; }
  void SetPreferExactGeometry(bool prefer) noexcept { myPreferExactGeometry = prefer; }

  // Whether a part whose items give only polylines and points (sketches, wireframes, point clouds) is
  // transferred; false leaves such parts out, as readers that show triangles only do.
  bool KeepLineAndPointParts() const noexcept { return myKeepLineAndPointParts; }
  void SetKeepLineAndPointParts(bool keep) noexcept { myKeepLineAndPointParts = keep; }

  Base_Vector<Setting> Settings() const override;
  // read_compressed_tessellations, read_exact_geometry, prefer_exact_geometry, keep_line_and_point_parts
  // ("true", "false"), mesh_deflection and mesh_angle (numbers).
  bool ApplySetting(const Base_UTF16String& name, const Base_UTF16String& value) override;
  bool IsEqual(const Base_ReaderParametersImpl& other) const override;

  // Instantiated for boost::archive::binary_iarchive and binary_oarchive. Loading refuses values the
  // setters would refuse with boost::archive::archive_exception, and then changes nothing.
  template <class Archive> void serialize(Archive& archive, unsigned int version);

private:
  bool myReadCompressedTessellations = true;
  double myMeshDeflection = 0.0;
  double myMeshAngle = 0.0;
  bool myPreferExactGeometry = false;
  bool myReadExactGeometry = true;
  bool myKeepLineAndPointParts = false;
};

} // namespace quarn::internal

BOOST_CLASS_VERSION(quarn::internal::PRC_ReaderParametersImpl, 4)
