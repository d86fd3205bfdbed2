/*
 * Keeps the PRC reader's settings and moves them in and out in three ways: typed setters, name and
 * text pairs, and Boost binary archives. The three share the range checks at the top, but refuse
 * differently: a setter throws std::invalid_argument, ApplySetting returns false and loading
 * throws an archive exception. Settings, ApplySetting, IsEqual and serialize combine the host's
 * part from the base class with the PRC members, so a new setting has to be added to all four.
 */
#include <PRC_ReaderParametersImpl.hxx>

#include <boost/archive/binary_iarchive.hpp>
#include <boost/archive/binary_oarchive.hpp>
#include <boost/serialization/base_object.hpp>
#include <boost/serialization/void_cast.hpp>

#include <charconv>
#include <cmath>
#include <stdexcept>
#include <string>

namespace quarn::internal {

namespace {

// The finiteness test is what refuses infinity, which would pass the comparison with 0.
bool IsValidDeflection(double deflection) noexcept
{
  return std::isfinite(deflection) && deflection >= 0;
}

// Both ends are included: 0 and 90 pass, 90.5 does not.
bool IsValidAngle(double degrees) noexcept
{
  return std::isfinite(degrees) && degrees >= 0 && degrees <= 90;
}

std::string DoubleText(double value)
{
  // The shortest text that reads back as the same double takes at most 24 characters, so the
  // buffer cannot overflow and the error code needs no check. No terminating null is written; the
  // string ends at the returned pointer.
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

} // namespace

PRC_ReaderParametersImpl::~PRC_ReaderParametersImpl() = default;

void PRC_ReaderParametersImpl::SetMeshDeflection(double deflection)
{
  // Checked before the assignment, so a refused value leaves the old one in force.
  if (!IsValidDeflection(deflection)) {
    throw std::invalid_argument("reader parameters: the mesh deflection must be a finite number not below 0, not " +
                                DoubleText(deflection));
  }
  myMeshDeflection = deflection;
}

void PRC_ReaderParametersImpl::SetMeshAngle(double degrees)
{
  if (!IsValidAngle(degrees)) {
    throw std::invalid_argument("reader parameters: the mesh angle must be a number of degrees from 0 to 90, not " +
                                DoubleText(degrees));
  }
  myMeshAngle = degrees;
}

Base_Vector<Base_ReaderParametersImpl::Setting> PRC_ReaderParametersImpl::Settings() const
{
  Base_Vector<Setting> settings = Base_ReaderParametersImpl::Settings();
  // The names and the texts are those ApplySetting accepts, so a listed setting can be applied
  // again unchanged.
  settings.emplace_back("read_compressed_tessellations", myReadCompressedTessellations ? "true" : "false");
  settings.emplace_back("mesh_deflection", DoubleText(myMeshDeflection));
  settings.emplace_back("prefer_exact_geometry", myPreferExactGeometry ? "true" : "false");
  settings.emplace_back("read_exact_geometry", myReadExactGeometry ? "true" : "false");
  settings.emplace_back("keep_line_and_point_parts", myKeepLineAndPointParts ? "true" : "false");
  settings.emplace_back("mesh_angle", DoubleText(myMeshAngle));
  return settings;
}

bool PRC_ReaderParametersImpl::ApplySetting(const Base_UTF16String& name, const Base_UTF16String& value)
{
  const std::string key = name.ToUTF8();
  const std::string text = value.ToUTF8();
  if (key == "mesh_deflection" || key == "mesh_angle") {
    double number = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), number);
    const bool angle = key == "mesh_angle";
    // The whole text must be a number: "0.5mm" stops after 0.5 and is refused, and so is an empty
    // text. "inf" does parse, but fails the range check.
    if (result.ec != std::errc() || result.ptr != text.data() + text.size() ||
        !(angle ? IsValidAngle(number) : IsValidDeflection(number))) {
      return false;
    }
    (angle ? myMeshAngle : myMeshDeflection) = number;
    return true;
  }
  bool* flag = key == "read_compressed_tessellations" ? &myReadCompressedTessellations
               : key == "read_exact_geometry"         ? &myReadExactGeometry
               : key == "prefer_exact_geometry"       ? &myPreferExactGeometry
               : key == "keep_line_and_point_parts"   ? &myKeepLineAndPointParts
                                                      : nullptr;
  if (!flag) {
    return Base_ReaderParametersImpl::ApplySetting(name, value); // the host's own settings
  }
  // The match is exact: "True" or "1" gives false and leaves the flag as it was.
  if (text != "true" && text != "false") {
    return false;
  }
  *flag = text == "true";
  return true;
}

bool PRC_ReaderParametersImpl::IsEqual(const Base_ReaderParametersImpl& other) const
{
  if (!Base_ReaderParametersImpl::IsEqual(other)) {
    return false;
  }
  const auto& prc = static_cast<const PRC_ReaderParametersImpl&>(other); // same class: checked above
  // Numbers are compared exactly, without a tolerance.
  return myReadCompressedTessellations == prc.myReadCompressedTessellations &&
         myMeshDeflection == prc.myMeshDeflection && myMeshAngle == prc.myMeshAngle &&
         myPreferExactGeometry == prc.myPreferExactGeometry && myReadExactGeometry == prc.myReadExactGeometry &&
         myKeepLineAndPointParts == prc.myKeepLineAndPointParts;
}

template <class Archive> void PRC_ReaderParametersImpl::serialize(Archive& archive, unsigned int version)
{
  // Lets archives save and load the object through a pointer to the host's class.
  boost::serialization::void_cast_register<PRC_ReaderParametersImpl, Base_ReaderParametersImpl>();
  // Flags are stored as bytes 0 or 1, after the host's settings.
  if constexpr (Archive::is_saving::value) {
    // The order written here is the archive format and must match the loading branch. Later
    // settings follow the older ones, so a further one belongs after the angle, with a higher
    // class version.
    archive& boost::serialization::base_object<Base_ReaderParametersImpl>(*this);
    unsigned char compressed = myReadCompressedTessellations ? 1 : 0;
    unsigned char exact = myPreferExactGeometry ? 1 : 0;
    archive& compressed;
    archive& myMeshDeflection;
    archive& exact;
    unsigned char read = myReadExactGeometry ? 1 : 0;
    archive& read;
    unsigned char keep = myKeepLineAndPointParts ? 1 : 0;
    archive& keep;
    archive& myMeshAngle;
  } else {
    // A malformed archive leaves this object as it was: the host's settings are restored when the
    // PRC settings that follow them are refused.
    const Base_ReaderParametersImpl before = *this;
    archive& boost::serialization::base_object<Base_ReaderParametersImpl>(*this);
    // These locals start at the defaults, which stand for whatever an older archive lacks: version
    // 2 supplies the first four values and leaves keep at 0 and the angle at 0.
    unsigned char compressed = 1;
    double deflection = 0;
    unsigned char exact = 0;
    unsigned char read = 1;
    unsigned char keep = 0;
    double angle = 0;
    if (version >= 1) {
      try {
        archive& compressed;
        archive& deflection;
        archive& exact;
        if (version >= 2) {
          archive& read;
        }
        if (version >= 3) {
          archive& keep;
        }
        if (version >= 4) {
          archive& angle;
        }
      } catch (...) {
        // Restoring the base part is enough, since the PRC members are not assigned until all
        // values have been read and checked.
        static_cast<Base_ReaderParametersImpl&>(*this) = before;
        throw;
      }
      if (compressed > 1 || exact > 1 || read > 1 || keep > 1 || !IsValidDeflection(deflection) ||
          !IsValidAngle(angle)) {
        static_cast<Base_ReaderParametersImpl&>(*this) = before;
        throw boost::archive::archive_exception(boost::archive::archive_exception::input_stream_error,
                                                "reader parameters hold an invalid value");
      }
    }
    // Also reached for version 0, where the defaults replace whatever PRC settings the object held
    // before.
    myReadCompressedTessellations = compressed != 0;
    myMeshDeflection = deflection;
    myMeshAngle = angle;
    myPreferExactGeometry = exact != 0;
    myReadExactGeometry = read != 0;
    myKeepLineAndPointParts = keep != 0;
  }
}

// The template's body is visible in this source file alone, so other code links against these two
// instantiations; another archive type needs its own line here.
template QUARN_EXPORT void PRC_ReaderParametersImpl::serialize(boost::archive::binary_iarchive&, unsigned int);
template QUARN_EXPORT void PRC_ReaderParametersImpl::serialize(boost::archive::binary_oarchive&, unsigned int);

} // namespace quarn::internal
