/*
 * Checks the reader's settings from setting them to storing them: defaults, refused values,
 * equality, setting by name and binary archives. Copies and assigned objects share one
 * implementation object, so a change made through one shows in the others. Save and Load work on
 * that implementation, which ImplOf fetches, so a load changes the object in place. A refused
 * value or a broken archive must leave the target as it was. The tests that patch archive bytes
 * depend on the order in which the settings are stored.
 */
#include <PRC_Reader.hxx>
#include <PRC_ReaderImpl.hxx>
#include <PRC_ReaderParameters.hxx>
#include <PRC_ReaderParametersImpl.hxx>

#include <Base_Memory.hxx>
#include <Base_TaskPool.hxx>

#include <QuarnTest_Helpers.hxx>

#include <boost/archive/archive_exception.hpp>
#include <boost/archive/binary_iarchive.hpp>
#include <boost/archive/binary_oarchive.hpp>
#include <boost/serialization/extended_type_info.hpp>
#include <boost/serialization/version.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <stdexcept>
#include <string>

namespace quarn::internal::test {
namespace {

// Parameters of some other reader.
class OtherParametersImpl : public Base_ReaderParametersImpl
{
};
// Holds a different implementation class with the host settings alone, so equality and ShareFrom
// have to look at the class and not just at the values.
class OtherParameters : public Base_ReaderParameters
{
public:
  OtherParameters() : Base_ReaderParameters(Base_MakeUnique<OtherParametersImpl>()) {}
};

std::string Save(const PRC_ReaderParametersImpl& impl)
{
  std::ostringstream out(std::ios::binary);
  boost::archive::binary_oarchive archive(out);
  archive << impl;
  return out.str();
}

// Loads over an existing object and lets exceptions through. Boost's binary archive stores numbers
// as they lie in memory, so the bytes only suit a platform with the same sizes and byte order.
void Load(const std::string& bytes, PRC_ReaderParametersImpl& impl)
{
  std::istringstream in(bytes, std::ios::binary);
  boost::archive::binary_iarchive archive(in);
  archive >> impl;
}

// A cast to a reference throws std::bad_cast on a wrong class instead of giving a null. The result
// is the shared object, so loading into it reaches the copies of the parameters too.
PRC_ReaderParametersImpl& ImplOf(PRC_ReaderParameters& parameters)
{
  return dynamic_cast<PRC_ReaderParametersImpl&>(parameters.Impl());
}

TEST(ReaderParameters, DefaultsAndSharingBetweenCopies)
{
  PRC_ReaderParameters parameters;
  EXPECT_EQ(parameters.UnitScale(), 1.0);
  EXPECT_TRUE(parameters.ReadHiddenElements());
  EXPECT_TRUE(parameters.ReadCompressedTessellations());
  EXPECT_EQ(parameters.MeshDeflection(), 0.0);
  EXPECT_FALSE(parameters.PreferExactGeometry());
  EXPECT_EQ(parameters.Threads(), 0u) << "every core";
  EXPECT_EQ(parameters.MaxMemory(), Base_MemoryBudget::DefaultLimit());
  EXPECT_NE(dynamic_cast<PRC_ReaderParametersImpl*>(&parameters.Impl()), nullptr);

  PRC_ReaderParameters copy = parameters;
  PRC_ReaderParameters assigned;
  assigned = parameters;
  copy.SetUnitScale(25.4);
  EXPECT_EQ(parameters.UnitScale(), 25.4);
  EXPECT_EQ(assigned.UnitScale(), 25.4);
  EXPECT_TRUE(assigned.SharesImplWith(parameters));
  EXPECT_FALSE(PRC_ReaderParameters().SharesImplWith(parameters));
}

TEST(ReaderParameters, SettersRefuseImpossibleValues)
{
  PRC_ReaderParameters parameters;
  for (double scale : {0.0, -1.0, std::nan(""), HUGE_VAL}) {
    EXPECT_THROW(parameters.SetUnitScale(scale), std::invalid_argument) << scale;
  }
  // Zero is refused as a scale but does not appear in this list, since it is the default
  // deflection.
  for (double deflection : {-0.1, std::nan(""), HUGE_VAL}) {
    EXPECT_THROW(parameters.SetMeshDeflection(deflection), std::invalid_argument) << deflection;
  }
  EXPECT_THROW(parameters.SetThreads(Base_TaskPool::MaxThreads + 1), std::invalid_argument);
  EXPECT_THROW(parameters.SetMaxMemory(0), std::invalid_argument);
  // A setter that throws must leave the earlier value in place.
  EXPECT_EQ(parameters.MaxMemory(), Base_MemoryBudget::DefaultLimit());
  EXPECT_EQ(parameters.UnitScale(), 1.0);
  EXPECT_EQ(parameters.MeshDeflection(), 0.0);
  EXPECT_EQ(parameters.Threads(), 0u);
  parameters.SetThreads(Base_TaskPool::MaxThreads);
  EXPECT_EQ(parameters.Threads(), Base_TaskPool::MaxThreads);
}

// Goes setting by setting: changing b alone must break equality, and the same change to a brings
// the two together for the next step. A setting that equality overlooked would fail at its
// EXPECT_NE.
TEST(ReaderParameters, EqualityComparesSettingsAndClass)
{
  PRC_ReaderParameters a;
  PRC_ReaderParameters b;
  EXPECT_EQ(a, b);
  b.SetReadHiddenElements(false);
  EXPECT_NE(a, b);
  a.SetReadHiddenElements(false);
  EXPECT_EQ(a, b);
  b.SetReadCompressedTessellations(false);
  EXPECT_NE(a, b);
  a.SetReadCompressedTessellations(false);
  b.SetMeshDeflection(0.5);
  EXPECT_NE(a, b);
  a.SetMeshDeflection(0.5);
  b.SetPreferExactGeometry(true);
  EXPECT_NE(a, b);
  a.SetPreferExactGeometry(true);
  EXPECT_EQ(a, b);
  b.SetThreads(1);
  EXPECT_NE(a, b);
  a.SetThreads(1);
  EXPECT_EQ(a, b);
  b.SetMaxMemory(1 << 30);
  EXPECT_NE(a, b);
  a.SetMaxMemory(1 << 30);
  EXPECT_EQ(a, b);
  // Both are turned into the host class, so the static types agree and the difference must come
  // from the implementation objects.
  EXPECT_NE(Base_ReaderParameters(PRC_ReaderParameters()), Base_ReaderParameters(OtherParameters()))
      << "same settings, other reader";
}

TEST(ReaderParameters, ShareOnlyParametersOfThePRCReader)
{
  PRC_ReaderParameters mine;
  mine.SetUnitScale(2);
  OtherParameters other;
  EXPECT_FALSE(mine.ShareFrom(other));
  EXPECT_EQ(mine.UnitScale(), 2.0);
  PRC_ReaderParameters given;
  const Base_ReaderParameters& asBase = given;
  EXPECT_TRUE(mine.ShareFrom(asBase));
  // Set after sharing: had ShareFrom only copied the values, mine would have stayed at the default
  // scale of 1.
  given.SetUnitScale(3);
  EXPECT_EQ(mine.UnitScale(), 3.0);
}

TEST(ReaderParameters, ReadersShareParametersAssignedToThem)
{
  PRC_Reader first;
  PRC_Reader second;
  // Assigns through the reference that Parameters returns, so the second reader's own parameters
  // join the first's. The change comes afterwards and must reach both.
  second.Parameters() = first.Parameters();
  first.Parameters().SetReadHiddenElements(false);
  EXPECT_FALSE(second.Parameters().ReadHiddenElements());
}

TEST(ReaderParameters, BinaryArchiveRoundTrip)
{
  // A copy: the constant has no definition to bind a reference to (unoptimised builds fail to link).
  EXPECT_EQ(static_cast<int>(boost::serialization::version<PRC_ReaderParametersImpl>::value), 4);
  // Without a key, Boost cannot find the class by name when it loads through a base pointer, so
  // both sides must register it first, as the test with a pointer to the host class does.
  EXPECT_EQ(boost::serialization::guid<PRC_ReaderParametersImpl>(), nullptr) << "identified by type, no key";

  PRC_ReaderParameters defaults;
  PRC_ReaderParameters loaded;
  // Moved off its default, so that a load which did nothing would fail the comparison.
  loaded.SetUnitScale(7);
  Load(Save(ImplOf(defaults)), ImplOf(loaded));
  EXPECT_EQ(loaded, defaults);

  PRC_ReaderParameters changed;
  changed.SetUnitScale(0.001);
  changed.SetReadHiddenElements(false);
  changed.SetReadCompressedTessellations(false);
  changed.SetMeshDeflection(0.25);
  changed.SetMeshAngle(12.5);
  changed.SetPreferExactGeometry(true);
  changed.SetReadExactGeometry(false);
  changed.SetKeepLineAndPointParts(true);
  changed.SetThreads(3);
  // 5 * 2^32 = 21474836480 needs more than 32 bits; cut to 32 it would come back as 0.
  changed.SetMaxMemory(std::uint64_t(5) << 32);
  Load(Save(ImplOf(changed)), ImplOf(loaded));
  EXPECT_EQ(loaded, changed);
  // Read back singly as well, so that a setting left out of both the archive and the equality
  // would still be noticed.
  EXPECT_FALSE(loaded.ReadExactGeometry());
  EXPECT_TRUE(loaded.KeepLineAndPointParts());
  EXPECT_EQ(loaded.Threads(), 3u);
  EXPECT_EQ(loaded.MaxMemory(), std::uint64_t(5) << 32);
  EXPECT_EQ(loaded.UnitScale(), 0.001);
  EXPECT_EQ(loaded.MeshDeflection(), 0.25);
  EXPECT_EQ(loaded.MeshAngle(), 12.5);
}

TEST(ReaderParameters, VersionZeroArchivesLoadWithThePRCSettingsAtTheirDefaults)
{
  // Saved by the reader before it had settings of its own: unit scale 25.4, hidden elements off.
  const unsigned char version0[] = {0x16, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x73, 0x65, 0x72, 0x69, 0x61, 0x6c,
                                    0x69, 0x7a, 0x61, 0x74, 0x69, 0x6f, 0x6e, 0x3a, 0x3a, 0x61, 0x72, 0x63, 0x68, 0x69,
                                    0x76, 0x65, 0x12, 0x00, 0x04, 0x08, 0x04, 0x08, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00,
                                    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00,
                                    0x00, 0x00, 0x66, 0x66, 0x66, 0x66, 0x66, 0x66, 0x39, 0x40, 0x00};
  PRC_ReaderParameters loaded;
  // Settings that the old archive does not hold are moved off their defaults first: loading must
  // reset them and not leave what the target had.
  loaded.SetReadCompressedTessellations(false);
  loaded.SetMeshDeflection(3);
  loaded.SetPreferExactGeometry(true);
  // The length is given because the bytes contain zeros, and a string made from a plain pointer
  // would end at the first.
  Load(std::string(reinterpret_cast<const char*>(version0), sizeof version0), ImplOf(loaded));
  EXPECT_EQ(loaded.UnitScale(), 25.4);
  EXPECT_FALSE(loaded.ReadHiddenElements());
  EXPECT_TRUE(loaded.ReadCompressedTessellations());
  EXPECT_EQ(loaded.MeshDeflection(), 0.0);
  EXPECT_FALSE(loaded.PreferExactGeometry());
  EXPECT_TRUE(loaded.ReadExactGeometry());
  EXPECT_EQ(loaded.Threads(), 0u);
}

TEST(ReaderParameters, ArchivesSavedBeforeTheThreadCountLoadWithEveryCore)
{
  // The host's settings at class version 0, the reader's at 2: unit scale 25.4, hidden elements off,
  // mesh deflection 0.5, exact geometry not read.
  const unsigned char version2[] = {0x16, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x73, 0x65, 0x72, 0x69, 0x61,
                                    0x6c, 0x69, 0x7a, 0x61, 0x74, 0x69, 0x6f, 0x6e, 0x3a, 0x3a, 0x61, 0x72, 0x63,
                                    0x68, 0x69, 0x76, 0x65, 0x12, 0x00, 0x04, 0x08, 0x04, 0x08, 0x01, 0x00, 0x00,
                                    0x00, 0x01, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00,
                                    0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x66, 0x66, 0x66, 0x66, 0x66, 0x66, 0x39,
                                    0x40, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xe0, 0x3f, 0x00, 0x00};
  PRC_ReaderParameters loaded;
  // The archive holds none of these three, so loading must put back their defaults: 5 threads
  // become 0, every core.
  loaded.SetThreads(5);
  loaded.SetKeepLineAndPointParts(true);
  loaded.SetMaxMemory(12345);
  Load(std::string(reinterpret_cast<const char*>(version2), sizeof version2), ImplOf(loaded));
  EXPECT_EQ(loaded.Threads(), 0u);
  EXPECT_FALSE(loaded.KeepLineAndPointParts()); // saved before the setting: such parts left out
  EXPECT_EQ(loaded.MaxMemory(), Base_MemoryBudget::DefaultLimit()) << "archives before the budget: its default";
  EXPECT_EQ(loaded.UnitScale(), 25.4);
  EXPECT_FALSE(loaded.ReadHiddenElements());
  EXPECT_EQ(loaded.MeshDeflection(), 0.5);
  EXPECT_FALSE(loaded.ReadExactGeometry());
}

TEST(ReaderParameters, SettingsAreSetByTheirNames)
{
  PRC_ReaderParameters p;
  Base_ReaderParametersImpl& impl = p.Impl();
  EXPECT_TRUE(impl.ApplySetting("read_exact_geometry", "false"));
  EXPECT_FALSE(p.ReadExactGeometry());
  EXPECT_TRUE(impl.ApplySetting("prefer_exact_geometry", "true"));
  EXPECT_TRUE(p.PreferExactGeometry());
  EXPECT_TRUE(impl.ApplySetting("mesh_deflection", "0.125"));
  EXPECT_EQ(p.MeshDeflection(), 0.125);
  EXPECT_TRUE(impl.ApplySetting("threads", "8"));
  EXPECT_EQ(p.Threads(), 8u);
  EXPECT_TRUE(impl.ApplySetting("keep_line_and_point_parts", "true"));
  EXPECT_TRUE(p.KeepLineAndPointParts());
  EXPECT_TRUE(impl.ApplySetting("max_memory", "536870912"));
  EXPECT_EQ(p.MaxMemory(), 536870912u);
  // Built anew from the same settings, not copied from p: a copy would share p's object and change
  // with it, and the comparison at the end could not fail.
  const PRC_ReaderParameters before = [&] {
    PRC_ReaderParameters copy;
    copy.Impl().ApplySetting("keep_line_and_point_parts", "true");
    copy.Impl().ApplySetting("read_exact_geometry", "false");
    copy.Impl().ApplySetting("prefer_exact_geometry", "true");
    copy.Impl().ApplySetting("mesh_deflection", "0.125");
    copy.Impl().ApplySetting("threads", "8");
    copy.Impl().ApplySetting("max_memory", "536870912");
    return copy;
  }();
  // A value must be valid as a whole: 1x and 512M fail on their last character, and a flag takes
  // neither 1 nor yes. 99999999999 is beyond 32 bits (4294967295), 99999999999999999999 beyond 64
  // (18446744073709551615), and -1 must not wrap round to a huge count.
  for (const auto& [name, value] : {std::pair<const char*, const char*>{"mesh_deflection", "-1"},
                                    {"mesh_deflection", "nan"},
                                    {"mesh_deflection", "1x"},
                                    {"prefer_exact_geometry", "yes"},
                                    {"keep_line_and_point_parts", "1"},
                                    {"threads", ""},
                                    {"threads", "-1"},
                                    {"threads", "2.5"},
                                    {"threads", "257"},
                                    {"threads", "99999999999"},
                                    {"mesh_angle", "91"},
                                    {"mesh_angle", "-1"},
                                    {"max_memory", "0"},
                                    {"max_memory", "512M"},
                                    {"max_memory", "-1"},
                                    {"max_memory", "99999999999999999999"},
                                    {"no_such_setting", "true"}}) {
    EXPECT_FALSE(impl.ApplySetting(name, value)) << name << " = " << value;
  }
  EXPECT_EQ(p, before);
}

TEST(ReaderParameters, RefusedPRCSettingsLeaveTheObjectUnchanged)
{
  PRC_ReaderParameters bad;
  // The host's settings are stored first and are valid here. If loading applied them before it met
  // the bad flag, the scale of 4 would show in the target.
  bad.SetUnitScale(4);
  std::string bytes = Save(ImplOf(bad));
  // The compressed-tessellation flag, neither 0 nor 1: before the deflection, three flags and the angle.
  bytes[bytes.size() - 4 - 2 * sizeof(double)] = 7;
  PRC_ReaderParameters target;
  EXPECT_THROW(Load(bytes, ImplOf(target)), boost::archive::archive_exception);
  EXPECT_EQ(target, PRC_ReaderParameters());
  EXPECT_THROW(Load(bytes.substr(0, bytes.size() - 1), ImplOf(target)), boost::archive::archive_exception);
  EXPECT_EQ(target, PRC_ReaderParameters());
}

TEST(ReaderParameters, SavedAndLoadedThroughAPointerToTheHostClass)
{
  PRC_ReaderParameters changed;
  changed.SetUnitScale(12.5);
  std::ostringstream out(std::ios::binary);
  {
    boost::archive::binary_oarchive archive(out);
    // Needed on both sides and in the same order, since the archive stores a registered class as a
    // number.
    archive.register_type<PRC_ReaderParametersImpl>();
    const Base_ReaderParametersImpl* saved = &changed.Impl();
    archive << saved;
  }
  std::istringstream in(out.str(), std::ios::binary);
  boost::archive::binary_iarchive archive(in);
  archive.register_type<PRC_ReaderParametersImpl>();
  Base_ReaderParametersImpl* raw = nullptr;
  // Loading through a pointer creates the object and leaves it to the caller. The unique pointer
  // takes it at once, so a failed assertion does not leak it.
  archive >> raw;
  const Base_UniquePtr<Base_ReaderParametersImpl> loaded(raw);
  ASSERT_NE(dynamic_cast<PRC_ReaderParametersImpl*>(loaded.get()), nullptr);
  EXPECT_EQ(*loaded, changed.Impl());
}

TEST(ReaderParameters, BrokenBytesRaiseArchiveErrorsAndChangeNothing)
{
  PRC_ReaderParameters changed;
  changed.SetUnitScale(2);
  const std::string bytes = Save(ImplOf(changed));

  PRC_ReaderParameters target;
  // Every proper prefix, from no bytes to all but the last, must fail. One target serves all the
  // cases, so the final comparison shows whether any of them changed it.
  for (std::size_t length = 0; length < bytes.size(); ++length) {
    EXPECT_THROW(Load(bytes.substr(0, length), ImplOf(target)), boost::archive::archive_exception) << length;
  }
  // Boost reads the signature's length from the bytes first: foreign text fails in std::string.
  EXPECT_THROW(Load("not an archive at all, just text", ImplOf(target)), std::exception);

  // A stored scale the setter would refuse.
  std::string negative = bytes;
  const double two = 2.0;
  const double minusOne = -1.0;
  // Finds the stored scale by its bytes, so the length of the archive header need not be known.
  // The later settings are reached from here: the flag at + 8, the thread count at + 9.
  const std::size_t at = negative.find(std::string(reinterpret_cast<const char*>(&two), sizeof two));
  ASSERT_NE(at, std::string::npos);
  // As many bytes go in as come out, so what follows keeps its place. Each case starts from a
  // fresh copy of the good bytes and so has a single bad value.
  negative.replace(at, sizeof minusOne, reinterpret_cast<const char*>(&minusOne), sizeof minusOne);
  EXPECT_THROW(Load(negative, ImplOf(target)), boost::archive::archive_exception);
  // And a flag byte that is neither 0 nor 1.
  std::string flag = bytes;
  flag[at + sizeof two] = 7;
  EXPECT_THROW(Load(flag, ImplOf(target)), boost::archive::archive_exception);
  // And a thread count above the most a pool has.
  std::string threads = bytes;
  const std::uint32_t tooMany = Base_TaskPool::MaxThreads + 1;
  threads.replace(at + sizeof two + 1, sizeof tooMany, reinterpret_cast<const char*>(&tooMany), sizeof tooMany);
  EXPECT_THROW(Load(threads, ImplOf(target)), boost::archive::archive_exception);
  // And a memory budget of nothing.
  std::string budget = bytes;
  const std::uint64_t none = 0;
  // 8 + 1 + 4 = 13 bytes past the start of the scale. A setting stored in between would move this
  // offset.
  budget.replace(at + sizeof two + 1 + sizeof tooMany, sizeof none, reinterpret_cast<const char*>(&none), sizeof none);
  EXPECT_THROW(Load(budget, ImplOf(target)), boost::archive::archive_exception);
  EXPECT_EQ(target, PRC_ReaderParameters());
}

TEST(ReaderParameters, AllocationFailureRaisesBadAlloc)
{
  // The number tells how many allocations succeed first: with 0 the first fails, with 1 the
  // second. Either must come out of the constructor as std::bad_alloc.
  for (long successes = 0; successes < 2; ++successes) {
    AllocationFailure failure(successes);
    EXPECT_THROW(PRC_ReaderParameters(), std::bad_alloc) << successes;
  }
}

} // namespace
} // namespace quarn::internal::test
