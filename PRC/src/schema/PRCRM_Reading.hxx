#pragma once
// The reading conventions every entity reader uses: values, embedded, typed, arrays, dropped entities.

#include <Base_Memory.hxx>
#include <PRCRM_AtomicDecompressor.hxx>
#include <PRCRM_BitView.hxx>
#include <PRCRM_ParserContext.hxx>
#include <PRCSchema_BaseEntity.hxx>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace quarn::internal {

// Deeper nesting of entity reads ends the read: no real file comes near it, and it keeps a hostile
// chain of nested entities from exhausting the stack.
constexpr std::uint32_t PRCRM_MaxNestingDepth = 200;

inline bool PRCRM_ReadBoolean(PRCRM_BitView& view)
{
  return view.ReadBits(1) != 0;
}
inline std::uint8_t PRCRM_ReadCharacter(PRCRM_BitView& view)
{
  return static_cast<std::uint8_t>(view.ReadBits(8));
}
inline std::uint32_t PRCRM_ReadUnsigned(PRCRM_BitView& view)
{
  std::uint32_t value = 0;
  PRCRM_AtomicDecompressor::ReadValue(view, value);
  return value;
}
inline std::int32_t PRCRM_ReadInteger(PRCRM_BitView& view)
{
  std::int32_t value = 0;
  PRCRM_AtomicDecompressor::ReadValue(view, value);
  return value;
}
inline double PRCRM_ReadDouble(PRCRM_BitView& view)
{
  double value = 0;
  PRCRM_AtomicDecompressor::ReadValue(view, value);
  return value;
}
inline void PRCRM_ReadString(PRCRM_BitView& view, Base_String& value)
{
  PRCRM_AtomicDecompressor::ReadValue(view, value);
}

// An UnsignedInteger count, refused unless `count` elements of at least `minBitsEach` bits can follow.
inline std::uint32_t PRCRM_ReadCount(PRCRM_BitView& view, std::uint64_t minBitsEach = 1)
{
  const std::uint32_t count = PRCRM_ReadUnsigned(view);
  view.CheckCount(count, minBitsEach);
  return count;
}

// The reading contract: find the code's driver ("Failed to read the entity" when there is none),
// create a fresh entity and paste it from the view.
PRCSchema_Handle PRCRM_ReadEntity(PRCRM_BitView& view, std::uint32_t code, PRCRM_ParserContext& context);

// Typed entity: an UnsignedInteger type code, then the entity.
inline PRCSchema_Handle PRCRM_ReadTyped(PRCRM_BitView& view, PRCRM_ParserContext& context)
{
  const std::uint32_t code = PRCRM_ReadUnsigned(view);
  return PRCRM_ReadEntity(view, code, context);
}

// Embedded entity of class T: no type code in the stream.
template <class T> PRCSchema_Handle PRCRM_ReadEmbedded(PRCRM_BitView& view, PRCRM_ParserContext& context)
{
  return PRCRM_ReadEntity(view, T::TypeCode, context);
}

// Dropped entities: read through their drivers and released at once.
template <class T> void PRCRM_DropEmbedded(PRCRM_BitView& view, PRCRM_ParserContext& context)
{
  PRCRM_ReadEntity(view, T::TypeCode, context);
}
inline void PRCRM_DropTyped(PRCRM_BitView& view, PRCRM_ParserContext& context)
{
  PRCRM_ReadTyped(view, context);
}

// Arrays: an UnsignedInteger count, then the items, appended after what the list holds. The count
// is refused unless that many items of at least `minBitsEach` bits can follow.
void PRCRM_ReadEmbeddedArray(PRCRM_BitView& view, std::uint32_t code, PRCRM_ParserContext& context,
                             PRCSchema_HandleList& list, std::uint64_t minBitsEach = 1);
template <class T>
void PRCRM_ReadEmbeddedArray(PRCRM_BitView& view, PRCRM_ParserContext& context, PRCSchema_HandleList& list,
                             std::uint64_t minBitsEach = 1)
{
  PRCRM_ReadEmbeddedArray(view, T::TypeCode, context, list, minBitsEach);
}
void PRCRM_ReadTypedArray(PRCRM_BitView& view, PRCRM_ParserContext& context, PRCSchema_HandleList& list);

// Number arrays: a count, then the values; the vector is resized to the count.
template <class T, class Alloc> void PRCRM_ReadValueArray(PRCRM_BitView& view, std::vector<T, Alloc>& values)
{
  constexpr std::uint64_t minBits =
      std::is_same_v<T, double> ? 2 : (sizeof(T) == 1 && !std::is_same_v<T, bool> ? 8 : 1);
  const std::uint32_t count = PRCRM_ReadCount(view, minBits);
  if constexpr (std::is_same_v<T, bool> || sizeof(T) == 1) {
    values.resize(count);
    for (std::uint32_t i = 0; i < count; ++i) {
      if constexpr (std::is_same_v<T, bool>) {
        values[i] = PRCRM_ReadBoolean(view);
      } else {
        values[i] = static_cast<T>(PRCRM_ReadCharacter(view));
      }
    }
  } else {
    values.clear();
    if (values.capacity() < count) {
      values.reserve(count); // a large block asks the host for huge pages itself (quarn_malloc)
    }
    // Decoded through a block on the stack and appended: the storage is written once, not cleared
    // first.
    constexpr std::uint32_t BlockValues = 256;
    T block[BlockValues];
    std::uint32_t decoded = 0; // in the current block
    try {
      for (std::uint32_t done = 0; done < count; done += BlockValues) {
        const std::uint32_t n = std::min(count - done, BlockValues);
        for (decoded = 0; decoded < n;) {
          // Run decoders take what they can; the general decoder the rest, with its checks.
          if constexpr (std::is_same_v<T, std::uint32_t>) {
            decoded += static_cast<std::uint32_t>(view.ReadUnsignedRun(block + decoded, n - decoded));
          } else if constexpr (std::is_same_v<T, double>) {
            decoded +=
                static_cast<std::uint32_t>(PRCRM_AtomicDecompressor::ReadDoubleRun(view, block + decoded, n - decoded));
          }
          if (decoded == n) {
            break;
          }
          PRCRM_AtomicDecompressor::ReadValue(view, block[decoded]);
          ++decoded;
        }
        values.insert(values.end(), block, block + n);
        decoded = 0;
      }
    } catch (...) {
      // As a reading that fails part-way always left it: the values before the failure, then zeros.
      values.insert(values.end(), block, block + decoded);
      values.resize(count);
      throw;
    }
  }
}

} // namespace quarn::internal

namespace quarn::internal {

// A name: a Boolean "same as the current name"; when false, a String that becomes the current name.
inline void PRCRM_ReadName(PRCRM_BitView& view, PRCRM_ParserContext& context, Base_String& name)
{
  if (PRCRM_ReadBoolean(view)) {
    name = context.current_name;
  } else {
    PRCRM_ReadString(view, name);
    context.current_name = name;
  }
}

} // namespace quarn::internal
