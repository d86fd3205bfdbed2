// Outputs that lose nothing (QuarnTool_Output.hxx: a temporary file renamed when kept, devices in place,
// signals) and the checks that keep an invalid file from being written (QuarnTool_GltfCheck.hxx,
// QuarnTool_MeshCheck.hxx), each check on small files broken one way at a time.

#include <QuarnTool_Figures.hxx>
#include <QuarnTool_GltfCheck.hxx>
#include <QuarnTool_MeshCheck.hxx>
#include <QuarnTool_Output.hxx>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quarn::tool::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Starts a test from an empty directory by removing what an earlier run left there, so that Names
// can be compared with an exact set. Two calls with one name in the same run would wipe the first
// one's files.
fs::path Directory(const std::string& name)
{
  fs::path directory = fs::path(::testing::TempDir()) / ("quarn-writes-" + name);
  fs::remove_all(directory);
  fs::create_directories(directory);
  return directory;
}

// Reads the whole file as bytes. A file that cannot be opened gives an empty string, so a missing
// output shows up as a mismatch with the expected text and not as an error of its own.
std::string Text(const fs::path& path)
{
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Truncates a file that is already there. The stream is a temporary, closed at the end of the
// statement, so the bytes can be read back on the next line.
void Put(const fs::path& path, const std::string& text)
{
  std::ofstream(path, std::ios::binary) << text;
}

// The names in a directory: what a run left there.
std::set<std::string> Names(const fs::path& directory)
{
  // A sorted set, because directory_iterator promises no order: the comparisons depend on which
  // names are there and not on how they were listed.
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

TEST(Output, ReplacesTheOlderFileOnlyWhenKept)
{
  const fs::path dir = Directory("replace");
  const fs::path file = dir / "out.glb";
  Put(file, "older");
  // Fixes the mask so that the expected mode does not depend on who runs the test: 0666 without
  // the bits of 027 is 0640. The mask belongs to the whole process, so it has to cover both the
  // constructor and Close and is put back right after.
  const mode_t mask = ::umask(027);
  {
    QuarnTool_Output out(file.string());
    out.Write("newer", 5);
    EXPECT_EQ(out.Bytes(), "newer");
    EXPECT_EQ(Text(file), "older"); // written beside it until kept
    // The older file and the temporary one beside it. Being in the same directory keeps both on
    // one file system, which a rename needs.
    EXPECT_EQ(Names(dir).size(), 2u);
    out.Close();
  }
  ::umask(mask);
  EXPECT_EQ(Text(file), "newer");
  EXPECT_EQ(Names(dir), std::set<std::string>{"out.glb"});
  struct stat status = {};
  ASSERT_EQ(::stat(file.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0640u); // as a new file gets under the umask, not mkstemp's 0600

  // Through a link: the file it points to is replaced, the link stays.
  fs::create_symlink("out.glb", dir / "link.glb");
  {
    // The link holds the relative name out.glb, which counts from the link's own directory and not
    // from the working directory. Renaming onto the link's name would turn it into a plain file
    // and leave the older bytes in out.glb; the checks below would show both.
    QuarnTool_Output out((dir / "link.glb").string());
    out.Write("linked", 6);
    out.Close();
  }
  EXPECT_TRUE(fs::is_symlink(dir / "link.glb"));
  EXPECT_EQ(Text(file), "linked");
  EXPECT_EQ(Names(dir), (std::set<std::string>{"link.glb", "out.glb"}));
}

TEST(Output, AFailureLeavesTheOlderFilesAsTheyWere)
{
  const fs::path dir = Directory("failure");
  Put(dir / "out.gltf", "older json");
  Put(dir / "out.bin", "older bin");
  try {
    // Two files of one output: the first complete but not kept when the second fails.
    QuarnTool_Output bin((dir / "out.bin").string());
    bin.Write("newer bin", 9);
    // Close(false) finishes the file without putting it in place, so out.bin still has its older
    // bytes when the second output fails. A caller with several files can thus hold them back
    // until the last one is complete.
    bin.Close(false);
    QuarnTool_Output json((dir / "out.gltf").string());
    json.Write("newer", 5);
    // Unwinding destroys json and then bin before the handler runs. Neither was kept, so their
    // destructors have to remove both temporary files, the closed one as well as the open one.
    throw QuarnTool_Error("a failure half-way");
  } catch (const QuarnTool_Error&) {
  }
  EXPECT_EQ(Text(dir / "out.gltf"), "older json");
  EXPECT_EQ(Text(dir / "out.bin"), "older bin");
  EXPECT_EQ(Names(dir), (std::set<std::string>{"out.bin", "out.gltf"}));
  // A folder that cannot be written: the system's reason, nothing made.
  EXPECT_THROW(
      {
        try {
          // The constructor itself throws, before a byte is written. The inner handler compares
          // the message and throws again, so that EXPECT_THROW still sees the exception and its
          // type.
          QuarnTool_Output out((dir / "missing" / "out.glb").string());
        } catch (const QuarnTool_Error& error) {
          EXPECT_STREQ(
              error.what(),
              ("cannot write " + (dir / "missing" / "out.glb").string() + ": No such file or directory").c_str());
          throw;
        }
      },
      QuarnTool_Error);
}

TEST(Output, ADeviceIsWrittenInPlaceAndNeverRemoved)
{
  {
    // Linux's /dev/full opens normally but answers a write with "no space left". The constructor
    // and Write must therefore succeed here, and the failure has to come out of Close.
    QuarnTool_Output out("/dev/full");
    out.Write("bytes", 5); // held until kept
    EXPECT_THROW(
        {
          try {
            out.Close();
          } catch (const QuarnTool_Error& error) {
            EXPECT_STREQ(error.what(), "cannot write /dev/full: No space left on device");
            throw;
          }
        },
        QuarnTool_Error);
  }
  struct stat status = {};
  ASSERT_EQ(::stat("/dev/full", &status), 0);
  // Still a character device after a failed Close and the destructor that followed it. Treating
  // the path like a plain file would have removed it or renamed a regular file over it.
  EXPECT_TRUE(S_ISCHR(status.st_mode));
  {
    QuarnTool_Output out("/dev/null");
    out.Write("bytes", 5);
    out.Close();
  }
  ASSERT_EQ(::stat("/dev/null", &status), 0);
  EXPECT_TRUE(S_ISCHR(status.st_mode));
}

TEST(Output, AFileWrittenByNameIsKeptTheSameWay)
{
  const fs::path dir = Directory("by-name");
  Put(dir / "out.step", "older");
  {
    QuarnTool_Output out((dir / "out.step").string());
    // For writers that open their file themselves: FileToWrite names the path they should fill.
    // These bytes never pass through Write, yet Bytes returns them and Close puts them in place.
    Put(out.FileToWrite(), "written by name");
    EXPECT_EQ(out.Bytes(), "written by name");
    EXPECT_EQ(Text(dir / "out.step"), "older");
    out.Close();
  }
  EXPECT_EQ(Text(dir / "out.step"), "written by name");
  EXPECT_EQ(Names(dir), std::set<std::string>{"out.step"});
  {
    // In memory, by the paths written.
    QuarnTool_MemoryOutputs memory;
    // The output is not handed the memory object; that object being in scope is what diverts it,
    // so it has to be declared first. The map's key is the path given to the constructor, not the
    // one FileToWrite returned.
    QuarnTool_Output out((dir / "memory.step").string());
    Put(out.FileToWrite(), "in memory");
    out.Close();
    EXPECT_EQ(memory.Files().at((dir / "memory.step").string()), "in memory");
  }
  // Neither memory.step nor a temporary file is left on disk.
  EXPECT_EQ(Names(dir), std::set<std::string>{"out.step"});
}

// SIGINT and SIGTERM while an output is being written: the temporary file goes, the older file stays,
// and the process ends with 128 plus the signal.
TEST(Output, ASignalRemovesTheTemporaryFileAndExits)
{
  for (const int signal : {SIGINT, SIGTERM}) {
    const fs::path dir = Directory("signal-" + std::to_string(signal));
    const fs::path file = dir / "out.stl";
    Put(file, "older");
    // The signal ends the process that gets it, so it is sent in a child while the parent looks at
    // what is left. The child leaves through the signal or through _exit and never goes on to the
    // parent's checks or to other tests.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Its destructor does not run when the process exits on a signal, so the removal must come
      // from the signal handling that the output sets up. Were the signal ignored, _exit(0) would
      // give status 0 and fail the check below.
      QuarnTool_Output out(file.string());
      out.Write("newer", 5);
      ::kill(::getpid(), signal);
      ::_exit(0); // not reached
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // An exit of its own, not a death by the signal's default action: the shell's convention of
    // 128 plus the signal gives 130 for SIGINT and 143 for SIGTERM.
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 128 + signal);
    EXPECT_EQ(Text(file), "older");
    EXPECT_EQ(Names(dir), std::set<std::string>{"out.stl"});
  }
}

// An output that is an input, whatever the name it is given: refused before anything is written.
TEST(Output, AnOutputThatIsAnInputIsRefused)
{
  const fs::path dir = Directory("same");
  const std::string in = (dir / "model.prc").string();
  Put(in, "PRC");
  fs::create_symlink("model.prc", dir / "link.glb");
  // A hard link has no target to follow: its resolved path stays hard.stl. It can be recognised as
  // the input only by comparing the files themselves, not their names.
  fs::create_hard_link(in, dir / "hard.stl");
  fs::create_hard_link(in, dir / "hard.mtl");
  const std::string other = (dir / "other.prc").string();
  Put(other, "PRC");
  struct Case {
    std::vector<std::string> outputs;
    // The expected message, or nothing when the outputs are allowed.
    std::optional<std::string> refusal;
  };
  const Case cases[] = {
      {{in}, "cannot write " + in + ": it is the input " + in},
      {{(dir / "link.glb").string()}, "cannot write " + (dir / "link.glb").string() + ": it is the input " + in},
      {{(dir / "hard.stl").string()}, "cannot write " + (dir / "hard.stl").string() + ": it is the input " + in},
      {{(dir / "." / "model.prc").string()},
       "cannot write " + (dir / "." / "model.prc").string() + ": it is the input " + in},
      // The .mtl an .obj takes with it.
      {QuarnTool_FilesOfOutput((dir / "hard.obj").string(), ".obj"),
       "cannot write " + (dir / "hard.mtl").string() + ": it is the input " + in},
      {{(dir / "new.glb").string(), "-", other}, std::nullopt},
  };
  for (const Case& c : cases) {
    // The inputs hold "-" as well, and the last case writes to "-": the standard streams do not
    // count as one file. That case also passes a file that does not exist yet and one with the
    // same bytes as the input, since equal content is not the same file.
    EXPECT_EQ(QuarnTool_OutputIsAnInput({"-", in}, c.outputs), c.refusal) << c.outputs[0];
  }
  // Worked out from the name alone: the test makes no a/b. A .gltf brings its .bin along, while
  // "-" has no companion.
  EXPECT_EQ(QuarnTool_FilesOfOutput("a/b.gltf", ".gltf"), (std::vector<std::string>{"a/b.gltf", "a/b.bin"}));
  EXPECT_EQ(QuarnTool_FilesOfOutput("-", ".glb"), std::vector<std::string>{"-"});
}

// A GLB of one triangle, sound: its JSON and its buffer, each changed by a case below.
struct Glb {
  // The JSON and the buffer are not kept in step. A case can change one and leave the other, which
  // is how it makes a single disagreement between them.
  json document;
  std::string buffer;

  Glb()
  {
    const float positions[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    const std::uint16_t indices[4] = {0, 1, 2, 0}; // the last is padding
    // Nine floats take bytes 0 to 35 and four 16-bit indices bytes 36 to 43, so the buffer has 44
    // bytes. The views below repeat these offsets; the index view covers 6 bytes and leaves out
    // the padding.
    buffer.assign(reinterpret_cast<const char*>(positions), sizeof positions);
    buffer.append(reinterpret_cast<const char*>(indices), sizeof indices);
    document = json::parse(R"({
      "asset": {"version": "2.0"},
      "scene": 0,
      "scenes": [{"nodes": [0]}],
      "nodes": [{"children": [1]}, {"mesh": 0, "matrix": [1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1]}],
      "meshes": [{"primitives": [{"attributes": {"POSITION": 0}, "indices": 1, "material": 0}]}],
      "materials": [{"pbrMetallicRoughness": {"baseColorFactor": [1, 0, 0, 1]}}],
      "accessors": [
        {"bufferView": 0, "componentType": 5126, "type": "VEC3", "count": 3, "min": [0, 0, 0], "max": [1, 1, 0]},
        {"bufferView": 1, "componentType": 5123, "type": "SCALAR", "count": 3}],
      "bufferViews": [
        {"buffer": 0, "byteOffset": 0, "byteLength": 36, "byteStride": 12, "target": 34962},
        {"buffer": 0, "byteOffset": 36, "byteLength": 6, "target": 34963}],
      "buffers": [{"byteLength": 44}]
    })");
  }

  // The index counts floats, not vertices: 4 is byte 16, the y of vertex 1. Both setters work in
  // place and keep the buffer's length.
  void SetFloat(std::size_t index, float value) { std::memcpy(&buffer[4 * index], &value, 4); }
  void SetIndex(std::size_t index, std::uint16_t value) { std::memcpy(&buffer[36 + 2 * index], &value, 2); }

  // With a texture the material reads through TEXCOORD_0 (a 1-pixel PNG in the buffer).
  void Textured()
  {
    // Call this once on a fresh Glb, since the offsets below are fixed: the 24 bytes of
    // coordinates start at 44, the 12 of the image at 68, and the buffer grows to 80.
    const float uv[6] = {0, 0, 1, 0, 0, 1};
    buffer.append(reinterpret_cast<const char*>(uv), sizeof uv);
    // The PNG signature and four bytes of filler. The test expects the textured file to pass, so
    // the check goes by how an image starts and does not decode it.
    buffer.append("\x89PNG\r\n\x1a\n....", 12);
    document["buffers"][0]["byteLength"] = buffer.size();
    // The order of these pushes sets the numbers used further down: the coordinates become view 2
    // and accessor 2, the image view 3.
    document["bufferViews"].push_back({{"buffer", 0}, {"byteOffset", 44}, {"byteLength", 24}, {"target", 34962}});
    document["bufferViews"].push_back({{"buffer", 0}, {"byteOffset", 68}, {"byteLength", 12}});
    document["accessors"].push_back({{"bufferView", 2}, {"componentType", 5126}, {"type", "VEC2"}, {"count", 3}});
    document["meshes"][0]["primitives"][0]["attributes"]["TEXCOORD_0"] = 2;
    document["images"] = json::array({{{"bufferView", 3}, {"mimeType", "image/png"}}});
    document["samplers"] = json::array({{{"magFilter", 9729}, {"wrapS", 10497}}});
    document["textures"] = json::array({{{"source", 0}, {"sampler", 0}}});
    document["materials"][0]["pbrMetallicRoughness"]["baseColorTexture"] = {{"index", 0}};
  }

  // The whole file: header, JSON chunk padded with spaces, BIN chunk.
  std::string File() const
  {
    std::string text = document.dump();
    // The outer remainder turns a padding of 4 into 0 for text that is already aligned. The chunk
    // lengths written below include the padding.
    text.append((4 - text.size() % 4) % 4, ' ');
    std::string bin = buffer;
    bin.append((4 - bin.size() % 4) % 4, '\0');
    // Copies the value in the host's byte order, which matches GLB's little-endian words on a
    // little-endian machine.
    auto word = [](std::uint32_t value) { return std::string(reinterpret_cast<const char*>(&value), 4); };
    // The 28 bytes are the 12 of the file's header and 8 for the head of each of the two chunks.
    return word(0x46546C67) + word(2) + word(static_cast<std::uint32_t>(28 + text.size() + bin.size())) +
           word(static_cast<std::uint32_t>(text.size())) + word(0x4E4F534A) + text +
           word(static_cast<std::uint32_t>(bin.size())) + word(0x004E4942) + bin;
  }
};

TEST(GltfCheck, FindsEachFaultOfABrokenFile)
{
  // Both unbroken files must pass first; otherwise a case below could report a fault that its edit
  // did not cause.
  ASSERT_EQ(QuarnTool_GlbFault(Glb().File()), std::nullopt);
  Glb textured;
  textured.Textured();
  ASSERT_EQ(QuarnTool_GlbFault(textured.File()), std::nullopt);

  struct Case {
    const char* broken;
    std::function<void(Glb&)> edit;
    const char* fault;
  };
  const Case cases[] = {
      {"a null node", [](Glb& g) { g.document["nodes"].push_back(nullptr); }, "nodes[2]: null"},
      {"a null child", [](Glb& g) { g.document["nodes"][0]["children"][0] = nullptr; }, "nodes[0].children[0]: null"},
      {"a mesh that is not there", [](Glb& g) { g.document["nodes"][1]["mesh"] = 1; },
       "nodes[1].mesh: 1 names no element of meshes (1)"},
      {"a child that is not there", [](Glb& g) { g.document["nodes"][0]["children"] = {5}; },
       "nodes[0].children[0]: 5 names no node"},
      {"a node with two parents",
       [](Glb& g) {
         // Node 1 is already a child of node 0, so the new node 2 claims it a second time.
         g.document["nodes"].push_back({{"children", {1}}});
       },
       "nodes[2].children[0]: node 1 has two parents"},
      {"a cycle", [](Glb& g) { g.document["nodes"][1]["children"] = {0}; }, "nodes[0]: is its own ancestor"},
      {"a scene that is not there", [](Glb& g) { g.document["scene"] = 1; }, "the document.scene: 1 names no element"},
      {"an accessor past its view", [](Glb& g) { g.document["accessors"][0]["count"] = 4; },
       "accessors[0]: bytes 0 to 48 are not inside bufferViews[0] (36 bytes)"},
      {"a view past its buffer", [](Glb& g) { g.document["bufferViews"][1]["byteLength"] = 10; },
       "bufferViews[1]: bytes 36 to 46 are not inside buffers[0] (44 bytes)"},
      {"a buffer longer than the chunk", [](Glb& g) { g.document["buffers"][0]["byteLength"] = 48; },
       "buffers[0].byteLength: 48 bytes, more than the 44 there are"},
      {"a misaligned accessor", [](Glb& g) { g.document["accessors"][1]["byteOffset"] = 1; },
       "accessors[1].byteOffset: not aligned"},
      {"a max that is not the data's",
       [](Glb& g) {
         // The data's z is 0 throughout, so 0.5 still encloses it. The bounds have to equal the
         // data's extremes, not merely contain them.
         g.document["accessors"][0]["max"] = {1, 1, 0.5};
       },
       "accessors[0].max: not the largest values of its data"},
      {"a min of the wrong length",
       [](Glb& g) {
         g.document["accessors"][0]["min"] = {0, 0};
       },
       "accessors[0].min: not an array of 3 numbers"},
      {"positions without bounds", [](Glb& g) { g.document["accessors"][0].erase("max"); },
       "attributes.POSITION: without min and max"},
      {"a position that is not finite", [](Glb& g) { g.SetFloat(4, NAN); }, "accessors[0]: element 1 is not finite"},
      {"an index past the vertices", [](Glb& g) { g.SetIndex(2, 3); },
       "primitives[0].indices: element 2 is 3, for 3 vertices"},
      {"indices that make no whole triangles", [](Glb& g) { g.document["accessors"][1]["count"] = 2; },
       "2 vertices do not make whole primitives of mode 4"},
      {"attributes of different counts",
       [](Glb& g) {
         // This becomes accessor 2, and its two elements fit in the view. Its first element, 0 0
         // 0, is no unit vector either, so the expected message also shows that counts are
         // compared before lengths.
         g.document["accessors"].push_back(
             {{"bufferView", 0}, {"componentType", 5126}, {"type", "VEC3"}, {"count", 2}});
         g.document["meshes"][0]["primitives"][0]["attributes"]["NORMAL"] = 2;
       },
       "attributes.NORMAL: 2 elements for 3 vertices"},
      {"normals not of unit length",
       [](Glb& g) { g.document["meshes"][0]["primitives"][0]["attributes"]["NORMAL"] = 0; },
       "attributes.NORMAL: element 0 is not of unit length"},
      {"indices in a view of vertices", [](Glb& g) { g.document["bufferViews"][1]["target"] = 34962; },
       "indices: in a view of vertex data"},
      {"a stride below the element", [](Glb& g) { g.document["bufferViews"][0]["byteStride"] = 8; },
       "accessors[0]: elements of 12 bytes in a view of stride 8"},
      {"a material that is not there", [](Glb& g) { g.document["meshes"][0]["primitives"][0]["material"] = 3; },
       "primitives[0].material: 3 names no element of materials (1)"},
      {"a colour factor out of range",
       [](Glb& g) {
         g.document["materials"][0]["pbrMetallicRoughness"]["baseColorFactor"] = {2, 0, 0, 1};
       },
       "baseColorFactor: a value outside 0..1"},
      {"an extension not declared",
       [](Glb& g) { g.document["materials"][0]["extensions"]["KHR_materials_unlit"] = json::object(); },
       "materials[0].extensions.KHR_materials_unlit: not declared in extensionsUsed"},
      {"a texture that is not there",
       [](Glb& g) {
         // The plain file has no textures array at all; a missing array counts as one with 0
         // elements.
         g.document["materials"][0]["pbrMetallicRoughness"]["baseColorTexture"] = {{"index", 0}};
       },
       "baseColorTexture.index: 0 names no element of textures (0)"},
      {"a texture's image that is not there",
       [](Glb& g) {
         g.Textured();
         g.document["textures"][0]["source"] = 1;
       },
       "textures[0].source: 1 names no element of images (1)"},
      {"a sampler's filter that is none",
       [](Glb& g) {
         g.Textured();
         g.document["samplers"][0]["magFilter"] = 9984;
       },
       "samplers[0].magFilter: 9984 is not one of its values"},
      {"an image that is no PNG",
       [](Glb& g) {
         g.Textured();
         // Byte 68 is the first of the image's view, so this spoils the signature and leaves the
         // JSON as it was.
         g.buffer[68] = 'x';
       },
       "images[0]: neither a PNG nor a JPEG image"},
      {"texture coordinates the primitive lacks",
       [](Glb& g) {
         g.Textured();
         g.document["meshes"][0]["primitives"][0]["attributes"].erase("TEXCOORD_0");
       },
       "its material reads TEXCOORD_0, which it has not"},
      {"an external buffer not written", [](Glb& g) { g.document["buffers"][0]["uri"] = "out.bin"; },
       "buffers[0].uri: names no file written with it"},
      {"no version", [](Glb& g) { g.document["asset"].erase("version"); }, "asset.version: not \"2.0\""},
  };
  for (const Case& c : cases) {
    Glb glb;
    c.edit(glb);
    const std::optional<std::string> fault = QuarnTool_GlbFault(glb.File());
    // ASSERT, because the next line dereferences the fault. The expected text need only occur in
    // the message, so a case can leave out the path in front of it.
    ASSERT_TRUE(fault) << c.broken;
    EXPECT_NE(fault->find(c.fault), std::string::npos) << c.broken << ": " << *fault;
  }

  // The file's frame: its header's length, its chunks.
  std::string file = Glb().File();
  const std::string length = std::to_string(file.size());
  EXPECT_EQ(QuarnTool_GlbFault(file.substr(0, file.size() - 4)),
            "the header's length " + length + " is not the file's " + std::to_string(file.size() - 4));
  // Byte 16 follows the 12-byte header and the chunk's 4-byte length, so it begins the chunk's
  // type. The file's length still agrees with the header, which lets the check get as far as the
  // chunk.
  file[16] = 'X';
  EXPECT_EQ(QuarnTool_GlbFault(file), "the first chunk is not a whole JSON chunk");
}

TEST(GltfCheck, ARefusedOutputWritesNothing)
{
  const fs::path dir = Directory("refused");
  Put(dir / "out.glb", "older");
  Glb glb;
  glb.document["nodes"].push_back(nullptr);
  try {
    QuarnTool_Output out((dir / "out.glb").string());
    const std::string bytes = glb.File();
    out.Write(bytes.data(), bytes.size());
    // Checked between Write and Close: the bytes are then complete but still in the temporary
    // file. The check throws, Close is not reached, and the destructor drops the file, which
    // leaves the older one in place.
    QuarnTool_CheckGlb(out);
    out.Close();
    FAIL() << "the null node was not seen";
  } catch (const QuarnTool_InvalidOutput& error) {
    EXPECT_EQ(std::string(error.what()), "cannot write " + (dir / "out.glb").string() +
                                             ": it would not be valid glTF (nodes[2]: null); nothing was written");
  }
  EXPECT_EQ(Text(dir / "out.glb"), "older");
  EXPECT_EQ(Names(dir), std::set<std::string>{"out.glb"});
}

// Builds a binary STL: an 80-byte header, a 4-byte count, and 50 bytes a triangle, so two
// triangles make 184. Each array holds the normal and then three corners. The header text is
// copied without a bound and must not exceed 80 characters.
std::string Stl(const std::vector<std::array<float, 12>>& triangles, const char* header = "binary STL")
{
  std::string stl(80, '\0');
  std::memcpy(&stl[0], header, std::strlen(header));
  const auto count = static_cast<std::uint32_t>(triangles.size());
  stl.append(reinterpret_cast<const char*>(&count), 4);
  for (const auto& t : triangles) {
    stl.append(reinterpret_cast<const char*>(t.data()), 48);
    stl.append(2, '\0');
  }
  return stl;
}

TEST(MeshCheck, FindsTheFaultsOfAnStl)
{
  const std::array<float, 12> triangle = {0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0};
  EXPECT_EQ(QuarnTool_StlFault(Stl({triangle, triangle})), std::nullopt);
  // No triangles is valid: 84 bytes with a count of 0.
  EXPECT_EQ(QuarnTool_StlFault(Stl({})), std::nullopt);
  std::array<float, 12> infinite = triangle;
  // Floats 0 to 2 are the normal and 3 to 5 the first corner, so 7 is the y of the second corner.
  infinite[7] = INFINITY;
  EXPECT_EQ(QuarnTool_StlFault(Stl({triangle, infinite})), "triangle 1 has a number that is not finite");
  // One triangle needs 134 bytes; the cut leaves the count at 1 but takes the last 14.
  EXPECT_EQ(QuarnTool_StlFault(Stl({triangle}).substr(0, 120)), "120 bytes for 1 triangles");
  EXPECT_EQ(QuarnTool_StlFault(std::string(40, '\0')), "shorter than its header (40 bytes)");
  EXPECT_EQ(QuarnTool_StlFault(Stl({triangle}, "solid by quarn")),
            "the header begins with \"solid\", as a text STL does");
}

TEST(MeshCheck, FindsTheFaultsOfAnObj)
{
  const std::string mtl = "# written by quarn\n\nnewmtl red\nKd 1 0 0\nKs 0 0 0\nNs 10\nd 1\nillum 2\n";
  const std::string obj = "mtllib out.mtl\no part\ng item\nv 0 0 0\nv 1 0 0\nv 0 1 0 0.5 0.5 0.5\nvn 0 0 1\n"
                          "vt 0 0\nusemtl red\nf 1//1 2//1 3//1\nf 1/1 2/1 3/1\nf -3 -2 -1\nl 1 2 3\np 1 2\n";
  EXPECT_EQ(QuarnTool_ObjFault(obj, "out.mtl", mtl), std::nullopt);
  struct Case {
    std::string obj;
    std::string mtl;
    const char* fault;
  };
  // A face may name only vertices above it, so the one put in front fails although the same three
  // follow later. In "1//2" the vertex exists but the second normal does not, and 0 fails because
  // OBJ counts from 1.
  const Case cases[] = {
      {obj + "f 1 2 4\n", mtl, "line 15: f: 4 names no vertex written before it (3 vertices"},
      {"f 1 2 3\n" + obj, mtl, "line 1: f: 1 names no vertex written before it (0 vertices"},
      {obj + "f 1//2 2//1 3//1\n", mtl, "f: 1//2 names no vertex"},
      {obj + "f 1 2 0\n", mtl, "f: 0 names no vertex"},
      {obj + "p 1/1\n", mtl, "p: 1/1 names no vertex"},
      {obj + "f 1 2\n", mtl, "line 15: f with fewer than 3 vertices"},
      {obj + "v 0 nan 0\n", mtl, "line 15: v: nan is not a finite number"},
      {obj + "vn 0 0\n", mtl, "line 15: vn with 2 values, not 3"},
      {obj + "usemtl blue\n", mtl, "line 15: usemtl names no material of out.mtl"},
      {"mtllib other.mtl\n" + obj, mtl, "line 1: mtllib does not name out.mtl"},
      {obj + "frobnicate\n", mtl, "line 15: unknown record frobnicate"},
      {obj, mtl + "Kd 2 0 0\n", "line 9: Kd: 2 is out of range"},
      {obj, "Kd 1 0 0\n" + mtl, "line 1: Kd before the first newmtl"},
      {obj, mtl + "newmtl red\n", "line 9: newmtl needs one name, not used before"},
  };
  for (const Case& c : cases) {
    const std::optional<std::string> fault = QuarnTool_ObjFault(c.obj, "out.mtl", c.mtl);
    ASSERT_TRUE(fault) << c.fault;
    EXPECT_NE(fault->find(c.fault), std::string::npos) << *fault;
  }
}

} // namespace
} // namespace quarn::tool::test
