/*
 * Checks the allocation helpers, mostly by making quarn_malloc fail on demand and looking at the
 * exception that comes out. AllocationFailure acts by scope: it lets a given number of calls
 * succeed, fails the later ones, and its end restores normal allocation. The other tests cover
 * deletion through a base class and the reference count of handled objects.
 */
#include <Base_HandledObject.hxx>
#include <Base_Memory.hxx>
#include <Base_UTF16String.hxx>

#include <QuarnTest_Helpers.hxx>

#include <boost/intrusive_ptr.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <new>
#include <stdexcept>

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
  // Long enough to need the heap; a text kept in a small-string buffer would allocate nothing and
  // so throw nothing.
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
  // A quarter of the largest size_t, times 8 bytes, is about twice what size_t can hold, so the
  // byte count must be checked before it is multiplied.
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
  // Guards the test itself: if both addresses were equal, the deletion below would prove nothing.
  ASSERT_NE(static_cast<void*>(base), static_cast<void*>(static_cast<Both*>(base)));
  Base_Delete(base); // frees the start of the block, not the Second subobject
  EXPECT_TRUE(destroyed);
  // Deleting null is allowed and does nothing.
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
  // intrusive_ptr adds a reference of its own, so a count of 1 means that a new object starts at
  // zero.
  boost::intrusive_ptr<Counted> first(Base_New<Counted>(alive));
  EXPECT_EQ(first->RefCount(), 1u);
  {
    // The count lives in the object, so a handle to the base type shares it.
    boost::intrusive_ptr<Base_HandledObject> second = first;
    EXPECT_EQ(first->RefCount(), 2u);
  }
  EXPECT_EQ(alive, 1);
  first.reset();
  EXPECT_EQ(alive, 0);
}

} // namespace
} // namespace quarn::internal::test
