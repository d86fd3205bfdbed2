/*
 * Checks the host heap functions, the helpers and containers built on them, reference-counted
 * objects and the process-wide memory budget. Failures are provoked in two ways: AllocationFailure
 * lets a given number of allocations succeed and then fails the rest, and Base_MemoryBudget::Scope
 * limits how many bytes may be in use. Both act for the lifetime of an object, so the nested
 * blocks in the tests decide when normal allocation returns. The budget tests measure against the
 * use found at their start, since the process already holds memory by then.
 */
#include <Base_HandledObject.hxx>
#include <Base_Memory.hxx>
#include <Base_UTF16String.hxx>

#include <QuarnTest_Helpers.hxx>

#include <boost/intrusive_ptr.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <new>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace quarn::internal::test {
namespace {

TEST(Memory, FailureHookCountsSuccessesThenFailsUntilReset)
{
  {
    // Two allocations pass, then even a single byte is refused; freeing still works while the hook
    // is on.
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
  // A mapping's header line starts with a hexadecimal range such as 1000-3000, and its field lines
  // follow. The dash check keeps field names that happen to begin with hex digits from passing as
  // a range. The last header read therefore decides whether a field belongs to the address. The
  // result is empty if the file cannot be read or the field is not found.
  std::ifstream smaps("/proc/self/smaps");
  const auto at = reinterpret_cast<std::uintptr_t>(address);
  bool inside = false;
  for (std::string line; std::getline(smaps, line);) {
    std::uintptr_t begin = 0;
    std::uintptr_t end = 0;
    char dash = 0;
    std::istringstream range(line);
    if (range >> std::hex >> begin >> dash >> end && dash == '-') {
      // The end of a range is exclusive: with 1000-3000, address 3000 belongs to the next mapping.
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
  // The extra 123 bytes make the size no multiple of a huge page, so the alignment checked below
  // cannot come from a rounded request.
  void* large = quarn_malloc(3 * HugePage + 123);
  ASSERT_NE(small, nullptr);
  ASSERT_NE(large, nullptr);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(large) % HugePage, 0u);
  // Writes to every byte asked for, so a block that came out too short after alignment would show
  // up here.
  std::memset(large, 0x5A, 3 * HugePage + 123);
  std::ifstream mode("/sys/kernel/mm/transparent_hugepage/enabled");
  std::string modes((std::istreambuf_iterator<char>(mode)), std::istreambuf_iterator<char>());
  // Eligibility is only checked where the kernel offers huge pages: an unreadable mode file or the
  // mode [never] skips it.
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

// An object whose constructor throws never gets its destructor run, so the helper that allocated
// the block has to give it back.
struct Throws {
  Throws() { throw std::runtime_error("constructor"); }
};

TEST(Memory, EveryHelperRaisesBadAllocWhenTheHostHeapIsEmpty)
{
  // With a count of zero the very first allocation fails, so each line below must get its error
  // from its own request.
  AllocationFailure failure(0);
  EXPECT_THROW(Base_AllocateOrThrow(16), std::bad_alloc);
  EXPECT_THROW(Base_New<int>(1), std::bad_alloc);
  EXPECT_THROW(Base_MakeUnique<int>(1), std::bad_alloc);
  EXPECT_THROW(Base_MakeShared<int>(1), std::bad_alloc);
  Base_Vector<int> numbers;
  EXPECT_THROW(numbers.reserve(4), std::bad_alloc);
  // 64 characters do not fit a small-string buffer, which forces a real allocation.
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
  // With a 64-bit size_t, max / 4 is 2^62 - 1 elements; at 8 bytes each the product passes 2^64,
  // so the size has to be checked before it is multiplied.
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
// With two polymorphic bases, the Second part lies at an offset inside the object. The flag is
// held by reference and written in the destructor, so it must outlive the object.
struct Both : First, Second {
  explicit Both(bool& destroyed) : myDestroyed(destroyed) {}
  ~Both() override { myDestroyed = true; }
  bool& myDestroyed;
};

TEST(Memory, DeleteThroughASecondBaseFreesTheWholeObject)
{
  bool destroyed = false;
  Second* base = Base_New<Both>(destroyed);
  // Guards the test itself: if both addresses were equal, freeing the base pointer directly would
  // work too and nothing would be proved.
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
  // The handle adds a reference on construction, so a count of 1 means that a new object starts at
  // 0.
  boost::intrusive_ptr<Counted> first(Base_New<Counted>(alive));
  EXPECT_EQ(first->RefCount(), 1u);
  {
    // The count lives in the object, so a handle of the base type shares it with the first one.
    boost::intrusive_ptr<Base_HandledObject> second = first;
    EXPECT_EQ(first->RefCount(), 2u);
  }
  EXPECT_EQ(alive, 1);
  first.reset();
  EXPECT_EQ(alive, 0);
}

// The budget counts the blocks of the process, refuses the one that would pass the smallest limit of
// the live scopes, and says so; the limit goes with its scope.
TEST(MemoryBudget, ScopesRefuseWhatWouldPassTheirLimitAndSaySo)
{
  EXPECT_EQ(Base_MemoryBudget::Limit(), Base_MemoryBudget::Unlimited);
  // The later figures are all relative to this one, and the exact comparisons need every block of
  // the test to be freed again.
  const std::uint64_t before = Base_MemoryBudget::Used();
  void* block = quarn_malloc(100000);
  EXPECT_GE(Base_MemoryBudget::Used(), before + 100000);
  quarn_free(block);
  EXPECT_EQ(Base_MemoryBudget::Used(), before);
  // A large block counts what was asked, not the slack its huge-page alignment was cut from.
  void* large = quarn_malloc(3 << 20);
  EXPECT_EQ(Base_MemoryBudget::Used(), before + (3 << 20));
  quarn_free(large);
  EXPECT_EQ(Base_MemoryBudget::Used(), before);
  {
    const Base_MemoryBudget::Scope outer(before + (8 << 20));
    {
      // The inner limit is smaller and so takes effect: 1 MiB above the starting use, against 8
      // MiB outside.
      const Base_MemoryBudget::Scope inner(before + (1 << 20));
      EXPECT_EQ(Base_MemoryBudget::Limit(), before + (1 << 20));
      EXPECT_LE(Base_MemoryBudget::Available(), std::uint64_t(1) << 20);
      // Takes 512 KiB of the 1 MiB, so the next request for 1 MiB must be refused although it
      // would have fitted the limit alone.
      Base_Vector<char> kept(512 << 10);
      try {
        Base_Vector<char> more(1 << 20);
        FAIL() << "allocated past the limit";
      } catch (const Base_MemoryBudgetExceeded& error) {
        EXPECT_EQ(error.Limit(), before + (1 << 20));
        EXPECT_TRUE(StartsWith(error.what(), "memory budget exceeded: 1.0 MiB more would take this process past its "
                                             "budget of "))
            << error.what();
      }
      EXPECT_THROW(Base_MemoryBudget::Require(1 << 20), Base_MemoryBudgetExceeded);
      // At most 512 KiB is left: 1 MiB is refused above, while 256 KiB passes.
      Base_MemoryBudget::Require(256 << 10);
      // The plain allocation function reports a refusal by returning null, where the containers
      // throw.
      EXPECT_EQ(quarn_malloc(std::size_t(1) << 40), nullptr) << "more than the limit itself";
    }
    EXPECT_EQ(Base_MemoryBudget::Limit(), before + (8 << 20)) << "the outer scope's limit again";
    // 4 MiB would have broken the inner limit but fits the outer one; a further 8 MiB on top does
    // not.
    Base_Vector<char> fits(4 << 20);
    EXPECT_THROW(Base_MemoryBudget::Require(8 << 20), Base_MemoryBudgetExceeded);
  }
  EXPECT_EQ(Base_MemoryBudget::Limit(), Base_MemoryBudget::Unlimited);
  EXPECT_EQ(Base_MemoryBudget::Used(), before);
  // An allocation failure of the system stays a plain std::bad_alloc.
  AllocationFailure failure(0);
  try {
    Base_AllocateOrThrow(64);
    FAIL() << "allocated with the failure hook on";
  } catch (const std::bad_alloc& error) {
    // A null cast shows that a failure from the hook is not reported as a budget refusal.
    EXPECT_EQ(dynamic_cast<const Base_MemoryBudgetExceeded*>(&error), nullptr);
  }
}

TEST(MemoryBudget, DefaultIsFourGiBOrHalfThePhysicalMemory)
{
  const std::uint64_t physical =
      static_cast<std::uint64_t>(sysconf(_SC_PHYS_PAGES)) * static_cast<std::uint64_t>(sysconf(_SC_PAGE_SIZE));
  // The two bounds meet at 8 GiB of memory: a 6 GiB machine gets 3 GiB, a 16 GiB machine gets 4
  // GiB.
  EXPECT_EQ(Base_MemoryBudget::DefaultLimit(), std::min<std::uint64_t>(std::uint64_t(4) << 30, physical / 2));
}

// Threads that allocate at once never take the count past the limit together, and every block freed
// on another thread than the one that made it comes off the count (ThreadSanitizer runs this).
TEST(MemoryBudget, ThreadsAllocatingAtOnceStayUnderTheLimit)
{
  const std::uint64_t before = Base_MemoryBudget::Used();
  constexpr std::uint64_t Limit = 4 << 20;
  std::vector<std::vector<void*>> blocks(8);
  {
    const Base_MemoryBudget::Scope budget(before + Limit);
    std::vector<std::thread> threads;
    for (std::vector<void*>& mine : blocks) {
      // Reserved for the largest possible number of blocks, so push_back never reallocates inside
      // the threads.
      mine.reserve(2000);
      threads.emplace_back([&mine] {
        for (int i = 0; i < 2000; ++i) {
          // The 16000 requests of at least 4096 bytes add up to over 60 MiB against a 4 MiB limit,
          // so refusals are certain. A refused request is skipped and the thread goes on with the
          // next, slightly different size.
          if (void* block = quarn_malloc(4096 + 64 * (i % 7) + i % 13)) {
            mine.push_back(block);
          }
        }
      });
    }
    // The threads are joined inside the scope, so the limit holds for every allocation they make.
    for (std::thread& thread : threads) {
      thread.join();
    }
  }
  // Every block is still held.
  EXPECT_LE(Base_MemoryBudget::Used(), before + Limit);
  // Without this lower bound, a budget that refused everything would pass the test.
  EXPECT_GT(Base_MemoryBudget::Used(), before + Limit / 2) << "the blocks filled the budget";
  std::vector<std::thread> freers;
  for (std::vector<void*>& theirs : blocks) {
    freers.emplace_back([&theirs] {
      for (void* block : theirs) {
        quarn_free(block);
      }
    });
  }
  for (std::thread& thread : freers) {
    thread.join();
  }
  EXPECT_EQ(Base_MemoryBudget::Used(), before);
}

} // namespace
} // namespace quarn::internal::test
