// The geometry section: read after the tessellation section when asked, kept up to a failure, and the
// numbering of stored topology, surfaces and curves inside it; hostile bodies end in orderly errors.

#include <PRCBase_Exception.hxx>
#include <PRCRM_GeometrySection.hxx>
#include <PRCRM_Parser.hxx>
#include <PRCRM_TopologyReading.hxx>
#include <PRCSchema_ASM_FileStructureGeometry.hxx>
#include <PRCSchema_PtrCurve.hxx>
#include <PRCSchema_PtrSurface.hxx>
#include <PRCSchema_PtrTopology.hxx>
#include <PRCSchema_RI_BrepModel.hxx>
#include <PRCSchema_RI_Curve.hxx>
#include <PRCSchema_SURF_Offset.hxx>
#include <PRCSchema_TOPO_BrepData.hxx>
#include <PRCSchema_TOPO_Context.hxx>
#include <PRCSchema_TOPO_Face.hxx>
#include <PRCSchema_TOPO_Shell.hxx>
#include <PRCSchema_TOPO_SingleWireBody.hxx>
#include <PRCTest_FileBuilder.hxx>
#include <PRCTest_Support.hxx>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quarn::internal::test {
namespace {

BitWriter EmptyBrep(std::uint8_t behaviour = 0)
{
  BitWriter w = BitWriter().Typed(154).Boolean(false).Character(behaviour).Unsigned(0);
  if (behaviour & 3) {
    w.Double(0).Double(0).Double(0).Double(1).Double(1).Double(1);
  }
  return w;
}

// A compressed body whose connex count cannot fit in the bits that remain.
BitWriter HopelessCompressedBody()
{
  BitWriter w = BitWriter().Typed(156).Boolean(false).Character(0).Double(0.001);
  return w.Bits(1, 5).Bits(1, 1).Bits(0, 2).Boolean(false).Bits(31, 5).Bits(0x7FFFFFFF, 31);
}

// A single wire body whose wire pointer is null (code 0).
BitWriter NullWireBody()
{
  return BitWriter().Typed(153).Boolean(false).Character(0).Boolean(false).Unsigned(0);
}

BitWriter Context(const std::vector<BitWriter>& bodies, bool countAll = true)
{
  BitWriter w = BitWriter().Typed(141).Content().Character(0).Double(0.001).Double(1e-6);
  w.Boolean(false).Boolean(true).Double(1000);
  w.Unsigned(static_cast<std::uint32_t>(bodies.size() + (countAll ? 0 : 1)));
  for (const BitWriter& b : bodies) {
    w.Append(b);
  }
  return w;
}

BitWriter Section(const std::vector<BitWriter>& contexts)
{
  BitWriter w = BitWriter().Typed(306).Content().Unsigned(static_cast<std::uint32_t>(contexts.size()));
  for (const BitWriter& c : contexts) {
    w.Append(c);
  }
  return w.UserData();
}

struct SectionCase {
  const char* name;
  BitWriter geometry;
  std::vector<std::size_t> bodies; // per context kept
  const char* stop;                // in the stop message, or null when read to the end
};

TEST(GeometrySection, KeepsWhatWasReadBeforeAFailureAndTheFileStillReads)
{
  const SectionCase cases[] = {
      {"complete", Section({Context({EmptyBrep(1), NullWireBody()}), Context({EmptyBrep(2)})}), {2, 1}, nullptr},
      {"unknown body",
       Section({Context({EmptyBrep(), BitWriter().Typed(9999).Bits(0, 64), EmptyBrep()})}),
       {1},
       "entity 9999"},
      {"compressed body",
       Section({Context({EmptyBrep(3), HopelessCompressedBody()}), Context({})}),
       {1},
       "Compressed B-rep body: connex count"},
      {"truncated second context",
       Section({Context({EmptyBrep()}), Context({EmptyBrep()}, false)}),
       {1, 1},
       "geometry section"},
      {"not a geometry section", BitWriter().Typed(305).Bits(0, 64), {}, "entity 305"},
  };
  for (const SectionCase& c : cases) {
    SCOPED_TRACE(c.name);
    FileStructureLayout layout;
    layout.geometry = c.geometry;
    const std::vector<std::uint8_t> file = FileBuilder().Add(layout).Build();
    for (const bool read : {false, true}) {
      PRCRM_Parser parser(Base_ByteView(file.data(), file.size()));
      parser.SetReadGeometry(read);
      const auto model = parser.Parse();
      ASSERT_TRUE(model);
      const PRCBase_FileStructureRecord& record = model->file_structures[0];
      EXPECT_TRUE(record.tree && record.tessellation_section);
      const auto* section = PRCSchema_As<PRCSchema_ASM_FileStructureGeometry>(record.geometry_section);
      if (!read) {
        EXPECT_FALSE(record.geometry_section);
        continue;
      }
      EXPECT_EQ(record.geometry_report.read, c.stop == nullptr);
      if (c.stop) {
        EXPECT_NE(record.geometry_stop.find(c.stop), Base_String::npos) << record.geometry_stop;
        EXPECT_NE(record.geometry_stop.find("file structure 0, geometry section"), Base_String::npos);
      } else {
        EXPECT_FALSE(record.geometry_report.ones_left);
      }
      if (c.bodies.empty()) {
        EXPECT_FALSE(section);
        continue;
      }
      ASSERT_TRUE(section);
      ASSERT_EQ(section->contexts.size(), c.bodies.size());
      for (std::size_t k = 0; k < c.bodies.size(); ++k) {
        const auto* context = PRCSchema_As<PRCSchema_TOPO_Context>(section->contexts[k]);
        ASSERT_TRUE(context);
        EXPECT_EQ(context->scale, 1000.0);
        EXPECT_EQ(context->bodies.size(), c.bodies[k]) << "context " << k;
      }
    }
  }
}

TEST(GeometrySection, ItemsLinkTheirBodiesByOneBasedNumbers)
{
  auto geometry = PRCSchema_New<PRCSchema_ASM_FileStructureGeometry>();
  auto context = PRCSchema_New<PRCSchema_TOPO_Context>();
  auto& bodies = PRCSchema_AsMutable<PRCSchema_TOPO_Context>(context)->bodies;
  bodies.push_back(PRCSchema_New<PRCSchema_TOPO_BrepData>());
  bodies.push_back(PRCSchema_New<PRCSchema_TOPO_SingleWireBody>());
  PRCSchema_AsMutable<PRCSchema_ASM_FileStructureGeometry>(geometry)->contexts.push_back(context);

  struct Case {
    std::uint32_t code;
    std::uint32_t context, body;
    int expected; // entry of `bodies`, -1 for none
  };
  for (const Case& c : {Case{232, 1, 1, 0}, Case{233, 1, 2, 1}, Case{232, 1, 3, -1}, Case{233, 0, 1, -1},
                        Case{232, 2, 1, -1}, Case{233, 1, 0, -1}}) {
    SCOPED_TRACE(std::to_string(c.code) + " " + std::to_string(c.context) + "/" + std::to_string(c.body));
    BitWriter w;
    w.RefContent("item").Boolean(true).Unsigned(0).Unsigned(0);
    w.Boolean(true).Unsigned(c.context).Unsigned(c.body);
    if (c.code == 232) {
      w.Boolean(false);
    }
    StreamReader r(w);
    const PRCSchema_Handle item = r.Read(c.code);
    EXPECT_EQ(r.Consumed(), w.BitCount());
    r.model->file_structures.resize(1);
    r.model->file_structures[0].geometry_section = geometry;
    r.ResolveLinks();
    const auto* model = PRCSchema_As<PRCSchema_RI_BrepModel>(item);
    const auto* curve = PRCSchema_As<PRCSchema_RI_Curve>(item);
    const PRCSchema_Handle body = model ? model->body : curve->body;
    EXPECT_EQ(body, c.expected < 0 ? PRCSchema_Handle() : bodies[static_cast<std::size_t>(c.expected)]);
  }
}

// Surface layouts: the surface head with no transformation and an identity parameterization.
BitWriter SurfaceHead(std::uint32_t code)
{
  return BitWriter()
      .Typed(code)
      .Boolean(false)
      .Unsigned(0)
      .Boolean(false)
      .Boolean(false)
      .Double(0)
      .Double(0)
      .Double(1)
      .Double(1)
      .Double(1)
      .Double(1)
      .Double(0)
      .Double(0);
}

// An offset surface (84) whose base is `base` (a whole surface pointer).
BitWriter Offset(const BitWriter& base)
{
  return SurfaceHead(84).Append(base).Double(0.5);
}

BitWriter NewSurface(const BitWriter& surface)
{
  return BitWriter().Boolean(false).Append(surface);
}

BitWriter StoredSurface(std::uint32_t number)
{
  return BitWriter().Boolean(true).Unsigned(number);
}

BitWriter NoSurface()
{
  return BitWriter().Boolean(false).Unsigned(0);
}

// A face without loops on `surface`.
BitWriter Face(const BitWriter& surface)
{
  return BitWriter()
      .Boolean(false)
      .Typed(149)
      .Boolean(false)
      .Append(surface)
      .Boolean(false)
      .Boolean(false)
      .Unsigned(0)
      .Integer(-1)
      .Character(2);
}

TEST(GeometrySection, StoredSurfacesAreNumberedAsTheirReadingsStartAndPerContext)
{
  // Surface 1 is the outer offset, 2 its base; face 2 refers to 2, face 3 to 1 (complete by then), face 4 to 9.
  BitWriter shell = BitWriter().Boolean(false).Typed(150).Boolean(false).Boolean(false).Unsigned(4);
  shell.Append(Face(NewSurface(Offset(NewSurface(Offset(NoSurface()))))));
  shell.Append(Face(StoredSurface(2))).Append(Face(StoredSurface(1))).Append(Face(StoredSurface(9)));
  StreamReader reader(shell);
  reader.context.surface_counter = 40; // left by an earlier context
  reader.context.topology_counter = 40;
  PRCSchema_TOPO_Context topology;
  {
    const BitWriter head = BitWriter().Content().Character(0).Double(0).Double(0).Boolean(false).Boolean(false);
    StreamReader headReader(head);
    headReader.context.surface_counter = 40;
    topology.ReadHead(headReader.view, headReader.context);
    EXPECT_EQ(headReader.context.surface_counter, 0u);
    EXPECT_TRUE(headReader.context.surface_table.empty());
  }
  PRCRM_RestartStoredNumbering(reader.context);
  const PRCSchema_Handle pointer = reader.Read(PRCSchema_PtrTopology::TypeCode);
  EXPECT_EQ(reader.Consumed(), shell.BitCount());
  const auto* s = PRCSchema_As<PRCSchema_TOPO_Shell>(PRCSchema_As<PRCSchema_PtrTopology>(pointer)->target);
  ASSERT_TRUE(s);
  ASSERT_EQ(s->faces.size(), 4u);
  const auto surfaceOf = [&](std::size_t i) {
    const auto* face = PRCSchema_As<PRCSchema_TOPO_Face>(PRCSchema_As<PRCSchema_PtrTopology>(s->faces[i])->target);
    return PRCSchema_As<PRCSchema_PtrSurface>(face->base_surface)->target;
  };
  const auto* outer = PRCSchema_As<PRCSchema_SURF_Offset>(surfaceOf(0));
  ASSERT_TRUE(outer);
  const PRCSchema_Handle inner = PRCSchema_As<PRCSchema_PtrSurface>(outer->base_surface)->target;
  EXPECT_EQ(surfaceOf(1), inner);
  EXPECT_EQ(surfaceOf(2), surfaceOf(0));
  EXPECT_FALSE(surfaceOf(3));
  EXPECT_EQ(reader.context.surface_counter, 2u);
}

TEST(GeometrySection, HostileSurfacesEndInOrderlyErrors)
{
  {
    // An offset whose base refers to itself by number: the surface is still being read, so the
    // reference names nothing and no cycle of handles is made.
    const BitWriter w = NewSurface(Offset(StoredSurface(1)));
    StreamReader reader(w);
    const auto& pointer = reader.ReadAs<PRCSchema_PtrSurface>();
    const auto* offset = PRCSchema_As<PRCSchema_SURF_Offset>(pointer.target);
    ASSERT_TRUE(offset);
    EXPECT_FALSE(PRCSchema_As<PRCSchema_PtrSurface>(offset->base_surface)->target);
    EXPECT_EQ(pointer.target->RefCount(), 2u); // the pointer's and the table's
  }
  {
    // Offsets nested far deeper than any real file.
    BitWriter w = NoSurface();
    for (int i = 0; i < 300; ++i) {
      w = NewSurface(Offset(w));
    }
    StreamReader reader(w);
    EXPECT_THROW(reader.ReadAs<PRCSchema_PtrSurface>(), PRCBase_Exception);
  }
  {
    // A chain of offsets each built on the one before by number: no read is deep, but the structure
    // would be; its height is bounded like nesting.
    BitWriter shell = BitWriter().Boolean(false).Typed(150).Boolean(false).Boolean(false).Unsigned(400);
    shell.Append(Face(NewSurface(Offset(NoSurface()))));
    for (std::uint32_t k = 1; k < 400; ++k) {
      shell.Append(Face(NewSurface(Offset(StoredSurface(k)))));
    }
    StreamReader reader(shell);
    try {
      reader.Read(PRCSchema_PtrTopology::TypeCode);
      ADD_FAILURE() << "read";
    } catch (const PRCBase_Exception& error) {
      EXPECT_NE(std::string(error.what()).find("reaches deeper than"), std::string::npos) << error.what();
    }
  }
  {
    // A NURBS surface whose counts cannot fit in the bits that remain fails before anything is sized.
    BitWriter w = BitWriter().Boolean(false).Typed(80).Boolean(false).Unsigned(0).Boolean(false);
    w.Unsigned(3).Unsigned(3).Unsigned(0x7FFFFFF).Unsigned(0x7FFFFFF).Unsigned(10).Unsigned(10).Bits(0, 64);
    StreamReader reader(w);
    EXPECT_THROW(reader.ReadAs<PRCSchema_PtrSurface>(), PRCBase_Exception);
  }
  {
    // A curve pointer to a stored curve that does not exist names nothing.
    const BitWriter w = BitWriter().Boolean(true).Unsigned(77);
    StreamReader reader(w);
    EXPECT_FALSE(reader.ReadAs<PRCSchema_PtrCurve>().target);
  }
}

} // namespace
} // namespace quarn::internal::test
