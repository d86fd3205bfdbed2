#pragma once
// Public handle of a reader's parameters. Copies share one implementation object, so a change made
// through any copy (the reader's, the factory's, a binding's) is seen by all of them.

#include "Base_Macros.hxx"
#include "Base_Memory.hxx"

#include <cstdint>
#include <memory>

namespace quarn {

// The settings themselves; a header of the host's own, for readers (Base_ReaderParametersImpl.hxx).
class Base_ReaderParametersImpl;

class QUARN_EXPORT Base_ReaderParameters
{
public:
  Base_ReaderParameters(const Base_ReaderParameters&) = default;
  Base_ReaderParameters& operator=(const Base_ReaderParameters&) = default;
  virtual ~Base_ReaderParameters();

  double UnitScale() const;
  void SetUnitScale(double scale);
  bool ReadHiddenElements() const;
  void SetReadHiddenElements(bool read);
  // 0: every core; 1: the calling thread only (see Base_ReaderParametersImpl).
  unsigned Threads() const;
  void SetThreads(unsigned threads);
  // Bytes the process may hold while a read runs (see Base_ReaderParametersImpl).
  std::uint64_t MaxMemory() const;
  void SetMaxMemory(std::uint64_t bytes);

  // Never null.
  Base_ReaderParametersImpl& Impl() const noexcept { return *myImpl; }
  const std::shared_ptr<Base_ReaderParametersImpl>& SharedImpl() const noexcept { return myImpl; }
  bool SharesImplWith(const Base_ReaderParameters& other) const noexcept { return myImpl == other.myImpl; }

protected:
  // Takes shared ownership of an implementation made on the host heap (Base_New); null raises
  // std::invalid_argument.
  explicit Base_ReaderParameters(Base_UniquePtr<Base_ReaderParametersImpl> impl);
  // Shares `impl` from now on; derived handles check that it is of their class first.
  void ShareImpl(std::shared_ptr<Base_ReaderParametersImpl> impl);

private:
  std::shared_ptr<Base_ReaderParametersImpl> myImpl;
};

// Equal settings (and implementation class), whether shared or not.
QUARN_EXPORT bool operator==(const Base_ReaderParameters& a, const Base_ReaderParameters& b);
inline bool operator!=(const Base_ReaderParameters& a, const Base_ReaderParameters& b)
{
  return !(a == b);
}

} // namespace quarn
