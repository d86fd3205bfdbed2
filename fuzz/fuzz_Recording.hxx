#pragma once
// A driver that copies the bits of every entity of one type code that it reads, for seeding the
// entity-level fuzz targets with the real entities of the corpus.

#include <PRCRM_BaseDriver.hxx>
#include <PRCRM_BitView.hxx>
#include <PRCRM_DriverTable.hxx>
#include <PRCRM_ParserContext.hxx>

#include <cstdint>
#include <utility>
#include <vector>

namespace quarn::fuzz {

class RecordingDriver final : public quarn::internal::PRCRM_BaseDriver
{
public:
  RecordingDriver(quarn::internal::PRCRM_DriverTable::DriverPtr inner, std::vector<std::vector<std::uint8_t>>& seeds)
      : myInner(std::move(inner)), mySeeds(seeds)
  {
  }
  void Paste(quarn::internal::PRCRM_BitView& view, quarn::internal::PRCSchema_Handle& entity,
             quarn::internal::PRCRM_ParserContext& context) const override
  {
    quarn::internal::PRCRM_BitView start = view;
    myInner->Paste(view, entity, context);
    std::uint64_t bits = view.BitOffset() - start.BitOffset();
    std::vector<std::uint8_t>& seed = mySeeds.emplace_back();
    seed.reserve(static_cast<std::size_t>(bits / 8 + 1));
    for (; bits >= 8; bits -= 8) {
      seed.push_back(static_cast<std::uint8_t>(start.ReadBits(8)));
    }
    if (bits > 0) {
      seed.push_back(static_cast<std::uint8_t>(start.ReadBits(static_cast<int>(bits)) << (8 - bits)));
    }
  }
  void Create(quarn::internal::PRCSchema_Handle& entity) const override { myInner->Create(entity); }

private:
  quarn::internal::PRCRM_DriverTable::DriverPtr myInner;
  std::vector<std::vector<std::uint8_t>>& mySeeds;
};

// Puts a recording driver in place of the driver of `code` in the context's table.
inline void Record(quarn::internal::PRCRM_ParserContext& context, std::uint32_t code,
                   std::vector<std::vector<std::uint8_t>>& seeds)
{
  auto inner = context.driver_table.TakeDriver(code);
  if (inner) {
    context.driver_table.InsertDriver(code, Base_MakeUnique<RecordingDriver>(std::move(inner), seeds));
  }
}

} // namespace quarn::fuzz
