/*
 * Tests finished STL, OBJ and STEP output and turns the first broken rule into an exception that
 * names the file. The fault functions return a description or nothing; the check functions feed
 * them an output's bytes and hand a description to Refuse, which throws. Within the text formats a
 * fault travels as a thrown std::string from Lines up to QuarnTool_ObjFault, which returns it.
 * STEP goes by file name to an entry point of a module loaded on demand. The checks have to run
 * before an output is kept, since the refusal says that nothing was written.
 */
#include <QuarnTool_MeshCheck.hxx>

#include <QuarnToolStep_Module.hxx>
#include <QuarnTool_Module.hxx>
#include <QuarnTool_Output.hxx>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <set>
#include <vector>

namespace quarn::tool {

namespace {

[[noreturn]] void Refuse(const std::string& path, const char* format, const std::string& fault)
{
  throw QuarnTool_InvalidOutput("cannot write " + (path == "-" ? std::string("to standard output") : path) +
                                ": it would not be a valid " + format + " file (" + fault + "); nothing was written");
}

// The words of a line, split at spaces, into `words` (kept from line to line: no allocation a line).
void Words(std::string_view line, std::vector<std::string_view>& words)
{
  words.clear();
  std::size_t at = 0;
  // For the last word find() gives npos, which min() turns into the line's end. A run of spaces
  // gives no empty word, so callers may read words[0][0] once `words` is not empty.
  while (at < line.size()) {
    const std::size_t end = std::min(line.find(' ', at), line.size());
    if (end > at) {
      words.push_back(line.substr(at, end - at));
    }
    at = end + 1;
  }
}

bool Finite(std::string_view word, double& value)
{
  const auto result = std::from_chars(word.data(), word.data() + word.size(), value);
  // from_chars accepts "inf" and "nan", hence isfinite; the pointer test refuses a word with a
  // tail, such as 1.5x.
  return result.ec == std::errc() && result.ptr == word.data() + word.size() && std::isfinite(value);
}

// Reads a text file line by line; `fault` raises with the line's number.
class Lines
{
public:
  explicit Lines(std::string_view text) : myText(text) {}

  bool Next(std::vector<std::string_view>& words)
  {
    // A newline at the very end starts no further line: "a\n" has size 2 and leaves myAt at 2.
    // Without that newline myAt ends one past the size, hence >=.
    if (myAt >= myText.size()) {
      return false;
    }
    const std::size_t end = std::min(myText.find('\n', myAt), myText.size());
    std::string_view line = myText.substr(myAt, end - myAt);
    myAt = end + 1;
    ++myLine;
    if (!line.empty() && line.back() == '\r') {
      line.remove_suffix(1);
    }
    Words(line, words);
    return true;
  }

  // Throws a plain std::string, not an exception class, so callers need a handler for that type.
  [[noreturn]] void Fault(const std::string& what) const
  {
    throw std::string("line " + std::to_string(myLine) + ": " + what);
  }

  // `count` finite numbers after the record's name, each in [low, high].
  void Numbers(const std::vector<std::string_view>& words, std::size_t count, double low = -INFINITY,
               double high = INFINITY) const
  {
    if (words.size() != count + 1) {
      Fault(std::string(words[0]) + " with " + std::to_string(words.size() - 1) + " values, not " +
            std::to_string(count));
    }
    for (std::size_t i = 1; i < words.size(); ++i) {
      double value = 0;
      if (!Finite(words[i], value)) {
        Fault(std::string(words[0]) + ": " + std::string(words[i]) + " is not a finite number");
      }
      if (value < low || value > high) {
        Fault(std::string(words[0]) + ": " + std::string(words[i]) + " is out of range");
      }
    }
  }

private:
  std::string_view myText;
  std::size_t myAt = 0;
  std::size_t myLine = 0;
};

// An OBJ index (1-based, or negative: from the last) into `count` elements.
bool InRange(std::string_view text, std::size_t count)
{
  long long index = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), index);
  // Zero is no OBJ index, and an empty or partly numeric text fails too. With count 5, the indices
  // 5 and -5 pass, 6 and -6 do not.
  if (result.ec != std::errc() || result.ptr != text.data() + text.size() || index == 0) {
    return false;
  }
  return index > 0 ? static_cast<unsigned long long>(index) <= count : static_cast<unsigned long long>(-index) <= count;
}

// Checks the whole .mtl while collecting its material names, against which QuarnTool_ObjFault
// holds each usemtl. The line number in a fault raised here is one of the .mtl.
std::set<std::string> MtlMaterials(std::string_view mtl)
{
  std::set<std::string> names;
  Lines lines(mtl);
  std::vector<std::string_view> words;
  bool inMaterial = false;
  while (lines.Next(words)) {
    if (words.empty() || words[0][0] == '#') {
      continue;
    }
    const std::string_view record = words[0];
    if (record == "newmtl") {
      // insert() gives false in `second` for a name already present, so one call both records a
      // name and finds a duplicate.
      if (words.size() != 2 || !names.insert(std::string(words[1])).second) {
        lines.Fault("newmtl needs one name, not used before");
      }
      inMaterial = true;
      continue;
    }
    if (!inMaterial) {
      lines.Fault(std::string(record) + " before the first newmtl");
    }
    if (record == "Kd" || record == "Ka" || record == "Ks" || record == "Ke") {
      lines.Numbers(words, 3, 0, 1);
    } else if (record == "Ns") {
      lines.Numbers(words, 1, 0);
    } else if (record == "d" || record == "Tr") {
      lines.Numbers(words, 1, 0, 1);
    } else if (record == "illum") {
      lines.Numbers(words, 1, 0, 10);
    } else if (record.rfind("map_", 0) == 0 || record == "bump" || record == "norm") {
      if (words.size() < 2) {
        lines.Fault(std::string(record) + " names no file");
      }
    } else {
      lines.Fault("unknown record " + std::string(record));
    }
  }
  return names;
}

} // namespace

std::optional<std::string> QuarnTool_StlFault(std::string_view stl)
{
  // An 80-byte header and a 4-byte triangle count come before the first triangle; this test also
  // keeps the read of the count within the data.
  if (stl.size() < 84) {
    return "shorter than its header (" + std::to_string(stl.size()) + " bytes)";
  }
  if (stl.substr(0, 5) == "solid") {
    return std::string("the header begins with \"solid\", as a text STL does");
  }
  std::uint32_t count = 0;
  std::memcpy(&count, stl.data() + 80, 4);
  // A triangle takes 50 bytes, twelve floats and two more bytes, so 2 triangles make 84 + 100 =
  // 184. The 64-bit product keeps a large count from wrapping: 100 million triangles need
  // 5,000,000,084 bytes.
  if (stl.size() != 84 + 50 * std::uint64_t(count)) {
    return std::to_string(stl.size()) + " bytes for " + std::to_string(count) + " triangles";
  }
  for (std::uint64_t t = 0; t < count; ++t) {
    float record[12];
    // Copied because the records are not aligned for floats: the second starts at byte 134. The
    // copy takes 48 bytes, leaving out the last two.
    std::memcpy(record, stl.data() + 84 + 50 * t, sizeof record);
    for (const float value : record) {
      if (!std::isfinite(value)) {
        return "triangle " + std::to_string(t) + " has a number that is not finite";
      }
    }
  }
  return std::nullopt;
}

std::optional<std::string> QuarnTool_ObjFault(std::string_view obj, const std::string& mtlName, std::string_view mtl)
{
  try {
    // The .mtl comes first, so its fault is the one reported when both files have one. If it
    // defines no material, every usemtl below fails.
    const std::set<std::string> materials = MtlMaterials(mtl);
    Lines lines(obj);
    std::vector<std::string_view> words;
    std::size_t vertices = 0;
    std::size_t normals = 0;
    std::size_t texCoords = 0;
    while (lines.Next(words)) {
      if (words.empty() || words[0][0] == '#') {
        continue;
      }
      const std::string_view record = words[0];
      if (record == "v") {
        if (words.size() != 4 && words.size() != 7) {
          lines.Fault("v with " + std::to_string(words.size() - 1) + " values, not 3 or 6");
        }
        // The count was settled above, so this tests only that the values are finite.
        lines.Numbers(words, words.size() - 1);
        ++vertices;
      } else if (record == "vn") {
        lines.Numbers(words, 3);
        ++normals;
      } else if (record == "vt") {
        lines.Numbers(words, words.size() == 4 ? 3 : 2);
        ++texCoords;
      } else if (record == "f" || record == "l" || record == "p") {
        const std::size_t least = record == "f" ? 3 : record == "l" ? 2 : 1;
        if (words.size() < least + 1) {
          lines.Fault(std::string(record) + " with fewer than " + std::to_string(least) + " vertices");
        }
        for (std::size_t i = 1; i < words.size(); ++i) {
          // v, v/vt, v//vn or v/vt/vn (f), v or v/vt (l), v (p).
          const std::string_view ref = words[i];
          // The fourth slot lets 1/2/3/4 end with count 4, which no form below accepts, instead of
          // passing as three parts.
          std::string_view parts[4];
          std::size_t count = 0;
          for (std::size_t at = 0; count < 4;) {
            const std::size_t slash = std::min(ref.find('/', at), ref.size());
            parts[count++] = ref.substr(at, slash - at);
            if (slash == ref.size()) {
              break;
            }
            at = slash + 1;
          }
          // An empty middle part is the v//vn form: 7//3 gives count 3 and no texture index to
          // test, while 7/ gives count 2 and is refused.
          const bool withTexCoord = count >= 2 && !parts[1].empty();
          const bool form = record == "f"   ? count == 1 || count == 3 || (count == 2 && withTexCoord)
                            : record == "l" ? count == 1 || (count == 2 && withTexCoord)
                                            : count == 1;
          // The counters hold what has been read so far, so a positive index to a later record
          // fails.
          if (!form || !InRange(parts[0], vertices) || (withTexCoord && !InRange(parts[1], texCoords)) ||
              (count == 3 && !InRange(parts[2], normals))) {
            lines.Fault(std::string(record) + ": " + std::string(ref) + " names no vertex written before it (" +
                        std::to_string(vertices) + " vertices, " + std::to_string(texCoords) +
                        " texture coordinates, " + std::to_string(normals) + " normals)");
          }
        }
      } else if (record == "usemtl") {
        if (words.size() != 2 || !materials.count(std::string(words[1]))) {
          lines.Fault("usemtl names no material of " + mtlName);
        }
      } else if (record == "mtllib") {
        if (words.size() != 2 || words[1] != mtlName) {
          lines.Fault("mtllib does not name " + mtlName);
        }
      } else if (record == "o" || record == "g" || record == "s") {
        if (words.size() < 2) {
          lines.Fault(std::string(record) + " without a name");
        }
      } else {
        lines.Fault("unknown record " + std::string(record));
      }
    }
  } catch (const std::string& fault) {
    return fault;
  }
  return std::nullopt;
}

void QuarnTool_CheckStl(QuarnTool_Output& out)
{
  if (const std::optional<std::string> fault = QuarnTool_StlFault(out.Bytes())) {
    Refuse(out.Path(), "binary STL", *fault);
  }
}

void QuarnTool_CheckObj(QuarnTool_Output& out, QuarnTool_Output& mtl)
{
  // Only the last part of the path is compared, as the OBJ names its .mtl without a directory:
  // out/part.mtl gives part.mtl.
  const std::string mtlName = std::filesystem::path(mtl.Path()).filename().string();
  const std::string_view mtlBytes = mtl.Bytes();
  if (const std::optional<std::string> fault = QuarnTool_ObjFault(out.Bytes(), mtlName, mtlBytes)) {
    Refuse(out.Path(), "OBJ", *fault);
  }
}

void QuarnTool_CheckStep(QuarnTool_Output& out)
{
  // The module gives an untyped pointer, so the type in this cast must match the function the
  // module defines. A module that cannot be had raises QuarnTool_Error here, before the file is
  // looked at.
  const auto entry = reinterpret_cast<QuarnTool_StepCheckEntry>(QuarnTool_ModuleEntry(
      QUARN_STEP_MODULE_FILE, QUARN_STEP_MODULE_CHECK_ENTRY, "cannot check STEP: the STEP writer"));
  std::string fault;
  if (!entry(out.FileToWrite().c_str(), &fault)) {
    Refuse(out.Path(), "STEP", fault);
  }
}

} // namespace quarn::tool
