#pragma once
// Intrusively reference-counted objects on the host heap, held through boost::intrusive_ptr.

#include "Base_Macros.hxx"
#include "Base_Memory.hxx"

#include <atomic>
#include <cstdint>

namespace quarn {

class Base_NoCopy
{
protected:
  Base_NoCopy() = default;
  ~Base_NoCopy() = default;

public:
  Base_NoCopy(const Base_NoCopy&) = delete;
};

class Base_NoAssignment
{
protected:
  Base_NoAssignment() = default;
  ~Base_NoAssignment() = default;

public:
  Base_NoAssignment& operator=(const Base_NoAssignment&) = delete;
};

// The count starts at 0; the holder whose release finds it at 1 calls Delete. Objects must be made
// with Base_New (quarn_malloc), since Delete frees them with quarn_free.
class QUARN_EXPORT Base_HandledObject : public Base_NoCopy, public Base_NoAssignment
{
public:
  Base_HandledObject() = default;
  virtual ~Base_HandledObject();
  virtual void Delete();

  std::uint32_t RefCount() const noexcept { return myCount.load(std::memory_order_relaxed); }

  friend void intrusive_ptr_add_ref(const Base_HandledObject* object) noexcept
  {
    object->myCount.fetch_add(1, std::memory_order_relaxed);
  }
  friend void intrusive_ptr_release(const Base_HandledObject* object) noexcept
  {
    if (object->myCount.fetch_sub(1, std::memory_order_acq_rel) == 1) {
      const_cast<Base_HandledObject*>(object)->Delete();
    }
  }

private:
  mutable std::atomic<std::uint32_t> myCount{0};
};

} // namespace quarn
