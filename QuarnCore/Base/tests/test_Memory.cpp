#include <Base_HandledObject.hxx>
#include <Base_Memory.hxx>
#include <Base_UTF16String.hxx>

#include <QuarnTest_Helpers.hxx>

#include <boost/intrusive_ptr.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <new>
#include <sstream>
#include <stdexcept>
#include <string>

namespace quarn::internal::test {
namespace {

TEST(Memory, FailureHookCountsSuccessesThenFailsUntilReset)
{
  {
    AllocationFailure failure(2);
    void* a = quarn_malloc(8);
    void* b = quarn_malloc(8);
    EXPECT_NE(a, nullptr);
    EXPECT_NE(b, nullptr);
    EXPECT_EQ(quarn_malloc(8), nullptr);
    EXPECT_EQ(quarn_malloc(1), nullptr);
    quarn_free(a);
    quarn_free(b);
  }
  void* c = quarn_malloc(0);
  EXPECT_NE(c, nullptr) << "a reset hook and a zero size still give memory";
  quarn_free(c);
}

// The huge-page advice shows in the kernel's view of the block's mapping.
std::string SmapsFieldOf(const void* address, const std::string& field)
{
  std::ifstream smaps("/proc/self/smaps");
  const auto at = reinterpret_cast<std::uintptr_t>(address);
  bool inside = false;
  for (std::string line; std::getline(smaps, line);) {
    std::uintptr_t begin = 0;
    std::uintptr_t end = 0;
    char dash = 0;
    std::istringstream range(line);
    if (range >> std::hex >> begin >> dash >> end && dash == '-') {
      inside = begin <= at && at < end;
    } else if (inside && line.rfind(field + ":", 0) == 0) {
      return line.substr(field.size() + 1);
    }
  }
  return "";
}

TEST(Memory, LargeBlocksStartOnAHugePageAndAskForHugePages)
{
  constexpr std::size_t HugePage = std::size_t(2) << 20;
  void* small = quarn_malloc(HugePage - 1);
  void* large = quarn_malloc(3 * HugePage + 123);
  ASSERT_NE(small, nullptr);
  ASSERT_NE(large, nullptr);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(large) % HugePage, 0u);
  std::memset(large, 0x5A, 3 * HugePage + 123);
  std::ifstream mode("/sys/kernel/mm/transparent_hugepage/enabled");
  std::string modes((std::istreambuf_iterator<char>(mode)), std::istreambuf_iterator<char>());
  if (!modes.empty() && modes.find("[never]") == std::string::npos) {
    EXPECT_NE(SmapsFieldOf(large, "THPeligible").find('1'), std::string::npos);
  }
  quarn_free(small);
  quarn_free(large);
  {
    AllocationFailure failure(0);
    EXPECT_EQ(quarn_malloc(4 * HugePage), nullptr) << "the failure hook covers large blocks too";
  }
}

struct Throws {
  Throws() { throw std::runtime_error("constructor"); }
};

TEST(Memory, EveryHelperRaisesBadAllocWhenTheHostHeapIsEmpty)
{
  AllocationFailure failure(0);
  EXPECT_THROW(Base_AllocateOrThrow(16), std::bad_alloc);
  EXPECT_THROW(Base_New<int>(1), std::bad_alloc);
  EXPECT_THROW(Base_MakeUnique<int>(1), std::bad_alloc);
  EXPECT_THROW(Base_MakeShared<int>(1), std::bad_alloc);
  Base_Vector<int> numbers;
  EXPECT_THROW(numbers.reserve(4), std::bad_alloc);
  EXPECT_THROW(Base_String(64, 'x'), std::bad_alloc);
  EXPECT_THROW(Base_UTF16String("a text longer than any small-string buffer"), std::bad_alloc);
}

TEST(Memory, ConstructorFailureFreesTheMemoryAndPassesTheError)
{
  // The leak checker of the sanitizer build sees a lost block here.
  EXPECT_THROW(Base_New<Throws>(), std::runtime_error);
}

TEST(Memory, AllocatorRefusesSizesThatOverflow)
{
  Base_Allocator<std::uint64_t> allocator;
  EXPECT_THROW(allocator.allocate(std::numeric_limits<std::size_t>::max() / 4), std::bad_alloc);
}

struct First {
  virtual ~First() = default;
  int first = 1;
};
struct Second {
  virtual ~Second() = default;
  int second = 2;
};
struct Both : First, Second {
  explicit Both(bool& destroyed) : myDestroyed(destroyed) {}
  ~Both() override { myDestroyed = true; }
  bool& myDestroyed;
};

TEST(Memory, DeleteThroughASecondBaseFreesTheWholeObject)
{
  bool destroyed = false;
  Second* base = Base_New<Both>(destroyed);
  ASSERT_NE(static_cast<void*>(base), static_cast<void*>(static_cast<Both*>(base)));
  Base_Delete(base); // frees the start of the block, not the Second subobject
  EXPECT_TRUE(destroyed);
  Base_Delete(static_cast<Second*>(nullptr));
}

class Counted : public Base_HandledObject
{
public:
  explicit Counted(int& alive) : myAlive(alive) { ++myAlive; }
  ~Counted() override { --myAlive; }

private:
  int& myAlive;
};

TEST(Memory, HandledObjectGoesWithItsLastHandle)
{
  int alive = 0;
  boost::intrusive_ptr<Counted> first(Base_New<Counted>(alive));
  EXPECT_EQ(first->RefCount(), 1u);
  {
    boost::intrusive_ptr<Base_HandledObject> second = first;
    EXPECT_EQ(first->RefCount(), 2u);
  }
  EXPECT_EQ(alive, 1);
  first.reset();
  EXPECT_EQ(alive, 0);
}

} // namespace
} // namespace quarn::internal::test
