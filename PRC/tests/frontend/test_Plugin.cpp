#include <PRCExport_ConverterExportedFactory.hxx>

#include <Base_Memory.hxx>
#include <Base_PluginLoader.hxx>
#include <Base_Reader.hxx>
#include <Base_ReaderConformance.hxx>

#include <PRCTest_FileBuilder.hxx>
#include <PRCTest_Support.hxx>
#include <QuarnTest_Helpers.hxx>

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <elf.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>

namespace quarn::internal::test {
namespace {

namespace fs = std::filesystem;

// The file of the loaded library that holds `symbol`.
std::string LibraryOf(const void* symbol)
{
  Dl_info info{};
  if (!dladdr(symbol, &info) || !info.dli_fname) {
    throw std::runtime_error("no library holds the symbol");
  }
  return fs::canonical(info.dli_fname).string();
}

// The tests hold the plug-in's code linked in statically; the plug-in itself is the built library.
std::string PluginLibrary()
{
  return fs::canonical(QUARN_PRC_PLUGIN).string();
}

// A directory of the test's own, removed with the object.
class TempDirectory
{
public:
  TempDirectory()
  {
    std::string pattern = (fs::path(::testing::TempDir()) / "quarn-plugins-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
      throw std::runtime_error("cannot make a temporary directory");
    }
    myPath = pattern;
  }
  ~TempDirectory()
  {
    std::error_code ignored;
    fs::remove_all(myPath, ignored);
  }
  const fs::path& Path() const { return myPath; }

private:
  fs::path myPath;
};

TEST(Plugin, LoadsTheBuiltLibraryAndFindsItsFactory)
{
  const std::string path = PluginLibrary();
  std::shared_ptr<Base_Plugin> plugin = Base_Plugin::Load(path);
  ASSERT_TRUE(plugin);
  EXPECT_EQ(plugin->Path(), path);
  EXPECT_TRUE(plugin->Factory().RecognizeFileToRead("part.PRC"));
  EXPECT_FALSE(plugin->Factory().RecognizeFileToRead("part.step"));

  std::weak_ptr<Base_Plugin> watch = plugin;
  std::shared_ptr<Base_Reader> reader = plugin->CreateReader();
  ASSERT_TRUE(reader);
  // The reader keeps its plug-in loaded after the last other reference goes.
  plugin.reset();
  EXPECT_FALSE(watch.expired());
  const TempFile file(FileBuilder().Add({}).Build());
  EXPECT_TRUE(reader->ReadFile(file.Path().c_str()));
  reader.reset();
  EXPECT_TRUE(watch.expired());
}

TEST(Plugin, RefusesWhatIsNotAPlugin)
{
  try {
    Base_Plugin::Load("/nonexistent/libNothing.so");
    FAIL() << "loaded a missing library";
  } catch (const Base_PluginError& e) {
    EXPECT_TRUE(StartsWith(e.what(), "plug-in /nonexistent/libNothing.so cannot be loaded: ")) << e.what();
  }
  // The host library is a shared library without the entry point.
  const std::string host = LibraryOf(reinterpret_cast<const void*>(&quarn_malloc));
  try {
    Base_Plugin::Load(host);
    FAIL() << "took the host library for a plug-in";
  } catch (const Base_PluginError& e) {
    EXPECT_EQ(std::string(e.what()), "plug-in " + host + " has no entry CreateConverterFactory");
  }
}

TEST(Plugin, RegistryFindsTheReaderOfAFileInItsDirectories)
{
  const fs::path library = PluginLibrary();
  TempDirectory shadow;
  fs::create_symlink(library, shadow.Path() / library.filename());
  // A non-plug-in library and a file that only looks like one are passed over.
  fs::create_symlink(LibraryOf(reinterpret_cast<const void*>(&quarn_malloc)), shadow.Path() / "libHost.so");
  {
    std::ofstream(shadow.Path() / "libBroken.so") << "not a library";
  }

  Base_PluginRegistry registry;
  EXPECT_EQ(registry.LoadDirectory(library.parent_path().string()), 1u);
  // The second directory's library of the same name is shadowed by the first one's.
  EXPECT_EQ(registry.LoadDirectory(shadow.Path().string()), 0u);
  EXPECT_EQ(registry.LoadDirectory("/nonexistent/directory"), 0u);
  ASSERT_EQ(registry.Plugins().size(), 1u);

  const auto found = registry.FindReaderFor("dir/model.Prc");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->Path(), library.string());
  EXPECT_FALSE(registry.FindReaderFor("model.pdf"));

  TempDirectory alone;
  fs::create_symlink(library, alone.Path() / library.filename());
  Base_PluginRegistry other;
  EXPECT_EQ(other.LoadDirectory(alone.Path().string()), 1u);
  EXPECT_TRUE(other.FindReaderFor("x.prc"));

  EXPECT_EQ(Base_PluginRegistry::SplitSearchPath("/a::/b:"), (std::vector<std::string>{"/a", "/b"}));
  EXPECT_TRUE(Base_PluginRegistry::SplitSearchPath("").empty());
}

// The probe decides from the file alone; everything that is not this machine's 64-bit ELF shared
// library defining the entry point is not a plug-in, and no file makes it read out of bounds.
TEST(Plugin, ProbeReadsTheDynamicSymbolTable)
{
  const std::vector<std::uint8_t> plugin = ReadFileBytes(PluginLibrary());
  ASSERT_GT(plugin.size(), sizeof(Elf64_Ehdr));
  Elf64_Ehdr header{};
  std::memcpy(&header, plugin.data(), sizeof(header));
  using Edit = std::function<void(std::vector<std::uint8_t>&)>;
  auto setHeader = [](auto field, auto value) {
    return Edit([field, value](std::vector<std::uint8_t>& bytes) {
      Elf64_Ehdr h{};
      std::memcpy(&h, bytes.data(), sizeof(h));
      h.*field = value;
      std::memcpy(bytes.data(), &h, sizeof(h));
    });
  };
  auto setIdent = [](int index, unsigned char value) {
    return Edit([index, value](std::vector<std::uint8_t>& bytes) { bytes[static_cast<std::size_t>(index)] = value; });
  };
  auto cutTo = [](std::size_t size) { return Edit([size](std::vector<std::uint8_t>& bytes) { bytes.resize(size); }); };
  struct Case {
    const char* what;
    Edit edit;
    bool plugin;
  };
  const Case cases[] = {
      {"the plug-in", [](std::vector<std::uint8_t>&) {}, true},
      // Without section headers the dynamic segment and its hash table are read instead.
      {"no section headers", setHeader(&Elf64_Ehdr::e_shoff, Elf64_Off(0)), true},
      {"32-bit", setIdent(EI_CLASS, ELFCLASS32), false},
      {"big-endian", setIdent(EI_DATA, ELFDATA2MSB), false},
      {"another machine", setHeader(&Elf64_Ehdr::e_machine, Elf64_Half(EM_AARCH64)), false},
      {"an executable", setHeader(&Elf64_Ehdr::e_type, Elf64_Half(ET_EXEC)), false},
      {"section headers past the end", setHeader(&Elf64_Ehdr::e_shoff, Elf64_Off(plugin.size())), false},
      {"a huge section count", setHeader(&Elf64_Ehdr::e_shnum, Elf64_Half(0xFFFF)), false},
      {"cut inside the ELF header", cutTo(40), false},
      {"cut to its first half", cutTo(plugin.size() / 2), false},
      {"cut before the section headers", cutTo(static_cast<std::size_t>(header.e_shoff) + 10), false},
  };
  TempDirectory directory;
  // One file, rewritten for each probe: a copy a probe would hold the plug-in's size (80 MB in the
  // sanitizer build) times the 300-odd probes on disk at once.
  const fs::path path = directory.Path() / "libProbe.so";
  auto probe = [&](const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return Base_Plugin::ExportsFactory(path.string());
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> bytes = plugin;
    c.edit(bytes);
    EXPECT_EQ(probe(bytes), c.plugin) << c.what;
  }
  // Without section headers and with the dynamic segment cut away, nothing says it is a plug-in.
  {
    std::vector<std::uint8_t> bytes = plugin;
    setHeader(&Elf64_Ehdr::e_shoff, Elf64_Off(0))(bytes);
    setHeader(&Elf64_Ehdr::e_phnum, Elf64_Half(0))(bytes);
    EXPECT_FALSE(probe(bytes));
  }
  EXPECT_FALSE(probe({}));
  EXPECT_FALSE(probe(std::vector<std::uint8_t>(4096, 0x7F)));
  EXPECT_FALSE(Base_Plugin::ExportsFactory(LibraryOf(reinterpret_cast<const void*>(&quarn_malloc))));
  EXPECT_FALSE(Base_Plugin::ExportsFactory(QUARN_CONSTRUCTOR_PROBE));
  EXPECT_FALSE(Base_Plugin::ExportsFactory("/nonexistent/libNothing.so"));
  EXPECT_FALSE(Base_Plugin::ExportsFactory(directory.Path().string()));

  // Damaged headers and tables: whatever the answer, the probe reads only the file (the sanitizer
  // build checks every access).
  std::mt19937 random(16);
  const std::size_t tables = std::min<std::size_t>(plugin.size(), 0x4000);
  for (int round = 0; round < 300; ++round) {
    std::vector<std::uint8_t> bytes = plugin;
    for (int flip = 0; flip < 8; ++flip) {
      const std::size_t at =
          random() % 4 == 0 ? static_cast<std::size_t>(header.e_shoff) + random() % 2048 : random() % tables;
      if (at < bytes.size()) {
        bytes[at] = static_cast<std::uint8_t>(random());
      }
    }
    if (round % 2) {
      setHeader(&Elf64_Ehdr::e_shoff, Elf64_Off(0))(bytes);
    }
    probe(bytes);
  }
}

// A library that is not a plug-in is passed over without being loaded: its start-up code never runs.
TEST(Plugin, ScanRunsNoCodeOfOtherLibraries)
{
  TempDirectory directory;
  fs::create_symlink(QUARN_CONSTRUCTOR_PROBE, directory.Path() / "libProbe.so");
  const fs::path mark = directory.Path() / "constructor-ran";
  ASSERT_EQ(setenv("QUARN_TEST_CONSTRUCTOR_MARK", mark.c_str(), 1), 0);
  Base_PluginRegistry registry;
  EXPECT_EQ(registry.LoadDirectory(directory.Path().string()), 0u);
  EXPECT_FALSE(fs::exists(mark));
  // The mark works: loading the library does run its constructor.
  void* library = dlopen(QUARN_CONSTRUCTOR_PROBE, RTLD_NOW | RTLD_LOCAL);
  ASSERT_TRUE(library) << dlerror();
  EXPECT_TRUE(fs::exists(mark));
  dlclose(library);
  unsetenv("QUARN_TEST_CONSTRUCTOR_MARK");
}

// The conformance report of a reader the loaded plug-in made, as the host sees it.
class Conformance : public ::testing::Test
{
protected:
  void SetUp() override
  {
    plugin = Base_Plugin::Load(PluginLibrary());
    reader = plugin->CreateReader();
    ASSERT_TRUE(reader);
    conformance = Base_ReaderConformance::Of(*reader);
    ASSERT_NE(conformance, nullptr);
  }

  Base_ConformanceReport Read(const std::vector<std::uint8_t>& bytes, bool expected)
  {
    const TempFile file(bytes);
    EXPECT_EQ(reader->ReadFile(file.Path().c_str()), expected);
    return conformance->ConformanceReport();
  }

  std::shared_ptr<Base_Plugin> plugin;
  std::shared_ptr<Base_Reader> reader;
  const Base_ReaderConformance* conformance = nullptr;
};

// The globals, tree and tessellation sections of the report, in file order.
Base_ConformanceReport ReadSections(Base_ConformanceReport report)
{
  Base_Vector<Base_SectionConformance> kept;
  for (Base_SectionConformance& section : report.sections) {
    if (section.section == "globals" || section.section == "tree" || section.section == "tessellation") {
      kept.push_back(std::move(section));
    }
  }
  report.sections = std::move(kept);
  return report;
}

TEST_F(Conformance, CleanFileReportsEverySectionRead)
{
  EXPECT_FALSE(conformance->ConformanceReport().has_layout);
  const Base_ConformanceReport whole = Read(FileBuilder().Add({}).Add({}).Build(), true);
  // Every section is read (the geometry sections are empty) but the extra geometry, which this reader
  // does not read, and the model file, which this file has not; the model file comes last.
  ASSERT_FALSE(whole.sections.empty());
  const Base_SectionConformance& last = whole.sections.back();
  EXPECT_TRUE(last.skipped && last.file_level && !last.read);
  EXPECT_EQ(last.section, "model file");
  std::size_t geometry = 0;
  for (const Base_SectionConformance& section : whole.sections) {
    EXPECT_EQ(section.skipped, section.section == "extra geometry" || section.file_level) << section.section;
    if (section.section == "geometry") {
      ++geometry;
      EXPECT_TRUE(section.read && !section.stopped);
      EXPECT_EQ(section.contents, section.inflated_bytes == 0 ? "empty" : "0 contexts, 0 bodies");
    }
  }
  EXPECT_EQ(geometry, 2u);
  const Base_ConformanceReport report = ReadSections(whole);
  EXPECT_TRUE(report.has_layout);
  EXPECT_TRUE(report.error.IsEmpty());
  EXPECT_EQ(report.file_structures, 2u);
  ASSERT_EQ(report.sections.size(), 6u);
  const char* names[] = {"globals", "tree", "tessellation"};
  const std::uint32_t codes[] = {303, 304, 305}; // the three section entities
  const char* classes[] = {"ASM_FileStructureGlobals", "ASM_FileStructureTree", "ASM_FileStructureTessellation"};
  for (std::size_t i = 0; i < report.sections.size(); ++i) {
    const Base_SectionConformance& section = report.sections[i];
    EXPECT_EQ(section.file_structure, i / 3);
    EXPECT_EQ(section.section, names[i % 3]);
    EXPECT_TRUE(section.read);
    EXPECT_EQ(section.entity_code, codes[i % 3]);
    EXPECT_EQ(section.entity_name, classes[i % 3]);
    EXPECT_GT(section.inflated_bytes, 0u);
    EXPECT_FALSE(section.ones_left);
    EXPECT_TRUE(section.error.IsEmpty());
  }
}

TEST_F(Conformance, UnreadBitsAreReportedPerSection)
{
  FileStructureLayout layout;
  layout.tree.Bits(0, 24);           // three zero bytes of padding after the tree
  layout.tessellation.Bits(0x81, 8); // a byte with ones after the tessellation
  const Base_ConformanceReport report = ReadSections(Read(FileBuilder().Add(std::move(layout)).Build(), true));
  ASSERT_EQ(report.sections.size(), 3u);
  EXPECT_FALSE(report.sections[0].ones_left);
  EXPECT_GE(report.sections[1].bits_left, 24u);
  EXPECT_LT(report.sections[1].bits_left, 32u);
  EXPECT_FALSE(report.sections[1].ones_left);
  EXPECT_GE(report.sections[2].bits_left, 8u);
  EXPECT_TRUE(report.sections[2].ones_left);
}

TEST_F(Conformance, FailedReadKeepsWhatWasReadAndWhereItStopped)
{
  FileStructureLayout layout;
  layout.tree = BitWriter();
  layout.tree.Typed(999); // no such entity
  const LogCapture log;
  const Base_ConformanceReport report = ReadSections(Read(FileBuilder().Add(std::move(layout)).Build(), false));
  EXPECT_TRUE(report.has_layout);
  const std::string error = report.error.ToUTF8();
  EXPECT_NE(error.find("file structure 0, tree section, entity 999"), std::string::npos) << error;
  ASSERT_EQ(report.sections.size(), 3u);
  EXPECT_TRUE(report.sections[0].read);
  EXPECT_TRUE(report.sections[0].error.IsEmpty());
  EXPECT_FALSE(report.sections[1].read);
  EXPECT_EQ(report.sections[1].entity_code, 999u);
  EXPECT_EQ(report.sections[1].failed_entity_code, 999u);
  EXPECT_EQ(report.sections[1].failed_entity_name, ""); // no class has that code
  EXPECT_EQ(report.sections[1].error, report.error);
  EXPECT_FALSE(report.sections[2].read);
  EXPECT_TRUE(report.sections[2].error.IsEmpty());
  EXPECT_EQ(log.Records().size(), 1u);

  // The next read replaces the report.
  const Base_ConformanceReport next = ReadSections(Read(FileBuilder().Add({}).Build(), true));
  EXPECT_TRUE(next.error.IsEmpty());
  ASSERT_EQ(next.sections.size(), 3u);
  EXPECT_TRUE(next.sections[1].read);
}

TEST_F(Conformance, FailureInsideTheHeaderHasNoSections)
{
  std::vector<std::uint8_t> bytes = FileBuilder().Add({}).Build();
  bytes.resize(20); // inside the file identifiers
  const LogCapture log;
  const Base_ConformanceReport report = Read(bytes, false);
  EXPECT_TRUE(report.sections.empty());
  EXPECT_FALSE(report.error.IsEmpty());

  const Base_ConformanceReport notPRC = Read({'%', 'P', 'D', 'F', '-', '1'}, false);
  EXPECT_FALSE(notPRC.has_layout);
  EXPECT_TRUE(notPRC.error.IsEmpty());
}

} // namespace
} // namespace quarn::internal::test
