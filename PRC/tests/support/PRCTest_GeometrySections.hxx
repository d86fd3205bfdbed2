#pragma once
// The geometry sections of a PRC file found and read on their own, whatever its other sections hold.

#include <PRCSchema_BaseEntity.hxx>

#include <cstdint>
#include <string>
#include <vector>

namespace quarn::internal::test {

struct GeometrySection {
  std::uint32_t file_structure = 0;
  std::vector<std::uint8_t> compressed;
};

// The geometry section of every file structure: the bytes between its fifth and sixth offsets.
std::vector<GeometrySection> GeometrySections(const std::vector<std::uint8_t>& file, std::uint32_t& authoring);

// The section entity read with a fresh context; `bitsLeft` the bits it left; `error` the reading's
// error, if any (the entity is then null).
PRCSchema_Handle ReadGeometrySection(const GeometrySection& section, std::uint32_t authoring, std::uint64_t& bitsLeft,
                                     std::uint64_t& trailing, std::string& error);

} // namespace quarn::internal::test
