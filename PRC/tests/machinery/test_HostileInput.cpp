// Inputs the fuzz targets found or that stand for what they found, each written bit by bit.

#include <Base_Memory.hxx>
#include <PRCBase_Exception.hxx>
#include <PRCBase_VoidEntityVisitor.hxx>
#include <PRCRM_Parser.hxx>
#include <PRCSchema_ASM_FileStructureGlobals.hxx>
#include <PRCSchema_ASM_FileStructureTessellation.hxx>
#include <PRCSchema_ASM_FileStructureTree.hxx>
#include <PRCSchema_ASM_ProductOccurrence.hxx>
#include <PRCSchema_GRAPH_Style.hxx>
#include <PRCSchema_GRAPH_TextureApplication.hxx>
#include <PRCSchema_PtrTopology.hxx>
#include <PRCSchema_RI_PolyBrepModel.hxx>
#include <PRCSchema_RepresentationItemContent.hxx>
#include <PRCSchema_TESS_3D.hxx>
#include <PRCTest_FileBuilder.hxx>
#include <PRCTest_HostileFiles.hxx>
#include <PRCTest_Support.hxx>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace quarn::internal::test {

namespace {

std::shared_ptr<PRCBase_Model> Parse(const std::vector<std::uint8_t>& file)
{
  PRCRM_Parser parser(Base_ByteView(file.data(), file.size()));
  return parser.Parse();
}

// Globals whose materials list holds the one typed entity given.
BitWriter GlobalsWithMaterial(const BitWriter& material)
{
  BitWriter w;
  w.Unsigned(0).Typed(PRCSchema_ASM_FileStructureGlobals::TypeCode).Content().Unsigned(0).Double(0).Double(0);
  w.NullString().Unsigned(0);            // fonts
  w.Unsigned(0).Unsigned(0).Unsigned(0); // colours, pictures, texture definitions
  w.Unsigned(1).Append(material);        // materials
  w.Unsigned(0).Unsigned(0).Unsigned(0).Unsigned(0);
  return w.UserData();
}

// An occurrence with no part and the given son numbers, as a typed entity with its user data.
BitWriter Occurrence(const std::vector<std::uint32_t>& sons)
{
  BitWriter w;
  w.Typed(PRCSchema_ASM_ProductOccurrence::TypeCode).RefContent("o").Boolean(true);
  w.Unsigned(0).Unsigned(0).Unsigned(0).Unsigned(static_cast<std::uint32_t>(sons.size()));
  for (std::uint32_t son : sons) {
    w.Unsigned(son);
  }
  w.Character(0).Boolean(false).Double(1).Character(0).Integer(0).Boolean(false).Unsigned(0);
  w.Unsigned(0).Unsigned(0).Unsigned(0).Unsigned(0); // markup data
  w.Unsigned(0).Boolean(false).Unsigned(0).Unsigned(0);
  return w.UserData();
}

BitWriter TreeWithOccurrences(const std::vector<BitWriter>& occurrences, std::uint32_t root)
{
  BitWriter w;
  w.Typed(PRCSchema_ASM_FileStructureTree::TypeCode).Content().Unsigned(0);
  w.Unsigned(static_cast<std::uint32_t>(occurrences.size()));
  for (const BitWriter& o : occurrences) {
    w.Append(o);
  }
  w.Typed(302).Content().Unsigned(0).Unsigned(root);
  return w.UserData();
}

// Topology pointers, flag included; items have an empty base block.
BitWriter StoredTopology(std::uint32_t number)
{
  return BitWriter().Boolean(true).Unsigned(number);
}
BitWriter NewVertex()
{
  return BitWriter().Boolean(false).Typed(144).Boolean(false).Double(0).Double(0).Double(0).Boolean(false);
}
// An edge without curve, interval or tolerance.
BitWriter NewEdge(const BitWriter& start, const BitWriter& end)
{
  BitWriter w;
  w.Boolean(false).Typed(146).Boolean(false).Boolean(false).Unsigned(0).Boolean(false);
  return w.Append(start).Append(end).Boolean(false);
}
// `levels` edges, each starting at the edge below it, read in place, and ending at the same edge
// again, by its number: a walk meets the vertex at the bottom 2^levels times. Numbers are taken as
// readings start: the outermost edge is 1, the vertex at the bottom levels + 1.
BitWriter DoublingEdges(std::uint32_t levels)
{
  BitWriter w = NewVertex();
  for (std::uint32_t k = 1; k <= levels; ++k) {
    w = NewEdge(w, StoredTopology(levels - k + 2)); // number levels - k + 1
  }
  return w;
}

class EdgeCounter : public PRCBase_VoidEntityVisitor<1>
{
public:
  using PRCBase_VoidEntityVisitor<1>::VisitEnter;
  bool VisitEnter(const PRCSchema_TOPO_Edge&) override
  {
    ++edges;
    return true;
  }
  std::uint64_t edges = 0;
};

} // namespace

// A few hundred bytes of shared topology whose walk never ends. Sharing itself
// stays: a walk meets a shared entity as often as it is referred to.
TEST(HostileInput, SharedTopologyIsBoundedByTheWorkOfWalkingIt)
{
  {
    StreamReader reader(DoublingEdges(12));
    const PRCSchema_Handle pointer = reader.Read(PRCSchema_PtrTopology::TypeCode);
    EdgeCounter counter;
    pointer->Accept(counter);
    EXPECT_EQ(counter.edges, 4095u);
  }
  StreamReader reader(DoublingEdges(60));
  try {
    reader.Read(PRCSchema_PtrTopology::TypeCode);
    FAIL() << "read";
  } catch (const PRCBase_Exception& error) {
    EXPECT_NE(std::string(error.what()).find("shared topology makes a walk pass over more than"), std::string::npos)
        << error.what();
  }
}

// Resolved links may close cycles of counted handles. Graphics links are typed, so a table entry
// naming itself is not linked; occurrences may name their ancestors, and the model releases those
// links. Nothing of a hostile file outlives its model.
TEST(HostileInput, LinkCyclesAreReleasedWithTheModel)
{
  BitWriter styleNamingItself;
  styleNamingItself.Typed(PRCSchema_GRAPH_Style::TypeCode).RefContent().Double(1).Boolean(false).Unsigned(0);
  styleNamingItself.Boolean(true).Unsigned(1).Boolean(false).Boolean(false).Boolean(false).Boolean(false);
  BitWriter applicationNamingItself;
  applicationNamingItself.Typed(PRCSchema_GRAPH_TextureApplication::TypeCode).RefContent();
  applicationNamingItself.Unsigned(1).Unsigned(0).Unsigned(0).Unsigned(0);

  for (const BitWriter* material : {&styleNamingItself, &applicationNamingItself}) {
    FileStructureLayout layout;
    layout.globals = GlobalsWithMaterial(*material);
    std::shared_ptr<PRCBase_Model> model = Parse(FileBuilder().Add(layout).Build());
    ASSERT_TRUE(model);
    const auto* globals = PRCSchema_As<PRCSchema_ASM_FileStructureGlobals>(model->file_structures[0].globals);
    ASSERT_TRUE(globals);
    ASSERT_EQ(globals->materials.size(), 1u);
    const PRCSchema_Handle entry = globals->materials[0];
    const auto* style = PRCSchema_As<PRCSchema_GRAPH_Style>(entry);
    const auto* application = PRCSchema_As<PRCSchema_GRAPH_TextureApplication>(entry);
    EXPECT_FALSE(style ? style->material : application->material); // not a cycle of handles
    model.reset();
    EXPECT_EQ(entry->RefCount(), 1u);
  }

  // An occurrence that is its own son, and two that are each other's.
  const std::vector<std::vector<BitWriter>> trees = {{Occurrence({0})}, {Occurrence({1}), Occurrence({0})}};
  for (const std::vector<BitWriter>& occurrences : trees) {
    FileStructureLayout layout;
    layout.tree = TreeWithOccurrences(occurrences, 1);
    std::shared_ptr<PRCBase_Model> model = Parse(FileBuilder().Add(layout).Build());
    ASSERT_TRUE(model);
    const auto* tree = PRCSchema_As<PRCSchema_ASM_FileStructureTree>(model->file_structures[0].tree);
    ASSERT_TRUE(tree);
    const PRCSchema_HandleList entries = tree->product_occurrences;
    ASSERT_EQ(entries.size(), occurrences.size());
    const auto* first = PRCSchema_As<PRCSchema_ASM_ProductOccurrence>(entries[0]);
    ASSERT_EQ(first->sons.size(), 1u);
    EXPECT_EQ(first->sons[0], entries.back());
    model.reset();
    for (const PRCSchema_Handle& entry : entries) {
      EXPECT_EQ(entry->RefCount(), 1u);
    }
  }
}

// Fuzzer finding: a part definition listed among the tessellations, holding a poly B-rep item that
// names tessellation 1, made the item's walk run into itself until the stack overflowed. An item
// links only a tessellation.
TEST(HostileInput, ItemsLinkOnlyTessellations)
{
  BitWriter w;
  w.RefContent("item").Boolean(true).Unsigned(0).Unsigned(1).Boolean(false);
  for (bool tessellationListed : {false, true}) {
    StreamReader reader(w);
    const PRCSchema_Handle item = reader.Read(PRCSchema_RI_PolyBrepModel::TypeCode);
    reader.model->file_structures.resize(1);
    PRCSchema_Handle section = PRCSchema_New<PRCSchema_ASM_FileStructureTessellation>();
    const PRCSchema_Handle listed = tessellationListed ? PRCSchema_New<PRCSchema_TESS_3D>() : item;
    PRCSchema_AsMutable<PRCSchema_ASM_FileStructureTessellation>(section)->tessellations.push_back(listed);
    reader.model->file_structures[0].tessellation_section = section;
    reader.ResolveLinks();
    const auto& content =
        *PRCSchema_As<PRCSchema_RepresentationItemContent>(PRCSchema_As<PRCSchema_RI_PolyBrepModel>(item)->content);
    EXPECT_EQ(content.tessellation, tessellationListed ? listed : PRCSchema_Handle());
    PRCBase_VoidEntityVisitor<1> visitor;
    item->Accept(visitor);
  }
}

// Each section is inflated when its turn comes and freed before the next one: three sections that
// each inflate to 24 MiB read within a budget of 40 MiB. Past the budget the inflation stops before
// the buffer passes it.
TEST(HostileInput, SectionsInflateOneAtATimeWithinTheMemoryBudget)
{
  const std::vector<std::uint8_t> file = InflationFile(24 << 20, 1 | 2 | 4);
  ASSERT_LT(file.size(), 100000u);
  {
    const Base_MemoryBudget::Scope budget(Base_MemoryBudget::Used() + (40 << 20));
    const std::shared_ptr<PRCBase_Model> model = Parse(file);
    ASSERT_TRUE(model);
    EXPECT_EQ(model->file_structures[0].sections[2].inflated_bytes,
              EmptyTessellationSection().Bytes().size() + (24 << 20));
  }
  const Base_MemoryBudget::Scope budget(Base_MemoryBudget::Used() + (16 << 20));
  EXPECT_THROW(Parse(file), Base_MemoryBudgetExceeded);
}

// Past the budget, a geometry section costs only the exact geometry, as it does when it cannot be read.
TEST(HostileInput, AGeometrySectionPastTheBudgetCostsOnlyTheExactGeometry)
{
  const std::vector<std::uint8_t> file = InflationFile(24 << 20, 8);
  const Base_MemoryBudget::Scope budget(Base_MemoryBudget::Used() + (16 << 20));
  PRCRM_Parser parser(Base_ByteView(file.data(), file.size()));
  parser.SetReadGeometry(true);
  const std::shared_ptr<PRCBase_Model> model = parser.Parse();
  ASSERT_TRUE(model);
  EXPECT_TRUE(model->file_structures[0].tree);
  const std::string stop(model->file_structures[0].geometry_stop.begin(),
                         model->file_structures[0].geometry_stop.end());
  EXPECT_NE(stop.find("exact geometry read up to here (memory budget exceeded: "), std::string::npos) << stop;
}

// A table's count is held to the bits that remain at the fewest bits an entry takes (a colour: three
// Doubles of 2 bits) before anything is allocated for it.
TEST(HostileInput, ColourTablesAreCountedAgainstTheBitsThatRemain)
{
  const std::shared_ptr<PRCBase_Model> model = Parse(ColourTableFile(1000));
  ASSERT_TRUE(model);
  const auto* globals = PRCSchema_As<PRCSchema_ASM_FileStructureGlobals>(model->file_structures[0].globals);
  ASSERT_TRUE(globals);
  EXPECT_GE(globals->colors.size(), 1000u);
  EXPECT_LT(globals->colors.size(), 1004u);

  // Six times as many colours as there are: a count one bit a colour would let through.
  const std::vector<std::uint8_t> file = ColourTableFile(100000, 600000);
  const Base_MemoryBudget::Scope budget(Base_MemoryBudget::Used() + (1 << 20));
  try {
    Parse(file);
    FAIL() << "read";
  } catch (const PRCBase_Exception& error) {
    EXPECT_NE(std::string(error.what()).find("a count of 600000 at bit "), std::string::npos) << error.what();
    EXPECT_NE(std::string(error.what()).find("(at least 6 bits each)"), std::string::npos) << error.what();
  }
}

} // namespace quarn::internal::test
