#pragma once
// Drives a product structure converter over the product occurrences reached from a root occurrence,
// through prototypes and external data too.
// Every occurrence and part definition is converted once, however many parents it has: later visits
// reuse the element made the first time and visit nothing below it, which also ends cycles.

#include <Base_Memory.hxx>
#include <ModelData_ElementTarget.hxx>
#include <PRCBase_VoidEntityVisitor.hxx>

#include <NCollection_IncAllocator.hxx>
#include <NCollection_StdAllocator.hxx>

#include <cstdint>
#include <functional>
#include <unordered_map>

namespace quarn::internal {

class PRCModelG_ProductStructureConverter;

class PRCModelG_ProductStructureVisitorWithConverter : public PRCBase_VoidEntityVisitor<1>
{
public:
  // Occurrences nested deeper than this end the transfer with PRCBase_Exception: no real assembly comes
  // near it, and the walk recurses once per level.
  static constexpr std::size_t MaxOccurrenceDepth = 512;

  explicit PRCModelG_ProductStructureVisitorWithConverter(PRCModelG_ProductStructureConverter& converter);
  ~PRCModelG_ProductStructureVisitorWithConverter() override;

  using PRCBase_VoidEntityVisitor<1>::VisitEnter;
  using PRCBase_VoidEntityVisitor<1>::VisitLeave;

  // On the first visit, walks what the occurrence shows (its part and sons, or those its prototypes and
  // external data give it: PRCModelG_ResolveOccurrence) itself; always false, so that Accept visits
  // nothing more. Hidden occurrences are left out when the converter skips them.
  QUARN_EXPORT bool VisitEnter(const PRCSchema_ASM_ProductOccurrence& occurrence) override;
  // Always false: the converter walks the definition's items itself.
  QUARN_EXPORT bool VisitEnter(const PRCSchema_ASM_PartDefinition& partDefinition) override;
  QUARN_EXPORT void VisitLeave(const PRCSchema_ASM_ProductOccurrence& occurrence) override;

  // Entities converted so far (occurrences and part definitions).
  std::size_t NumberOfConvertedEntities() const { return converted_elements.size(); }

private:
  // Addresses are multiples of 8 at least: folding the low bits in spreads them over the buckets.
  struct EntityHash {
    std::size_t operator()(const PRCSchema_BaseEntity* entity) const noexcept
    {
      const auto a = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(entity));
      return static_cast<std::size_t>(a + (a >> 3));
    }
  };
  using Entry = std::pair<const PRCSchema_BaseEntity* const, Handle(ModelData_ElementTarget)>;
  // Nodes come from an incremental allocator and are released all at once with the map.
  using ElementMap = std::unordered_map<const PRCSchema_BaseEntity*, Handle(ModelData_ElementTarget), EntityHash,
                                        std::equal_to<const PRCSchema_BaseEntity*>, NCollection_StdAllocator<Entry>>;

  ElementMap converted_elements;
  PRCModelG_ProductStructureConverter* myConverter;
  struct OpenOccurrence {
    bool entered; // false: left out as hidden
  };
  // The occurrences being visited, innermost last.
  Base_Vector<OpenOccurrence> myOpen;
};

} // namespace quarn::internal
