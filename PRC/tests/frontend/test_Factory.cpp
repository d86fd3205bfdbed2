/*
 * Drives the converter factory through the interface the host uses, from the entry point to the
 * readers, recognizers and saved parameters it hands out. The state behind most of the tests is
 * the factory's one parameters object, which its readers share instead of copying. Setting
 * parameters swaps that object for later readers, while loading saved bytes changes it in place,
 * so the order in which a reader is made and parameters are set or loaded decides what the reader
 * sees. The remaining tests cover what the factory declines, such as foreign parameters, malformed
 * bytes and writing, and how it recognizes a file by name or content.
 */
#include <PRCBase_FileFormatRecognizer.hxx>
#include <PRCExport_ConverterExportedFactory.hxx>
#include <PRC_Reader.hxx>
#include <PRC_ReaderParameters.hxx>
#include <PRC_ReaderParametersImpl.hxx>

#include <Base_Memory.hxx>
#include <Base_ReaderConformance.hxx>

#include <boost/archive/archive_exception.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace quarn::internal::test {
namespace {

// Adds nothing to its base, so the parameters below differ from the PRC ones by type alone, and a
// refusal can only rest on that type.
class OtherParametersImpl : public Base_ReaderParametersImpl
{
};
class OtherParameters : public Base_ReaderParameters
{
public:
  OtherParameters() : Base_ReaderParameters(Base_MakeUnique<OtherParametersImpl>()) {}
};

using FactoryPtr = Base_UniquePtr<Base_ConverterExportedFactory>;

// Takes ownership of the raw pointer the entry point returns, so the factory goes when the test's
// variable does.
FactoryPtr NewFactory()
{
  return FactoryPtr(CreateConverterFactory());
}

// The reference does not keep the reader alive. With a temporary from `CreateReader` it may be
// used only within the same full expression. A wrong type throws, since ASSERT cannot be used in a
// function that returns a value; the test framework reports the exception as a failure of the
// running test.
PRC_Reader& AsPRC(const std::shared_ptr<Base_Reader>& reader)
{
  auto* prc = dynamic_cast<PRC_Reader*>(reader.get());
  if (!prc) {
    throw std::logic_error("the factory made no PRC reader");
  }
  return *prc;
}

std::vector<char> Saved(const Base_ConverterExportedFactory& factory, const Base_ReaderParameters& parameters)
{
  std::vector<char> bytes;
  EXPECT_TRUE(factory.SaveReaderParameters(parameters, bytes));
  return bytes;
}

TEST(Factory, EntryPointMakesThePRCFactory)
{
  const FactoryPtr factory = NewFactory();
  ASSERT_TRUE(factory);
  EXPECT_NE(dynamic_cast<PRCExport_ConverterExportedFactory*>(factory.get()), nullptr);
  const std::shared_ptr<Base_Reader> reader = factory->CreateReader();
  ASSERT_TRUE(reader);
  EXPECT_NE(dynamic_cast<PRC_Reader*>(reader.get()), nullptr);
  // The host reaches the reader's conformance report without the plug-in's classes.
  EXPECT_NE(Base_ReaderConformance::Of(*reader), nullptr);
  const auto recognizer = factory->CreateRecognizer();
  ASSERT_TRUE(recognizer);
  EXPECT_NE(dynamic_cast<PRCBase_FileFormatRecognizer*>(recognizer.get()), nullptr);
}

TEST(Factory, ReadersShareTheFactoryParameters)
{
  const FactoryPtr factory = NewFactory();
  const auto first = factory->CreateReader();
  const auto second = factory->CreateReader();
  // Written through one reader and read through the other, which works only if both hold the same
  // object.
  AsPRC(first).Parameters().SetUnitScale(25.4);
  EXPECT_EQ(AsPRC(second).Parameters().UnitScale(), 25.4);
  EXPECT_TRUE(AsPRC(first).Parameters().SharesImplWith(AsPRC(second).Parameters()));

  // Parameters set on the factory are shared, not copied: later changes reach the readers made after.
  PRC_ReaderParameters mine;
  ASSERT_TRUE(factory->SetReaderParameters(mine));
  const auto third = factory->CreateReader();
  EXPECT_TRUE(AsPRC(third).Parameters().SharesImplWith(mine));
  mine.SetReadHiddenElements(false);
  EXPECT_FALSE(AsPRC(third).Parameters().ReadHiddenElements());
  // Readers made before keep the object they shared.
  EXPECT_EQ(AsPRC(first).Parameters().UnitScale(), 25.4);
  EXPECT_TRUE(AsPRC(first).Parameters().ReadHiddenElements());
}

TEST(Factory, RefusesParametersOfAnotherReader)
{
  const FactoryPtr factory = NewFactory();
  PRC_ReaderParameters mine;
  mine.SetUnitScale(3);
  ASSERT_TRUE(factory->SetReaderParameters(mine));

  OtherParameters other;
  // The scales 3 and 7 differ, and the sharing check below shows that the factory still holds
  // `mine` itself after the refusal.
  other.SetUnitScale(7);
  EXPECT_FALSE(factory->SetReaderParameters(other));
  EXPECT_TRUE(AsPRC(factory->CreateReader()).Parameters().SharesImplWith(mine));

  // Filled beforehand to show that a refused save neither clears the buffer nor appends to it.
  std::vector<char> buffer{'k', 'e', 'p', 't'};
  EXPECT_FALSE(factory->SaveReaderParameters(other, buffer));
  EXPECT_EQ(std::string(buffer.begin(), buffer.end()), "kept");
}

TEST(Factory, SavedParametersLoadIntoAnotherFactory)
{
  const FactoryPtr source = NewFactory();
  const FactoryPtr target = NewFactory();

  // Defaults round-trip to defaults.
  const std::vector<char> defaults = Saved(*source, PRC_ReaderParameters());
  target->LoadReaderParameters(defaults.data(), defaults.data() + defaults.size());
  // This compares values, not identity: the target keeps an object of its own.
  EXPECT_EQ(AsPRC(target->CreateReader()).Parameters(), PRC_ReaderParameters());

  PRC_ReaderParameters changed;
  changed.SetUnitScale(0.001);
  changed.SetReadHiddenElements(false);
  const std::vector<char> bytes = Saved(*source, changed);
  ASSERT_FALSE(bytes.empty());

  // Loading changes the factory's parameters object itself: a reader made before sees the settings.
  const auto before = target->CreateReader();
  target->LoadReaderParameters(bytes.data(), bytes.data() + bytes.size());
  EXPECT_EQ(AsPRC(before).Parameters(), changed);
  // The settings are equal although the objects are separate, so they arrived through the bytes
  // and not by sharing.
  EXPECT_FALSE(AsPRC(before).Parameters().SharesImplWith(changed));
  EXPECT_EQ(AsPRC(target->CreateReader()).Parameters().UnitScale(), 0.001);
  EXPECT_FALSE(AsPRC(target->CreateReader()).Parameters().ReadHiddenElements());
}

// The factory shares `mine`, so a load that had applied anything before failing would show up in
// it: its scale would turn from 2 to the 9 held in the saved bytes.
TEST(Factory, MalformedParameterBytesRaiseAndChangeNothing)
{
  const FactoryPtr factory = NewFactory();
  PRC_ReaderParameters mine;
  mine.SetUnitScale(2);
  ASSERT_TRUE(factory->SetReaderParameters(mine));

  PRC_ReaderParameters other;
  other.SetUnitScale(9);
  const std::vector<char> good = Saved(*factory, other);
  std::vector<char> signedGarbage(good.begin(), good.begin() + 30); // the archive's signature, then noise
  signedGarbage.insert(signedGarbage.end(), 64, '\x5a');
  // In order: noise after a valid start, no bytes at all, the first half, all but the last byte,
  // and noise alone. The cut by one byte is the strictest, as nearly everything can be read before
  // the end is missed.
  const std::vector<std::vector<char>> bad = {
      signedGarbage,
      {},
      std::vector<char>(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2)),
      std::vector<char>(good.begin(), good.end() - 1),
      std::vector<char>(64, '\x5a'),
  };
  for (const auto& bytes : bad) {
    EXPECT_THROW(factory->LoadReaderParameters(bytes.data(), bytes.data() + bytes.size()),
                 boost::archive::archive_exception)
        << bytes.size() << " bytes";
    EXPECT_EQ(mine.UnitScale(), 2.0);
  }
  // A null range is tried apart from the empty vector above, whose `data()` may or may not be
  // null.
  EXPECT_THROW(factory->LoadReaderParameters(nullptr, nullptr), boost::archive::archive_exception);
}

TEST(Factory, NothingForWriting)
{
  const FactoryPtr factory = NewFactory();
  EXPECT_FALSE(factory->CanWrite());
  EXPECT_FALSE(factory->HasWriterParameters());
  EXPECT_EQ(factory->CreateWriter(), nullptr);
  const auto recognizer = factory->CreateRecognizer();
  EXPECT_TRUE(recognizer->WriteExtensions().empty());
  // The list includes names that are accepted for reading, so the extension makes no difference to
  // writing.
  for (const char* name : {"model.prc", "model.PRC", "model.pdf", "model", ""}) {
    EXPECT_FALSE(recognizer->RecognizeFileToWrite(name)) << name;
  }
}

TEST(Factory, RecognizesTheExtensionOfTheLastPathComponent)
{
  const FactoryPtr factory = NewFactory();
  const auto recognizer = factory->CreateRecognizer();
  EXPECT_EQ(recognizer->ReadExtensions(), Base_FileFormatRecognizer::ExtensionList{".prc"});
  // The names are meant not to exist on disk. A file called model.pdf in the working directory
  // that began with PRC would be recognized by its content and break its row.
  const struct {
    const char* name;
    bool recognized;
  } cases[] = {
      {"model.prc", true},
      {"MODEL.PRC", true},
      {"dir/sub.dir/model.Prc", true},
      {"C:\\models\\part.pRc", true},
      {"./archive.tar.prc", true},
      {"model.prc.gz", false},
      {"model.prcx", false},
      {"model.pdf", false},
      {"model", false},
      {"model.", false},
      {".prc", false},            // a hidden file without an extension
      {"models.prc/file", false}, // the extension of a directory does not count
      {"models.prc/", false},
      {"", false},
  };
  for (const auto& c : cases) {
    // The factory and its recognizer both answer the question, and they must agree on each name.
    EXPECT_EQ(factory->RecognizeFileToRead(c.name), c.recognized) << c.name;
    EXPECT_EQ(recognizer->RecognizeFileToRead(c.name), c.recognized) << c.name;
  }
}

TEST(Factory, RecognizesAPrcFileByItsLeadingBytesWhateverItsName)
{
  const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "quarn-recognizer";
  std::filesystem::create_directories(dir);
  // The stream is a temporary, so the file is flushed and closed before the path is returned.
  // Binary mode keeps the bytes as given.
  const auto write = [&](const char* name, const std::string& bytes) {
    std::ofstream(dir / name, std::ios::binary) << bytes;
    return (dir / name).string();
  };
  const FactoryPtr factory = NewFactory();
  // The files are written while this table is being filled. The first row passes the length 5
  // because its last byte is zero, and a plain literal would stop after four. "PR" is one byte
  // short of the signature, and a missing file or a directory must give false, not an error.
  const struct {
    std::string path;
    bool recognized;
  } cases[] = {
      {write("stream-7", std::string("PRC\x08\x00", 5)), true},
      {write("x.bin", "PRC"), true},
      {write("x.pdf", "PRC and more"), true}, // the content decides when the extension does not
      {write("other.bin", "%PDF-1.7"), false},
      {write("short", "PR"), false},
      {write("empty", ""), false},
      {(dir / "missing").string(), false},
      {dir.string(), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(factory->RecognizeFileToRead(c.path.c_str()), c.recognized) << c.path;
  }
}

} // namespace
} // namespace quarn::internal::test
