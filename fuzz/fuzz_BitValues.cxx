// Fuzz target: the value decoders over raw bits, as entity readers call them.
//
// Input: a control byte, then the bits. Control bits 0-2 pick what is read until the bits run out:
// 0 Booleans and Characters, 1 UnsignedIntegers, 2 Integers, 3 Doubles, 4 Strings, 5 fixed-width
// numbers (width from bits 3-7, 1 to 32, signed when odd and above 1), 6 floats, 7 a mix that the data itself
// picks, three bits a value. The run decoders (ReadUnsignedRun, ReadDoubleRun) read the same bits as
// the one-value decoder on a copy of the view: a value or a bit count that differs between them
// aborts. Only the parser's error is an orderly end (fuzz_Refusal.hxx).

#include "fuzz_Refusal.hxx"

#include <PRCRM_AtomicDecompressor.hxx>
#include <PRCRM_BitView.hxx>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

using namespace quarn;
using namespace quarn::internal;

namespace {

[[noreturn]] void Disagree(const char* what, std::uint64_t bit)
{
  std::fprintf(stderr, "fuzz finding: the run decoder and the one-value decoder disagree on %s at bit %llu\n", what,
               static_cast<unsigned long long>(bit));
  std::fflush(stderr);
  std::abort();
}

// Runs of `count` values through `run`, each checked against `one` on a second view; then one value
// through `one` alone where the run stops (the end of the data, a long value).
template <class T, class Run, class One> void CompareRuns(PRCRM_BitView& view, const char* what, Run run, One one)
{
  PRCRM_BitView single = view;
  T values[64];
  for (;;) {
    const std::uint64_t at = view.BitOffset();
    const std::size_t n = run(view, values, sizeof values / sizeof values[0]);
    for (std::size_t i = 0; i < n; ++i) {
      T value{};
      one(single, value);
      if (std::memcmp(&value, &values[i], sizeof value) != 0) {
        Disagree(what, at);
      }
    }
    if (single.BitOffset() != view.BitOffset()) {
      Disagree(what, at);
    }
    if (n == 0) {
      T value{};
      one(view, value); // throws at the end of the data
      single = view;
    }
  }
}

void ReadMix(PRCRM_BitView& view)
{
  for (;;) {
    switch (view.ReadBits(3)) {
    case 0: {
      bool b = false;
      PRCRM_AtomicDecompressor::ReadValue(view, b);
      break;
    }
    case 1: {
      unsigned char c = 0;
      PRCRM_AtomicDecompressor::ReadValue(view, c);
      break;
    }
    case 2: {
      std::uint32_t u = 0;
      PRCRM_AtomicDecompressor::ReadValue(view, u);
      break;
    }
    case 3: {
      std::int32_t i = 0;
      PRCRM_AtomicDecompressor::ReadValue(view, i);
      break;
    }
    case 4: {
      double d = 0;
      PRCRM_AtomicDecompressor::ReadValue(view, d);
      break;
    }
    case 5: {
      Base_String s;
      PRCRM_AtomicDecompressor::ReadValue(view, s);
      break;
    }
    case 6: {
      std::uint32_t u = 0;
      PRCRM_AtomicDecompressor::Read(view, u, static_cast<int>(view.ReadBits(5)) + 1);
      break;
    }
    default: {
      float f = 0;
      PRCRM_AtomicDecompressor::ReadValue(view, f);
      break;
    }
    }
  }
}

} // namespace

extern "C" int QuarnFuzzBitValuesOneInput(const std::uint8_t* data, std::size_t size)
{
  if (size < 1) {
    return 0;
  }
  const std::uint8_t control = data[0];
  constexpr std::size_t PaddingBytes = 4;
  std::vector<std::uint8_t> bytes(data + 1, data + size);
  bytes.insert(bytes.end(), PaddingBytes, 0);
  PRCRM_BitView view(Base_ByteView(bytes.data(), bytes.size()), false, PaddingBytes);
  quarn::fuzz::RunStep("bit values", [&] {
    switch (control & 7) {
    case 0:
      for (;;) {
        bool b = false;
        unsigned char c = 0;
        PRCRM_AtomicDecompressor::ReadValue(view, b);
        PRCRM_AtomicDecompressor::ReadValue(view, c);
      }
    case 1:
      CompareRuns<std::uint32_t>(
          view, "UnsignedIntegers",
          [](PRCRM_BitView& v, std::uint32_t* out, std::size_t n) { return v.ReadUnsignedRun(out, n); },
          [](PRCRM_BitView& v, std::uint32_t& out) { PRCRM_AtomicDecompressor::ReadValue(v, out); });
      break;
    case 2:
      for (;;) {
        std::int32_t i = 0;
        PRCRM_AtomicDecompressor::ReadValue(view, i);
      }
    case 3:
      CompareRuns<double>(
          view, "Doubles",
          [](PRCRM_BitView& v, double* out, std::size_t n) {
            return PRCRM_AtomicDecompressor::ReadDoubleRun(v, out, n);
          },
          [](PRCRM_BitView& v, double& out) { PRCRM_AtomicDecompressor::ReadValue(v, out); });
      break;
    case 4:
      for (;;) {
        Base_String s;
        PRCRM_AtomicDecompressor::ReadValue(view, s);
      }
    case 5: {
      const int width = (control >> 3) + 1;
      for (;;) {
        if (width % 2 == 1 && width > 1) {
          std::int32_t i = 0;
          PRCRM_AtomicDecompressor::Read(view, i, width);
        } else {
          std::uint32_t u = 0;
          PRCRM_AtomicDecompressor::Read(view, u, width);
        }
      }
    }
    case 6:
      for (;;) {
        float f = 0;
        PRCRM_AtomicDecompressor::ReadValue(view, f);
      }
    default:
      ReadMix(view);
    }
  });
  return 0;
}

#ifndef QUARN_FUZZ_REPLAY
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  return QuarnFuzzBitValuesOneInput(data, size);
}
#endif
