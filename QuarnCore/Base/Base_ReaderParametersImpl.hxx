#pragma once
// The settings every reader shares: the implementation object behind Base_ReaderParameters.
// Readers derive from it to tell their parameters apart; the settings themselves live here and are
// saved with Boost.Serialization.

#include <Base_Macros.hxx>
#include <Base_Memory.hxx>
#include <Base_UTF16String.hxx>

#include <boost/archive/archive_exception.hpp>
#include <boost/serialization/access.hpp>
#include <boost/serialization/version.hpp>

#include <cstddef>
#include <cstdint>
#include <utility>

namespace quarn {

class QUARN_EXPORT Base_ReaderParametersImpl
{
public:
  using Setting = std::pair<Base_UTF16String, Base_UTF16String>;

  Base_ReaderParametersImpl() noexcept;
  Base_ReaderParametersImpl(const Base_ReaderParametersImpl&) = default;
  Base_ReaderParametersImpl& operator=(const Base_ReaderParametersImpl&) = default;
  virtual ~Base_ReaderParametersImpl();

  // Archives that load through a pointer make the object with new: that keeps it on the host heap
  // too, so that Base_Delete releases every such object alike.
  static void* operator new(std::size_t size);
  static void operator delete(void* pointer) noexcept;

  // While one lives on a thread, it keeps the last object that operator new made there. An archive
  // that loads through a pointer makes the object, then loads its fields, and hands it over only when
  // all are there: a load that throws in between leaves the object to whoever holds the scope.
  class QUARN_EXPORT LoadScope
  {
  public:
    LoadScope() noexcept;
    ~LoadScope();
    LoadScope(const LoadScope&) = delete;
    LoadScope& operator=(const LoadScope&) = delete;

    // Frees the object made under this scope and not handed over: call when the load threw, never
    // after the archive gave the object out.
    void FreeUnclaimed() noexcept;

  private:
    friend class Base_ReaderParametersImpl;
    LoadScope* myOuter;
    void* myMade = nullptr;
    bool myConstructed = false;
  };

  // Factor that converts the file's lengths into the host model's on transfer (1: keep the file's
  // unit). Finite and positive; anything else raises std::invalid_argument.
  double UnitScale() const noexcept { return myUnitScale; }
  void SetUnitScale(double scale);

  // Whether elements the file marks as hidden are transferred too (default: yes, nothing is lost).
  bool ReadHiddenElements() const noexcept { return myReadHiddenElements; }
  void SetReadHiddenElements(bool read) noexcept { myReadHiddenElements = read; }

  // Threads a read may use at once, the calling thread included (Base_TaskGroup's count): 0 (default)
  // takes every core, 1 reads on the calling thread alone and starts no thread. Above
  // Base_TaskPool::MaxThreads raises std::invalid_argument. The model read is the same for every count.
  unsigned Threads() const noexcept { return myThreads; }
  void SetThreads(unsigned threads);

  // Bytes the process may hold in the host's allocations while a read and its transfer run
  // (Base_MemoryBudget): past it the read ends in order with Base_MemoryBudgetExceeded. Default
  // Base_MemoryBudget::DefaultLimit(); 0 raises std::invalid_argument.
  std::uint64_t MaxMemory() const noexcept { return myMaxMemory; }
  void SetMaxMemory(std::uint64_t bytes);

  // Every setting as name and text, for analytics and diagnostics; readers add their own.
  virtual Base_Vector<Setting> Settings() const;
  // Sets the setting that Settings() names `name` from its text; false, changing nothing, for a name
  // these parameters do not have or a text they refuse. The host's: read_hidden_elements ("true",
  // "false"), threads (a count, 0 for every core), max_memory (bytes, from 1). Readers add their own
  // and pass other names on.
  virtual bool ApplySetting(const Base_UTF16String& name, const Base_UTF16String& value);

  // Equal when of the same class and with the same settings (readers compare their own too).
  virtual bool IsEqual(const Base_ReaderParametersImpl& other) const;
  friend bool operator==(const Base_ReaderParametersImpl& a, const Base_ReaderParametersImpl& b)
  {
    return a.IsEqual(b);
  }
  friend bool operator!=(const Base_ReaderParametersImpl& a, const Base_ReaderParametersImpl& b)
  {
    return !a.IsEqual(b);
  }

  // Class version 2; version-0 archives (saved before the thread count) load with threads at 0,
  // archives before version 2 with the default memory budget. The flag is stored as a byte 0 or 1, the
  // thread count as 32 bits, the budget as 64. Loading refuses values the setters would refuse with
  // boost::archive::archive_exception, and then changes nothing.
  template <class Archive> void serialize(Archive& archive, unsigned int version)
  {
    if constexpr (Archive::is_saving::value) {
      unsigned char hidden = myReadHiddenElements ? 1 : 0;
      std::uint32_t threads = myThreads;
      std::uint64_t maxMemory = myMaxMemory;
      archive& myUnitScale;
      archive& hidden;
      archive& threads;
      archive& maxMemory;
    } else {
      double scale = 0;
      unsigned char hidden = 0;
      std::uint32_t threads = 0;
      std::uint64_t maxMemory = DefaultMaxMemory();
      archive& scale;
      archive& hidden;
      if (version >= 1) {
        archive& threads;
      }
      if (version >= 2) {
        archive& maxMemory;
      }
      if (!IsValidUnitScale(scale) || hidden > 1 || !IsValidThreads(threads) || maxMemory == 0) {
        throw boost::archive::archive_exception(boost::archive::archive_exception::input_stream_error,
                                                "reader parameters hold an invalid value");
      }
      myUnitScale = scale;
      myReadHiddenElements = hidden != 0;
      myThreads = threads;
      myMaxMemory = maxMemory;
    }
  }

private:
  friend class boost::serialization::access;
  static bool IsValidUnitScale(double scale) noexcept;
  static bool IsValidThreads(std::uint32_t threads) noexcept;
  static std::uint64_t DefaultMaxMemory() noexcept;

  double myUnitScale = 1.0;
  bool myReadHiddenElements = true;
  unsigned myThreads = 0;
  std::uint64_t myMaxMemory = DefaultMaxMemory();
};

} // namespace quarn

BOOST_CLASS_VERSION(quarn::Base_ReaderParametersImpl, 2)
