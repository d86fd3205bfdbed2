/*
 * Checks that glTF output is valid before it leaves the tool, and throws when it is not.
 * QuarnTool_CheckGltf and QuarnTool_CheckGlb take the finished bytes; the GLB path first splits
 * the container into its JSON and binary chunks, and both end in QuarnTool_GltfFault, which parses
 * the JSON and runs a Checker over it. The Checker goes through the document in dependency order:
 * buffers before the views into them, accessors before meshes, nodes before scenes, with some
 * passes filling tables that later ones index. The first problem found travels as a Fault, becomes
 * a returned text, and reaches the caller as QuarnTool_InvalidOutput.
 */
#include <QuarnTool_GltfCheck.hxx>

#include <QuarnTool_Output.hxx>

#include <nlohmann/json.hpp>

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <set>
#include <vector>

namespace quarn::tool {

namespace {

using Json = nlohmann::json;

// Thrown inside the checker with the first fault found; caught at its edge.
struct Fault {
  // Path and complaint as joined by Raise, such as "buffers[0].byteLength: 0". Fault has no base
  // class, so the handler for Json::exception cannot catch it by accident.
  std::string text;
};

// A relative URI as the file name it stands for: %XX decoded.
std::string Decoded(const std::string& uri)
{
  std::string name;
  for (std::size_t i = 0; i < uri.size(); ++i) {
    // Both digits must exist and be hexadecimal, or the percent sign is kept as it stands:
    // "my%20mesh.bin" becomes "my mesh.bin", while "100%" stays "100%". The casts matter because
    // isxdigit is undefined for negative char values.
    if (uri[i] == '%' && i + 2 < uri.size() && std::isxdigit(static_cast<unsigned char>(uri[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(uri[i + 2]))) {
      name += static_cast<char>(std::stoi(uri.substr(i + 1, 2), nullptr, 16));
      // Skips the two digits; the loop's own increment moves past the percent sign.
      i += 2;
    } else {
      name += uri[i];
    }
  }
  return name;
}

// Being noreturn, it lets callers use a value straight after its check. The throw unwinds the
// whole run, so one fault is reported even if the document has several.
[[noreturn]] void Raise(const std::string& where, const std::string& what)
{
  throw Fault{where + ": " + what};
}

std::string At(const std::string& array, std::size_t index)
{
  return array + "[" + std::to_string(index) + "]";
}

// Nothing null, no number that is not finite, anywhere in the document.
void CheckValues(const Json& value, const std::string& where)
{
  if (value.is_null()) {
    Raise(where, "null");
  }
  if (value.is_number_float() && !std::isfinite(value.get<double>())) {
    Raise(where, "not a finite number");
  }
  if (value.is_array()) {
    for (std::size_t i = 0; i < value.size(); ++i) {
      CheckValues(value[i], where + "[" + std::to_string(i) + "]");
    }
  } else if (value.is_object()) {
    for (const auto& [key, member] : value.items()) {
      // The empty path of the top level gets no leading dot, so the third number of a node's
      // matrix is reported as nodes[0].matrix[2].
      CheckValues(member, where.empty() ? key : where + "." + key);
    }
  }
}

// Bytes taken by one component of a type code. The 0 for an unknown code must be refused before
// use, as Accessors does, because it later divides by this size.
std::size_t ComponentSize(int type)
{
  switch (type) {
  case 5120:
  case 5121:
    return 1;
  case 5122:
  case 5123:
    return 2;
  case 5125:
  case 5126:
    return 4;
  default:
    return 0;
  }
}

// Components in one element of the named type. A name outside the table gives 0, which Accessors
// turns into a fault before it sizes elements and bounds by the result.
std::size_t ComponentCount(const std::string& type)
{
  static const std::map<std::string, std::size_t> counts = {{"SCALAR", 1}, {"VEC2", 2}, {"VEC3", 3}, {"VEC4", 4},
                                                            {"MAT2", 4},   {"MAT3", 9}, {"MAT4", 16}};
  const auto found = counts.find(type);
  return found == counts.end() ? 0 : found->second;
}

// Keeps references and views, not copies: the document, the file map and the bytes behind the
// views must outlive it. One Checker serves one Run, because Accessors appends to myAccessors and
// a second Run would leave the old entries in front.
class Checker
{
public:
  Checker(const Json& document, const std::map<std::string, std::string_view>& files,
          std::optional<std::string_view> glbBuffer)
      : myDoc(document), myFiles(files), myGlbBuffer(glbBuffer)
  {
  }

  void Run()
  {
    if (!myDoc.is_object()) {
      Raise("the document", "not a JSON object");
    }
    // With nulls ruled out here, the null Json() that later lookups pass as a default can only
    // mean a missing key.
    CheckValues(myDoc, "");
    const Json* asset = Member(myDoc, "asset", "the document");
    if (!asset || !asset->is_object() || asset->value("version", Json()) != "2.0") {
      Raise("asset.version", "not \"2.0\"");
    }
    // An absent array is fine, but a present one must hold something, and only objects. The later
    // passes lean on this when they call find and value on elements. Cameras, skins and animations
    // get no pass of their own beyond this.
    for (const char* name : {"accessors", "bufferViews", "buffers", "images", "materials", "meshes", "nodes",
                             "samplers", "scenes", "textures", "cameras", "skins", "animations"}) {
      if (const Json* array = Member(myDoc, name, "the document")) {
        if (!array->is_array() || array->empty()) {
          Raise(name, "not a non-empty array");
        }
        for (std::size_t i = 0; i < array->size(); ++i) {
          if (!(*array)[i].is_object()) {
            Raise(At(name, i), "not an object");
          }
        }
      }
    }
    // The order carries data. Buffers fills myBuffers for BufferViews, Accessors and Images;
    // Accessors and Materials fill the tables that Meshes reads; Nodes fills myParent for Scenes.
    // Moving a pass ahead of its source would make it index an empty or unchecked table.
    Extensions();
    Buffers();
    BufferViews();
    Accessors();
    Images();
    Samplers();
    Textures();
    Materials();
    Meshes();
    Nodes();
    Scenes();
  }

private:
  // Returns a pointer into the document, or null when the key is absent, so that callers can tell
  // absence from a value of the wrong kind.
  static const Json* Member(const Json& object, const char* key, const std::string&)
  {
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
  }

  // An absent array counts as 0, so loops over it do nothing and Index refuses references into it.
  std::size_t Count(const char* array) const
  {
    const auto found = myDoc.find(array);
    return found == myDoc.end() ? 0 : found->size();
  }

  // Needs an index below Count(array): operator[] on a const Json does not report a missing key or
  // a position past the end.
  const Json& Element(const char* array, std::size_t index) const { return myDoc[array][index]; }

  // Accepts integers of 0 or more, including those the JSON library holds as signed. A number
  // written as 4.0 is a float and is refused, and so is the null default that stands for a missing
  // key.
  static std::uint64_t Unsigned(const Json& value, const std::string& where)
  {
    if (!value.is_number_unsigned() && !(value.is_number_integer() && value.get<std::int64_t>() >= 0)) {
      Raise(where, "not an unsigned integer");
    }
    return value.get<std::uint64_t>();
  }

  // Only absence gives nullopt; a present value of the wrong kind is a fault, so a caller's
  // value_or default cannot hide it.
  static std::optional<std::uint64_t> OptionalUnsigned(const Json& object, const char* key, const std::string& where)
  {
    const auto found = object.find(key);
    if (found == object.end()) {
      return std::nullopt;
    }
    return Unsigned(*found, where + "." + key);
  }

  // The index under `key`, which must name an element of `array`.
  std::optional<std::size_t> Index(const Json& object, const char* key, const char* array, const std::string& where,
                                   bool required = false) const
  {
    const std::optional<std::uint64_t> index = OptionalUnsigned(object, key, where);
    if (!index) {
      if (required) {
        Raise(where, std::string("no ") + key);
      }
      return std::nullopt;
    }
    // With 3 materials, index 2 passes and 3 is refused. The comparison is made on 64 bits, before
    // the narrowing to size_t.
    if (*index >= Count(array)) {
      Raise(where + "." + key,
            std::to_string(*index) + " names no element of " + array + " (" + std::to_string(Count(array)) + ")");
    }
    return static_cast<std::size_t>(*index);
  }

  // Returns either exactly `count` numbers or none when the key is absent. Since callers ask for
  // at least one, an empty result means "not given", which is how Nodes and Accessors read it.
  static std::vector<double> Numbers(const Json& object, const char* key, std::size_t count, const std::string& where)
  {
    std::vector<double> numbers;
    const auto found = object.find(key);
    if (found == object.end()) {
      return numbers;
    }
    if (!found->is_array() || found->size() != count) {
      Raise(where + "." + key, "not an array of " + std::to_string(count) + " numbers");
    }
    for (const Json& n : *found) {
      if (!n.is_number()) {
        Raise(where + "." + key, "not an array of " + std::to_string(count) + " numbers");
      }
      numbers.push_back(n.get<double>());
    }
    return numbers;
  }

  // Both ends are allowed. An empty list passes, so the result of Numbers for an absent factor can
  // be handed over directly.
  static void InUnitRange(const std::vector<double>& numbers, const std::string& where)
  {
    for (const double n : numbers) {
      if (n < 0 || n > 1) {
        Raise(where, "a value outside 0..1");
      }
    }
  }

  // Every extension an object names is declared used; the required ones are among the used.
  void Extensions()
  {
    std::set<std::string> used;
    if (const Json* list = Member(myDoc, "extensionsUsed", "")) {
      if (!list->is_array()) {
        Raise("extensionsUsed", "not an array");
      }
      for (const Json& name : *list) {
        // insert reports false for a name already present, which is how a repeated extension is
        // caught.
        if (!name.is_string() || !used.insert(name.get<std::string>()).second) {
          Raise("extensionsUsed", "not a list of distinct names");
        }
      }
    }
    if (const Json* list = Member(myDoc, "extensionsRequired", "")) {
      for (const Json& name : *list) {
        if (!name.is_string() || !used.count(name.get<std::string>())) {
          Raise("extensionsRequired", "names an extension not in extensionsUsed");
        }
      }
    }
    FindExtensions(myDoc, "", used);
  }

  // Walks the document with the path so far. The content of an "extensions" object is checked by
  // its keys alone and not descended into, and "extras" is skipped because applications may put
  // any data there, even a member called "extensions".
  static void FindExtensions(const Json& value, const std::string& where, const std::set<std::string>& used)
  {
    if (value.is_array()) {
      for (std::size_t i = 0; i < value.size(); ++i) {
        FindExtensions(value[i], where + "[" + std::to_string(i) + "]", used);
      }
    } else if (value.is_object()) {
      for (const auto& [key, member] : value.items()) {
        const std::string path = where.empty() ? key : where + "." + key;
        if (key == "extensions") {
          if (!member.is_object()) {
            Raise(path, "not an object");
          }
          for (const auto& extension : member.items()) {
            if (!used.count(extension.key())) {
              Raise(path + "." + extension.key(), "not declared in extensionsUsed");
            }
          }
        } else if (key != "extras") {
          FindExtensions(member, path, used);
        }
      }
    }
  }

  // Resolves each buffer to its bytes, from the GLB's binary chunk or a file handed in, and stores
  // a view cut to the declared length. Nothing is copied.
  void Buffers()
  {
    myBuffers.assign(Count("buffers"), std::string_view());
    for (std::size_t b = 0; b < Count("buffers"); ++b) {
      const Json& buffer = Element("buffers", b);
      const std::string where = At("buffers", b);
      const std::uint64_t length = Unsigned(buffer.value("byteLength", Json()), where + ".byteLength");
      if (length == 0) {
        Raise(where + ".byteLength", "0");
      }
      std::string_view data;
      const auto uri = buffer.find("uri");
      if (uri == buffer.end()) {
        // Only the first buffer may leave out its uri, and only when a binary chunk was given.
        if (b != 0 || !myGlbBuffer) {
          Raise(where, "no uri, and it is not a GLB file's own buffer");
        }
        data = *myGlbBuffer;
        // The chunk is padded to a multiple of 4, so it may exceed byteLength by up to 3: a chunk
        // of 104 bytes suits 101 but not 100. The min keeps the subtraction from wrapping when
        // byteLength is the larger; that case is caught by the length check below.
        if (data.size() - std::min<std::size_t>(data.size(), length) > 3) {
          Raise(where + ".byteLength", "shorter than the GLB's buffer by more than its padding");
        }
      } else {
        // A uri that is not a string is sent to the same end iterator as an unknown name, so both
        // give one fault.
        const auto file = uri->is_string() ? myFiles.find(Decoded(uri->get<std::string>())) : myFiles.end();
        if (file == myFiles.end()) {
          Raise(where + ".uri", "names no file written with it");
        }
        data = file->second;
      }
      if (length > data.size()) {
        Raise(where + ".byteLength",
              std::to_string(length) + " bytes, more than the " + std::to_string(data.size()) + " there are");
      }
      // Cutting to byteLength keeps padding and trailing bytes out of reach: the view checks
      // measure against this size, not the size of the file.
      myBuffers[b] = data.substr(0, static_cast<std::size_t>(length));
    }
  }

  void BufferViews()
  {
    for (std::size_t v = 0; v < Count("bufferViews"); ++v) {
      const Json& view = Element("bufferViews", v);
      const std::string where = At("bufferViews", v);
      // The dereference is sound because Index, when told the key is required, raises instead of
      // returning nullopt.
      const std::size_t buffer = *Index(view, "buffer", "buffers", where, true);
      const std::uint64_t offset = OptionalUnsigned(view, "byteOffset", where).value_or(0);
      const std::uint64_t length = Unsigned(view.value("byteLength", Json()), where + ".byteLength");
      // The offset is tested first so that the subtraction cannot wrap, and subtracting avoids an
      // overflowing sum. In a buffer of 100 bytes, offset 90 leaves 10, so a length of 20 is
      // refused.
      if (length == 0 || offset > myBuffers[buffer].size() || length > myBuffers[buffer].size() - offset) {
        Raise(where, "bytes " + std::to_string(offset) + " to " + std::to_string(offset + length) +
                         " are not inside buffers[" + std::to_string(buffer) + "] (" +
                         std::to_string(myBuffers[buffer].size()) + " bytes)");
      }
      if (const auto stride = OptionalUnsigned(view, "byteStride", where)) {
        if (*stride < 4 || *stride > 252 || *stride % 4 != 0) {
          Raise(where + ".byteStride", std::to_string(*stride) + " is not a multiple of 4 from 4 to 252");
        }
      }
      if (const auto target = OptionalUnsigned(view, "target", where)) {
        if (*target != 34962 && *target != 34963) {
          Raise(where + ".target", "neither ARRAY_BUFFER nor ELEMENT_ARRAY_BUFFER");
        }
      }
    }
  }

  // What later passes need of an accessor, read once from the JSON. The view stays unset and data
  // null for an accessor without a bufferView, so check one of them before calling Value.
  struct AccessorInfo {
    int component = 0;
    std::size_t components = 0; // per element
    std::size_t count = 0;
    bool normalized = false;
    std::string type;
    const unsigned char* data = nullptr; // the first element, when it has a view
    // Bytes from the start of one element to the start of the next; set only when there is a view.
    std::size_t stride = 0;
    std::optional<std::size_t> view;

    // Reads one component as a double, which holds every value of these types exactly. Integers
    // come back raw: `normalized` is not applied. Needs data to be set and both indices to be in
    // range.
    double Value(std::size_t element, std::size_t component_) const
    {
      // Components are taken as tightly packed within the element, so the padding between matrix
      // columns is not stepped over here. The memcpy calls below avoid reading through a pointer
      // that may be misaligned in memory.
      const unsigned char* at = data + element * stride + component_ * ComponentSize(component);
      switch (component) {
      case 5120:
        return static_cast<std::int8_t>(*at);
      case 5121:
        return *at;
      case 5122: {
        std::int16_t v;
        std::memcpy(&v, at, 2);
        return v;
      }
      case 5123: {
        std::uint16_t v;
        std::memcpy(&v, at, 2);
        return v;
      }
      case 5125: {
        std::uint32_t v;
        std::memcpy(&v, at, 4);
        return v;
      }
      // Accessors refuses codes unknown to ComponentSize, so only the 4-byte float code arrives
      // here.
      default: {
        float v;
        std::memcpy(&v, at, 4);
        return v;
      }
      }
    }
  };

  // Fills myAccessors in document order, one entry per accessor, so that an accessor index in the
  // JSON is also the index there. Proves that the elements lie inside their view before any of
  // them is read.
  void Accessors()
  {
    for (std::size_t a = 0; a < Count("accessors"); ++a) {
      const Json& accessor = Element("accessors", a);
      const std::string where = At("accessors", a);
      AccessorInfo info;
      info.component = static_cast<int>(Unsigned(accessor.value("componentType", Json()), where + ".componentType"));
      const std::size_t size = ComponentSize(info.component);
      if (size == 0) {
        Raise(where + ".componentType", std::to_string(info.component) + " is no component type");
      }
      info.type = accessor.value("type", std::string());
      info.components = ComponentCount(info.type);
      if (info.components == 0) {
        Raise(where + ".type", "no element type");
      }
      info.count = static_cast<std::size_t>(Unsigned(accessor.value("count", Json()), where + ".count"));
      if (info.count == 0) {
        Raise(where + ".count", "0");
      }
      info.normalized = accessor.value("normalized", false);
      if (info.normalized && (info.component == 5126 || info.component == 5125)) {
        Raise(where + ".normalized", "true for a component type that cannot be normalized");
      }
      if (accessor.contains("sparse")) {
        Raise(where + ".sparse", "not written by this tool");
      }
      // Matrix columns of 1- and 2-byte components start on 4-byte boundaries.
      std::size_t element = info.components * size;
      // Two columns of 2 bytes, each padded to 4, take 8 bytes instead of 4.
      if (info.type == "MAT2" && size == 1) {
        element = 8;
      } else if (info.type == "MAT3" && size < 4) {
        element = 12 * size;
      }
      const std::uint64_t offset = OptionalUnsigned(accessor, "byteOffset", where).value_or(0);
      info.view = Index(accessor, "bufferView", "bufferViews", where);
      if (info.view) {
        const Json& view = Element("bufferViews", *info.view);
        const std::uint64_t viewOffset = view.value("byteOffset", std::uint64_t(0));
        const std::uint64_t viewLength = view["byteLength"].get<std::uint64_t>();
        // Without a byteStride the elements follow one another directly, so the stride is the
        // element size with its column padding.
        info.stride = view.value("byteStride", std::size_t(element));
        if (info.stride < element) {
          Raise(where,
                "elements of " + std::to_string(element) + " bytes in a view of stride " + std::to_string(info.stride));
        }
        // All three are needed. For floats, a view at byte 2 and an accessor offset of 2 add up to
        // an aligned 4, yet the offset alone is not aligned; the stride test keeps the elements
        // after the first aligned too.
        if (offset % size != 0 || (viewOffset + offset) % size != 0 || info.stride % size != 0) {
          Raise(where + ".byteOffset", "not aligned to its components");
        }
        // The last element needs only its own size, not a whole stride. Offset 12, stride 32, 10
        // elements of 12 bytes: 12 + 32 * 9 + 12 = 312, so a view of 312 bytes is enough.
        const std::uint64_t end = offset + std::uint64_t(info.stride) * (info.count - 1) + element;
        if (offset >= viewLength || end > viewLength) {
          Raise(where, "bytes " + std::to_string(offset) + " to " + std::to_string(end) +
                           " are not inside bufferViews[" + std::to_string(*info.view) + "] (" +
                           std::to_string(viewLength) + " bytes)");
        }
        const std::size_t buffer = view["buffer"].get<std::size_t>();
        // Points into the caller's bytes by way of myBuffers. The view was placed inside its
        // buffer by BufferViews and the elements inside the view just above.
        info.data = reinterpret_cast<const unsigned char*>(myBuffers[buffer].data()) + viewOffset + offset;
      } else if (offset != 0) {
        Raise(where + ".byteOffset", "given without a bufferView");
      }
      const std::vector<double> min = Numbers(accessor, "min", info.components, where);
      const std::vector<double> max = Numbers(accessor, "max", info.components, where);
      // Without a view there are no stored values to compare with, so min and max are then checked
      // for shape alone.
      if (info.data) {
        // Starting from the infinities lets the first element set both bounds, and count is at
        // least 1, so real values replace them.
        std::vector<double> low(info.components, INFINITY);
        std::vector<double> high(info.components, -INFINITY);
        for (std::size_t e = 0; e < info.count; ++e) {
          for (std::size_t c = 0; c < info.components; ++c) {
            const double v = info.Value(e, c);
            if (!std::isfinite(v)) {
              Raise(where, "element " + std::to_string(e) + " is not finite");
            }
            low[c] = std::min(low[c], v);
            high[c] = std::max(high[c], v);
          }
        }
        // The bounds are stored as the components' own values: equal, not close.
        if (!min.empty() && min != low) {
          Raise(where + ".min", "not the smallest values of its data");
        }
        if (!max.empty() && max != high) {
          Raise(where + ".max", "not the largest values of its data");
        }
      }
      myAccessors.push_back(std::move(info));
    }
  }

  void Images()
  {
    for (std::size_t i = 0; i < Count("images"); ++i) {
      const Json& image = Element("images", i);
      const std::string where = At("images", i);
      const std::optional<std::size_t> view = Index(image, "bufferView", "bufferViews", where);
      const bool uri = image.contains("uri");
      // The two flags are equal when both sources are given or neither is; exactly one is wanted.
      if (view.has_value() == uri) {
        Raise(where, "needs either a uri or a bufferView");
      }
      const std::string mime = image.value("mimeType", std::string());
      // An image in a bufferView has no file name to tell its format, so its mimeType is
      // mandatory; beside a uri it may be left out, but must be one of the two when given.
      if (view || !mime.empty()) {
        if (mime != "image/png" && mime != "image/jpeg") {
          Raise(where + ".mimeType", "neither image/png nor image/jpeg");
        }
      }
      std::string_view bytes;
      if (view) {
        const Json& v = Element("bufferViews", *view);
        // BufferViews has already placed this range inside the buffer, so substr cannot run past
        // the end.
        bytes = myBuffers[v["buffer"].get<std::size_t>()].substr(v.value("byteOffset", std::size_t(0)),
                                                                 v["byteLength"].get<std::size_t>());
      } else if (image["uri"].is_string()) {
        const auto file = myFiles.find(Decoded(image["uri"].get<std::string>()));
        // A uri that matches none of the files handed in is not a fault here, unlike for buffers:
        // bytes stays empty and the content check is skipped.
        if (file != myFiles.end()) {
          bytes = file->second;
        }
      }
      // The format is judged by the leading bytes, and a given mimeType must agree with what they
      // show.
      if (!bytes.empty()) {
        const bool png = bytes.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8);
        const bool jpeg = bytes.substr(0, 3) == std::string_view("\xff\xd8\xff", 3);
        if (!png && !jpeg) {
          Raise(where, "neither a PNG nor a JPEG image");
        }
        if (!mime.empty() && (png ? "image/png" : "image/jpeg") != mime) {
          Raise(where + ".mimeType", mime + " for a " + (png ? "PNG" : "JPEG") + " image");
        }
      }
    }
  }

  void Samplers()
  {
    static const std::set<std::uint64_t> mag = {9728, 9729};
    static const std::set<std::uint64_t> min = {9728, 9729, 9984, 9985, 9986, 9987};
    static const std::set<std::uint64_t> wrap = {33071, 33648, 10497};
    for (std::size_t s = 0; s < Count("samplers"); ++s) {
      const Json& sampler = Element("samplers", s);
      const std::string where = At("samplers", s);
      // Pairs each key with a pointer to its allowed set, so the sets are not copied. A missing
      // key passes, as it leaves the choice to the default.
      for (const auto& [key, allowed] : {std::make_pair("magFilter", &mag), std::make_pair("minFilter", &min),
                                         std::make_pair("wrapS", &wrap), std::make_pair("wrapT", &wrap)}) {
        const std::optional<std::uint64_t> value = OptionalUnsigned(sampler, key, where);
        if (value && !allowed->count(*value)) {
          Raise(where + "." + key, std::to_string(*value) + " is not one of its values");
        }
      }
    }
  }

  void Textures()
  {
    for (std::size_t t = 0; t < Count("textures"); ++t) {
      const Json& texture = Element("textures", t);
      // Called for the range check alone; both references are optional and the results are not
      // needed.
      Index(texture, "source", "images", At("textures", t));
      Index(texture, "sampler", "samplers", At("textures", t));
    }
  }

  // A material's texture: its texture, and the texture coordinates it reads (TEXCOORD_n).
  void TextureInfo(const Json& material, const char* key, const std::string& where, std::set<std::size_t>& texCoords)
  {
    const auto found = material.find(key);
    if (found == material.end()) {
      return;
    }
    const std::string path = where + "." + key;
    if (!found->is_object()) {
      Raise(path, "not an object");
    }
    Index(*found, "index", "textures", path, true);
    // A missing texCoord means set 0. The sets are gathered per material so that Primitive can
    // demand the matching attribute.
    texCoords.insert(static_cast<std::size_t>(OptionalUnsigned(*found, "texCoord", path).value_or(0)));
  }

  void Materials()
  {
    // One set per material, made up front so that a material without textures still has an empty
    // entry to look up.
    myTexCoords.assign(Count("materials"), {});
    for (std::size_t m = 0; m < Count("materials"); ++m) {
      const Json& material = Element("materials", m);
      const std::string where = At("materials", m);
      if (const auto pbr = material.find("pbrMetallicRoughness"); pbr != material.end()) {
        const std::string path = where + ".pbrMetallicRoughness";
        InUnitRange(Numbers(*pbr, "baseColorFactor", 4, path), path + ".baseColorFactor");
        for (const char* factor : {"metallicFactor", "roughnessFactor"}) {
          if (pbr->contains(factor)) {
            // A factor that is not a number makes get throw a Json::exception, which
            // QuarnTool_GltfFault reports as a value of the wrong kind.
            InUnitRange({(*pbr)[factor].get<double>()}, path + "." + factor);
          }
        }
        TextureInfo(*pbr, "baseColorTexture", path, myTexCoords[m]);
        TextureInfo(*pbr, "metallicRoughnessTexture", path, myTexCoords[m]);
      }
      InUnitRange(Numbers(material, "emissiveFactor", 3, where), where + ".emissiveFactor");
      for (const char* texture : {"normalTexture", "occlusionTexture", "emissiveTexture"}) {
        TextureInfo(material, texture, where, myTexCoords[m]);
      }
      const std::string alpha = material.value("alphaMode", std::string("OPAQUE"));
      if (alpha != "OPAQUE" && alpha != "MASK" && alpha != "BLEND") {
        Raise(where + ".alphaMode", "not OPAQUE, MASK or BLEND");
      }
    }
  }

  // Needs `attributes` to be an object that holds `name`, as Primitive makes sure. The reference
  // returned stays valid because myAccessors no longer grows once Accessors is done.
  const AccessorInfo& Attribute(const Json& primitive, const std::string& name, const std::string& where)
  {
    const std::size_t a = Unsigned(primitive["attributes"][name], where + ".attributes." + name);
    if (a >= myAccessors.size()) {
      Raise(where + ".attributes." + name, std::to_string(a) + " names no accessor");
    }
    return myAccessors[a];
  }

  void Meshes()
  {
    for (std::size_t m = 0; m < Count("meshes"); ++m) {
      const Json& mesh = Element("meshes", m);
      const auto primitives = mesh.find("primitives");
      if (primitives == mesh.end() || !primitives->is_array() || primitives->empty()) {
        Raise(At("meshes", m), "no primitives");
      }
      for (std::size_t p = 0; p < primitives->size(); ++p) {
        Primitive((*primitives)[p], At(At("meshes", m) + ".primitives", p));
      }
    }
  }

  // Checks one primitive against the tables of the earlier passes: its attributes agree on a
  // vertex count, its indices stay below that count, the number of vertices suits the mode, and
  // its material finds the texture coordinates it reads.
  void Primitive(const Json& primitive, const std::string& where)
  {
    const auto attributes = primitive.find("attributes");
    if (attributes == primitive.end() || !attributes->is_object() || attributes->empty()) {
      Raise(where, "no attributes");
    }
    if (!attributes->contains("POSITION")) {
      Raise(where + ".attributes", "no POSITION");
    }
    // POSITION sets the vertex count that the other attributes must match.
    const std::size_t vertices = Attribute(primitive, "POSITION", where).count;
    std::set<std::size_t> texCoords;
    for (const auto& [name, value] : attributes->items()) {
      const AccessorInfo& a = Attribute(primitive, name, where);
      const std::string path = where + ".attributes." + name;
      if (a.count != vertices) {
        Raise(path, std::to_string(a.count) + " elements for " + std::to_string(vertices) + " vertices");
      }
      // A view without a target is accepted, since the default given is the vertex target itself.
      if (a.view && Element("bufferViews", *a.view).value("target", 34962) != 34962) {
        Raise(path, "in a view of indices");
      }
      if (name == "POSITION") {
        if (a.type != "VEC3" || a.component != 5126) {
          Raise(path, "not VEC3 of floats");
        }
        // AccessorInfo does not record whether bounds were given, so the JSON is asked again.
        // Attribute has already checked the index, and Accessors has compared any bounds with the
        // data.
        const std::size_t index = attributes->at("POSITION").get<std::size_t>();
        if (!Element("accessors", index).contains("min") || !Element("accessors", index).contains("max")) {
          Raise(path, "without min and max");
        }
      } else if (name == "NORMAL") {
        if (a.type != "VEC3" || a.component != 5126) {
          Raise(path, "not VEC3 of floats");
        }
        // The test of a.data in the loop condition skips an accessor without a view, where Value
        // would read through null.
        for (std::size_t e = 0; a.data && e < a.count; ++e) {
          const double x = a.Value(e, 0), y = a.Value(e, 1), z = a.Value(e, 2);
          // The tolerance leaves room for float rounding: a length of 0.9996 passes, 0.999 does
          // not.
          if (std::abs(std::sqrt(x * x + y * y + z * z) - 1.0) > 0.0005) {
            Raise(path, "element " + std::to_string(e) + " is not of unit length");
          }
        }
      } else if (name.rfind("COLOR_", 0) == 0) {
        if ((a.type != "VEC3" && a.type != "VEC4") || (a.component != 5126 && !a.normalized)) {
          Raise(path, "not VEC3 or VEC4 of floats or normalized integers");
        }
      } else if (name.rfind("TEXCOORD_", 0) == 0) {
        if (a.type != "VEC2" || (a.component != 5126 && !a.normalized)) {
          Raise(path, "not VEC2 of floats or normalized integers");
        }
        // Skips the 9 characters of "TEXCOORD_" and keeps the number, so TEXCOORD_1 serves a
        // material that reads set 1.
        texCoords.insert(static_cast<std::size_t>(std::strtoul(name.c_str() + 9, nullptr, 10)));
      }
    }
    const std::uint64_t mode = OptionalUnsigned(primitive, "mode", where).value_or(4);
    if (mode > 6) {
      Raise(where + ".mode", std::to_string(mode) + " is no primitive mode");
    }
    // The number of vertices drawn: that of the attributes, or the number of indices when there
    // are any.
    std::size_t count = vertices;
    if (const std::optional<std::size_t> indices = Index(primitive, "indices", "accessors", where)) {
      const AccessorInfo& a = myAccessors[*indices];
      const std::string path = where + ".indices";
      if (a.type != "SCALAR" || (a.component != 5121 && a.component != 5123 && a.component != 5125) || a.normalized) {
        Raise(path, "not SCALAR of unsigned integers");
      }
      // Must come before the loop below, as Value needs data, which only a view provides.
      if (!a.view) {
        Raise(path, "without a bufferView");
      }
      const Json& view = Element("bufferViews", *a.view);
      // Indices have to be tightly packed, so even a byteStride equal to the component size is
      // refused. A missing target is accepted.
      if (view.contains("byteStride") || view.value("target", 34963) != 34963) {
        Raise(path, "in a view of vertex data");
      }
      // The largest value of the index type restarts a primitive in graphics APIs, so it cannot
      // name a vertex. With 256 vertices and 1-byte indices, 255 is below the count and still
      // refused; such a mesh needs a wider type.
      const double restart = a.component == 5121 ? 0xFF : a.component == 5123 ? 0xFFFF : 0xFFFFFFFFu;
      for (std::size_t e = 0; e < a.count; ++e) {
        const double index = a.Value(e, 0);
        if (index >= static_cast<double>(vertices) || index == restart) {
          Raise(path, "element " + std::to_string(e) + " is " + std::to_string(std::uint64_t(index)) + ", for " +
                          std::to_string(vertices) + " vertices");
        }
      }
      count = a.count;
    }
    // Mode 4 needs multiples of 3, so 6 vertices fit and 7 do not; mode 1 needs pairs. The other
    // modes from 2 up only need a minimum. Mode 0 takes any count, and modes above 6 were refused
    // earlier.
    const bool fits = mode == 0 || (mode == 1 && count % 2 == 0) || ((mode == 2 || mode == 3) && count >= 2) ||
                      (mode == 4 && count % 3 == 0) || ((mode == 5 || mode == 6) && count >= 3);
    if (!fits) {
      Raise(where, std::to_string(count) + " vertices do not make whole primitives of mode " + std::to_string(mode));
    }
    if (const std::optional<std::size_t> material = Index(primitive, "material", "materials", where)) {
      // For example, a material whose normalTexture has texCoord 1 needs TEXCOORD_1 on every
      // primitive that uses it, even when TEXCOORD_0 is there. A primitive without a material
      // skips this.
      for (const std::size_t set : myTexCoords[*material]) {
        if (!texCoords.count(set)) {
          Raise(where, "its material reads TEXCOORD_" + std::to_string(set) + ", which it has not");
        }
      }
    }
    if (primitive.contains("targets")) {
      Raise(where + ".targets", "not written by this tool");
    }
  }

  void Nodes()
  {
    const std::size_t nodes = Count("nodes");
    // -1 marks a node without a parent. The table must be complete before the cycle walk below and
    // before Scenes, which takes -1 as the sign of a root.
    myParent.assign(nodes, -1);
    for (std::size_t n = 0; n < nodes; ++n) {
      const Json& node = Element("nodes", n);
      const std::string where = At("nodes", n);
      // These three calls, like the Numbers calls for translation and scale, are made for their
      // checks; the results are dropped.
      Index(node, "mesh", "meshes", where);
      Index(node, "camera", "cameras", where);
      Index(node, "skin", "skins", where);
      const std::vector<double> matrix = Numbers(node, "matrix", 16, where);
      if (!matrix.empty() && (node.contains("translation") || node.contains("rotation") || node.contains("scale"))) {
        Raise(where, "both a matrix and a translation, rotation or scale");
      }
      // glTF stores matrices column by column, so positions 3, 7, 11 and 15 form the bottom row,
      // which must be 0 0 0 1. A translation sits in 12, 13 and 14 and is free.
      if (!matrix.empty() && (matrix[3] != 0 || matrix[7] != 0 || matrix[11] != 0 || matrix[15] != 1)) {
        Raise(where + ".matrix", "not an affine transformation");
      }
      Numbers(node, "translation", 3, where);
      Numbers(node, "scale", 3, where);
      const std::vector<double> rotation = Numbers(node, "rotation", 4, where);
      if (!rotation.empty()) {
        const double length = std::sqrt(rotation[0] * rotation[0] + rotation[1] * rotation[1] +
                                        rotation[2] * rotation[2] + rotation[3] * rotation[3]);
        // Tight enough to refuse rounded values: (0, 0, 0.7071, 0.7071) has length 0.99999041, off
        // by about 0.0000096, while 0.7071068 in both places passes.
        if (std::abs(length - 1) > 0.000005) {
          Raise(where + ".rotation", "not a unit quaternion");
        }
      }
      if (const auto children = node.find("children"); children != node.end()) {
        if (!children->is_array() || children->empty()) {
          Raise(where + ".children", "not a non-empty array");
        }
        for (std::size_t c = 0; c < children->size(); ++c) {
          const std::string path = At(where + ".children", c);
          const std::uint64_t child = Unsigned((*children)[c], path);
          if (child >= nodes) {
            Raise(path, std::to_string(child) + " names no node");
          }
          // Also catches a child listed twice under the same node, as the first listing has
          // already set its parent.
          if (myParent[child] >= 0) {
            Raise(path, "node " + std::to_string(child) + " has two parents");
          }
          myParent[child] = static_cast<std::ptrdiff_t>(n);
        }
      }
    }
    // Each node has at most one parent: a cycle is a walk up that comes back.
    for (std::size_t n = 0; n < nodes; ++n) {
      std::size_t steps = 0;
      for (std::ptrdiff_t up = myParent[n]; up >= 0; up = myParent[std::size_t(up)]) {
        // The step limit ends walks that enter a cycle not containing n. With 3 nodes, where 0
        // hangs under 1, and 1 and 2 are each other's parent, the walk from 0 goes 1, 2, 1, 2 and
        // stops at the fourth step.
        if (std::size_t(up) == n || ++steps > nodes) {
          Raise(At("nodes", n), "is its own ancestor");
        }
      }
    }
  }

  void Scenes()
  {
    for (std::size_t s = 0; s < Count("scenes"); ++s) {
      const Json& scene = Element("scenes", s);
      const std::string where = At("scenes", s);
      const auto roots = scene.find("nodes");
      // A scene may be empty of nodes, in which case there are no roots to check.
      if (roots == scene.end()) {
        continue;
      }
      std::set<std::uint64_t> seen;
      for (std::size_t r = 0; r < roots->size(); ++r) {
        const std::string path = At(where + ".nodes", r);
        const std::uint64_t node = Unsigned((*roots)[r], path);
        if (node >= Count("nodes")) {
          Raise(path, std::to_string(node) + " names no node");
        }
        // Refuses a node that is some other node's child, and a root listed twice in the same
        // scene. Different scenes may share a root, because `seen` starts afresh for each.
        if (myParent[node] >= 0 || !seen.insert(node).second) {
          Raise(path, "node " + std::to_string(node) + " is not a root");
        }
      }
    }
    Index(myDoc, "scene", "scenes", "the document");
  }

  const Json& myDoc;
  // Bytes by plain file name, looked up with the decoded uri; a uri that includes a directory does
  // not match such a name.
  const std::map<std::string, std::string_view>& myFiles;
  std::optional<std::string_view> myGlbBuffer;
  // Same order as "buffers", each cut to its byteLength.
  std::vector<std::string_view> myBuffers;
  std::vector<AccessorInfo> myAccessors;
  std::vector<std::set<std::size_t>> myTexCoords; // per material
  // Parent index per node, -1 for none; signed for that reason.
  std::vector<std::ptrdiff_t> myParent;
};

// Copies 4 bytes in the machine's own byte order, with memcpy because `at` need not be aligned in
// memory. It does no bounds check: callers must know that at + 4 is within the bytes.
std::uint32_t Word(std::string_view bytes, std::size_t at)
{
  std::uint32_t word = 0;
  std::memcpy(&word, bytes.data() + at, 4);
  return word;
}

// Turns a fault into the exception callers see, with "-" shown as standard output. The message
// says nothing was written, so a check must run before its output is released.
[[noreturn]] void Refuse(const std::string& path, const std::string& fault)
{
  throw QuarnTool_InvalidOutput("cannot write " + (path == "-" ? std::string("to standard output") : path) +
                                ": it would not be valid glTF (" + fault + "); nothing was written");
}

} // namespace

// Returns the first fault as text, or nullopt when the checks pass; it does not throw for bad
// JSON. The views and the map are only borrowed for the length of the call.
std::optional<std::string> QuarnTool_GltfFault(std::string_view json,
                                               const std::map<std::string, std::string_view>& files,
                                               std::optional<std::string_view> glbBuffer)
{
  // The last argument turns parse exceptions off, so a syntax error comes back as a discarded
  // value.
  const Json document = Json::parse(json.begin(), json.end(), nullptr, false);
  if (document.is_discarded()) {
    return std::string("the JSON does not parse");
  }
  try {
    Checker(document, files, glbBuffer).Run();
  } catch (const Fault& fault) {
    // Json::exception, handled next, covers what the Checker leaves to the library, such as a
    // "type" that is a number where a string is read. That text names the kinds involved but not
    // the path.
    return fault.text;
  } catch (const Json::exception& error) {
    return std::string("a value of the wrong kind: ") + error.what();
  }
  return std::nullopt;
}

// Takes the container apart, then hands its JSON and binary chunk to QuarnTool_GltfFault. A fault
// in the container is reported before the JSON is looked at.
std::optional<std::string> QuarnTool_GlbFault(std::string_view glb)
{
  // 20 bytes are the 12 of the header plus the 8 that open the first chunk. Testing the size first
  // makes the reads of Word up to byte 19 valid.
  if (glb.size() < 20 || Word(glb, 0) != 0x46546C67 || Word(glb, 4) != 2) {
    return std::string("no GLB header of version 2");
  }
  if (Word(glb, 8) != glb.size()) {
    return "the header's length " + std::to_string(Word(glb, 8)) + " is not the file's " + std::to_string(glb.size());
  }
  const std::size_t jsonLength = Word(glb, 12);
  // The size is at least 20 here, so the subtraction cannot wrap. In a file of 120 bytes the JSON
  // may take up to 100.
  if (Word(glb, 16) != 0x4E4F534A || jsonLength % 4 != 0 || jsonLength > glb.size() - 20) {
    return std::string("the first chunk is not a whole JSON chunk");
  }
  const std::string_view json = glb.substr(20, jsonLength);
  std::optional<std::string_view> buffer;
  std::size_t at = 20 + jsonLength;
  if (at < glb.size()) {
    // The order matters: the 8 bytes that open the chunk must exist before Word reads them and
    // before 8 is subtracted. The chunk must end exactly where the file ends, so a third chunk is
    // refused.
    if (glb.size() - at < 8 || Word(glb, at + 4) != 0x004E4942 || Word(glb, at) % 4 != 0 ||
        Word(glb, at) != glb.size() - at - 8) {
      return std::string("what follows the JSON chunk is not one whole BIN chunk");
    }
    buffer = glb.substr(at + 8, Word(glb, at));
  }
  // The file map is empty, so in a GLB any buffer with a uri is a fault. Without a binary chunk,
  // `buffer` stays unset and a buffer without a uri is refused as well.
  return QuarnTool_GltfFault(json, {}, buffer);
}

void QuarnTool_CheckGlb(std::string_view glb, const std::string& name)
{
  if (const std::optional<std::string> fault = QuarnTool_GlbFault(glb)) {
    Refuse(name, *fault);
  }
}

void QuarnTool_CheckGlb(QuarnTool_Output& out)
{
  QuarnTool_CheckGlb(out.Bytes(), out.Path());
}

// Checks a .gltf together with the outputs written next to it, so that its buffer uris can be
// resolved from memory before any file exists. A buffer file left out of `beside` is reported as a
// fault.
void QuarnTool_CheckGltf(QuarnTool_Output& out, const std::vector<QuarnTool_Output*>& beside)
{
  std::map<std::string, std::string_view> files;
  for (QuarnTool_Output* file : beside) {
    // Only the file name is kept, because uris are relative to the .gltf. If two outputs share a
    // name, emplace keeps the first. The map holds views, so the outputs must not change until the
    // check returns.
    files.emplace(std::filesystem::path(file->Path()).filename().string(), file->Bytes());
  }
  if (const std::optional<std::string> fault = QuarnTool_GltfFault(out.Bytes(), files)) {
    Refuse(out.Path(), *fault);
  }
}

} // namespace quarn::tool
