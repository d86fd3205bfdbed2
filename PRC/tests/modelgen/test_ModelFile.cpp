// The product structure across file structures, on files built in the test: the model file's roots
// and unit, prototypes and external data named by file-structure identifiers, cycles of prototypes,
// and the fallback to each file structure's root when the model file does not name a root that exists.

#include <Base_Logger.hxx>
#include <Base_ReaderParametersImpl.hxx>
#include <ModelData_Assembly.hxx>
#include <ModelData_Instance.hxx>
#include <ModelData_Model.hxx>
#include <PRCModelG_Transfer.hxx>
#include <PRCRM_Parser.hxx>
#include <PRCSchema_ASM_FileStructureTree.hxx>
#include <PRCSchema_ASM_ModelFile.hxx>
#include <PRCSchema_ASM_ProductOccurrence.hxx>
#include <PRCTest_FileBuilder.hxx>

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace quarn::internal::test {
namespace {

using Id = std::array<std::uint32_t, 4>;
constexpr Id kFirst = {1, 2, 3, 4};
constexpr Id kSecond = {5, 6, 7, 8};

// A reference to an occurrence: its 1-based number and, when given, the file structure that holds
// it (none: the occurrence's own).
struct Ref {
  std::uint32_t number = 0;
  std::optional<Id> file_structure;
};

struct Occ {
  std::string name;
  std::vector<std::uint32_t> sons; // 0-based
  Ref prototype;
  Ref external;
};

void WriteRef(BitWriter& w, const Ref& ref)
{
  w.Unsigned(ref.number);
  if (ref.number == 0) {
    return;
  }
  w.Boolean(!ref.file_structure);
  if (ref.file_structure) {
    for (std::uint32_t word : *ref.file_structure) {
      w.Unsigned(word);
    }
  }
}

BitWriter Tree(const std::vector<Occ>& occurrences, std::uint32_t root)
{
  BitWriter w;
  w.Typed(304).Content().Unsigned(0).Unsigned(static_cast<std::uint32_t>(occurrences.size()));
  for (const Occ& o : occurrences) {
    w.Typed(310).RefContent(o.name);
    w.Boolean(false).Unsigned(0).Unsigned(0).Character(0x01).Character(0); // graphics: shown
    w.Unsigned(0);                                                         // no part
    WriteRef(w, o.prototype);
    WriteRef(w, o.external);
    w.Unsigned(static_cast<std::uint32_t>(o.sons.size()));
    for (std::uint32_t son : o.sons) {
      w.Unsigned(son);
    }
    w.Character(0).Boolean(false).Double(1).Character(0).Integer(0).Boolean(false); // no location
    w.Unsigned(0).Unsigned(0).Unsigned(0).Unsigned(0).Unsigned(0);                  // references, markup data
    w.Unsigned(0).Boolean(false).Unsigned(0).Unsigned(0);                           // views, filters, scenes
    w.UserData();
  }
  w.Typed(302).Content().Unsigned(0).Unsigned(root);
  w.UserData();
  return w;
}

FileStructureLayout Structure(const Id& id, const std::vector<Occ>& occurrences, std::uint32_t root)
{
  FileStructureLayout layout;
  std::copy(id.begin(), id.end(), layout.identifier);
  layout.tree = Tree(occurrences, root);
  return layout;
}

struct Root {
  Id file_structure;
  std::uint32_t number;
};

BitWriter ModelFileBits(const std::vector<Root>& roots, double unit, std::uint32_t fileStructures)
{
  BitWriter w;
  w.Unsigned(0); // schema
  w.Typed(301).Content().Boolean(true).Double(unit).Unsigned(static_cast<std::uint32_t>(roots.size()));
  for (const Root& root : roots) {
    for (std::uint32_t word : root.file_structure) {
      w.Unsigned(word);
    }
    w.Unsigned(root.number).Boolean(false);
  }
  for (std::uint32_t i = 0; i < fileStructures; ++i) {
    w.Unsigned(i);
  }
  return w.UserData();
}

std::string Name(const Handle(ModelData_ElementTarget) & element)
{
  std::string name;
  const TCollection_ExtendedString& text = element->Name();
  for (int i = 1; i <= text.Length(); ++i) {
    name += static_cast<char>(text.Value(i));
  }
  return name;
}

// The assembly tree as text: "name(child,child)", instances in order.
std::string Outline(const Handle(ModelData_Instance) & instance)
{
  std::string text = Name(instance);
  const Handle(ModelData_Assembly) assembly = instance->Assembly();
  if (assembly.IsNull() || assembly->Instances().empty()) {
    return text;
  }
  text += "(";
  for (std::size_t i = 0; i < assembly->Instances().size(); ++i) {
    text += (i ? "," : "") + Outline(assembly->Instances()[i]);
  }
  return text + ")";
}

std::vector<std::string> Outlines(const ModelData_Model& model)
{
  std::vector<std::string> roots;
  for (const auto& root : model.Roots()) {
    roots.push_back(Outline(Handle(ModelData_Instance)::DownCast(root)));
  }
  return roots;
}

struct Read {
  std::shared_ptr<PRCBase_Model> prc;
  ModelData_Model model;
};

Read ReadAndTransfer(const FileBuilder& builder, double unitScale = 1)
{
  const std::vector<std::uint8_t> bytes = builder.Build();
  PRCRM_Parser parser(Base_ByteView(bytes.data(), bytes.size()));
  Read read;
  read.prc = parser.Parse();
  EXPECT_TRUE(read.prc);
  Base_ReaderParametersImpl parameters;
  parameters.SetUnitScale(unitScale);
  Base_ProgressStatus status;
  EXPECT_TRUE(PRCModelG_Transfer(read.prc, read.model, status, parameters));
  return read;
}

// An assembly stored one file structure per part, as CAD writers do: the first file structure holds
// the top assembly, whose son takes its sons from a prototype in the second one. Each file structure
// names its own root.
FileBuilder TwoStructures()
{
  FileBuilder builder;
  builder.Add(Structure(kFirst, {{"top", {1}}, {"placed sub", {}, {1, kSecond}}}, 1));
  builder.Add(Structure(kSecond, {{"sub", {1}}, {"leaf"}}, 1));
  return builder;
}

TEST(ModelFile, ItsRootsAreWalkedAndPrototypesReachOtherFileStructures)
{
  FileBuilder builder = TwoStructures();
  builder.ModelFile(ModelFileBits({{kFirst, 1}}, 25.4, 2));
  const Read read = ReadAndTransfer(builder);

  const auto* modelFile = PRCSchema_As<PRCSchema_ASM_ModelFile>(read.prc->model_file);
  ASSERT_TRUE(modelFile);
  EXPECT_TRUE(read.prc->model_file_report.read);
  EXPECT_FALSE(read.prc->model_file_report.ones_left);
  EXPECT_TRUE(modelFile->unit_from_cad_file);
  EXPECT_EQ(modelFile->file_structure_numbers, (Base_Vector<std::uint32_t>{0, 1}));
  ASSERT_EQ(modelFile->roots.size(), 1u);
  const auto* tree = PRCSchema_As<PRCSchema_ASM_FileStructureTree>(read.prc->file_structures[0].tree);
  EXPECT_EQ(modelFile->roots[0], tree->product_occurrences[0]);

  // One root; the placed sub-assembly shows the prototype's sons, which stay in the other file structure.
  EXPECT_EQ(Outlines(read.model), std::vector<std::string>{"top(placed sub(leaf))"});
  EXPECT_DOUBLE_EQ(read.model.LengthUnit(), 25.4);
}

TEST(ModelFile, TheModelsUnitIsTheFilesDividedByTheUnitScale)
{
  FileBuilder inches = TwoStructures();
  inches.ModelFile(ModelFileBits({{kFirst, 1}}, 25.4, 2));
  EXPECT_DOUBLE_EQ(ReadAndTransfer(inches, 25.4).model.LengthUnit(), 1.0);
  // Without a model file, or with a unit that is no length, the file is in millimetres.
  EXPECT_DOUBLE_EQ(ReadAndTransfer(TwoStructures(), 10).model.LengthUnit(), 0.1);
  FileBuilder zero = TwoStructures();
  zero.ModelFile(ModelFileBits({{kFirst, 1}}, 0, 2));
  EXPECT_DOUBLE_EQ(ReadAndTransfer(zero).model.LengthUnit(), 1.0);
}

TEST(ModelFile, AUnitOfOneOver25Point4IsReadAsInchesWithOneWarning)
{
  // One writer stores inches as 1/25.4; a unit within 1e-6 of it is inches, anything else stays.
  struct Case {
    double stored;
    double unit;
    std::size_t warnings;
  };
  const Case cases[] = {
      {1 / 25.4, 25.4, 1}, {(1 / 25.4) * (1 + 5e-7), 25.4, 1}, {(1 / 25.4) * (1 + 1e-5), (1 / 25.4) * (1 + 1e-5), 0},
      {25.4, 25.4, 0},     {0.352777778, 0.352777778, 0},
  };
  const auto sink = std::make_shared<Base_LoggerCollectingSink>();
  Base_Logger& logger = Base_Logger::GlobalInstance();
  logger.AddSink(sink);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    sink->Clear();
    FileBuilder file = TwoStructures();
    file.ModelFile(ModelFileBits({{kFirst, 1}}, c.stored, 2));
    EXPECT_DOUBLE_EQ(ReadAndTransfer(file).model.LengthUnit(), c.unit);
    std::size_t warnings = 0;
    for (const Base_LogRecord& record : sink->Records()) {
      warnings += record.level == 3 && record.message.ToUTF8().find("inches") != std::string::npos;
    }
    EXPECT_EQ(warnings, c.warnings);
  }
  logger.RemoveSink(sink);
}

TEST(ModelFile, RootsThatDoNotResolveKeepTheWalkOfEachFileStructuresRoot)
{
  const std::vector<std::string> eachRoot = {"top(placed sub(leaf))", "sub(leaf)"};
  struct Case {
    const char* what;
    std::optional<std::vector<Root>> roots; // none: no model file
  };
  const Case cases[] = {
      {"no model file", std::nullopt},
      {"no roots", std::vector<Root>{}},
      {"an occurrence number beyond the tree", std::vector<Root>{{kFirst, 3}}},
      {"occurrence number 0", std::vector<Root>{{kFirst, 0}}},
      {"an identifier no file structure has", std::vector<Root>{{{9, 9, 9, 9}, 1}}},
      {"one of two roots", std::vector<Root>{{kSecond, 1}, {kFirst, 7}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FileBuilder builder = TwoStructures();
    if (c.roots) {
      builder.ModelFile(ModelFileBits(*c.roots, 1, 2));
    }
    EXPECT_EQ(Outlines(ReadAndTransfer(builder).model), eachRoot);
  }
}

TEST(ModelFile, AModelFileThatDoesNotReadIsLeftOut)
{
  struct Case {
    const char* what;
    BitWriter bits;
  };
  BitWriter truncated;
  truncated.Unsigned(0).Typed(301).Content().Boolean(false).Double(1).Unsigned(1000);
  BitWriter otherEntity;
  otherEntity.Unsigned(0).Typed(302).Content().Unsigned(0).Unsigned(0);
  const Case cases[] = {{"its data ends early", truncated}, {"another entity", otherEntity}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FileBuilder builder = TwoStructures();
    builder.ModelFile(c.bits);
    const Read read = ReadAndTransfer(builder);
    EXPECT_FALSE(read.prc->model_file);
    EXPECT_FALSE(read.prc->model_file_report.read);
    EXPECT_EQ(Outlines(read.model), (std::vector<std::string>{"top(placed sub(leaf))", "sub(leaf)"}));
  }
}

TEST(ModelFile, PrototypeCyclesEndAndExternalDataGivesWhatTheChainLacks)
{
  // "a" and "b" are each other's prototypes; "c" takes its sons from its external data "d", whose
  // own prototype "e" holds them.
  FileBuilder builder;
  builder.Add(Structure(
      kFirst,
      {{"root", {1, 3}}, {"a", {}, {3}}, {"b", {}, {2}}, {"c", {}, {}, {5}}, {"d", {}, {6}}, {"e", {6}}, {"leaf"}}, 1));
  builder.ModelFile(ModelFileBits({{kFirst, 1}}, 1, 1));
  const Read read = ReadAndTransfer(builder);
  const auto* tree = PRCSchema_As<PRCSchema_ASM_FileStructureTree>(read.prc->file_structures[0].tree);
  const auto* a = PRCSchema_As<PRCSchema_ASM_ProductOccurrence>(tree->product_occurrences[1]);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->prototype, tree->product_occurrences[2]);
  const auto* c = PRCSchema_As<PRCSchema_ASM_ProductOccurrence>(tree->product_occurrences[3]);
  EXPECT_EQ(c->external_data, tree->product_occurrences[4]);
  EXPECT_EQ(Outlines(read.model), std::vector<std::string>{"root(a,c(leaf))"});
}

} // namespace
} // namespace quarn::internal::test
