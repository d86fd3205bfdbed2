// Runs the fuzz targets for ctest, with no fuzzing engine: over seed files and mutated copies of them
// (the file and user-path targets over each whole file and a PDF around it, the section, bit-value
// and compressed-array targets over each section the file holds, inflated here as the parser inflates
// it, the compressed B-rep target over each compressed body of its geometry sections), or one target
// over saved findings as they stand.

#include "fuzz_PdfSeeds.hxx"
#include "fuzz_Sections.hxx"

#include <cstdint>
#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
extern "C" int QuarnFuzzSectionOneInput(const std::uint8_t* data, std::size_t size);
extern "C" int QuarnFuzzUserPathOneInput(const std::uint8_t* data, std::size_t size);
extern "C" int QuarnFuzzWritersOneInput(const std::uint8_t* data, std::size_t size);
extern "C" int QuarnFuzzBitValuesOneInput(const std::uint8_t* data, std::size_t size);
extern "C" int QuarnFuzzCompressedArraysOneInput(const std::uint8_t* data, std::size_t size);
extern "C" int QuarnFuzzCompressedBrepOneInput(const std::uint8_t* data, std::size_t size);
extern "C" int QuarnFuzzPdfOneInput(const std::uint8_t* data, std::size_t size);
std::vector<std::vector<std::uint8_t>> QuarnFuzzBrepSeeds(const std::vector<std::uint8_t>& section);

namespace {

using Bytes = std::vector<std::uint8_t>;

// The section target's inputs for every section of the file: the control byte (slot, schema for
// globals sections, versions 8137; bit 5 for a geometry section) and the inflated bytes.
std::vector<Bytes> SectionInputs(const Bytes& file)
{
  std::vector<Bytes> inputs;
  for (const quarn::fuzz::InflatedSection& section : quarn::fuzz::InflatedSections(file)) {
    Bytes& input = inputs.emplace_back();
    input.push_back(static_cast<std::uint8_t>(section.kind == 3 ? 0x20 : section.kind | (section.kind == 0 ? 4 : 0)));
    input.insert(input.end(), section.bytes.begin(), section.bytes.end());
  }
  return inputs;
}

// The input, then `rounds` copies with a few flipped bits, every third one also cut at a random
// length; `keep` leading bytes are never changed.
void Replay(int (*target)(const std::uint8_t*, std::size_t), const Bytes& input, std::size_t keep, int rounds,
            std::mt19937& random)
{
  target(input.data(), input.size());
  if (input.size() <= keep) {
    return;
  }
  for (int round = 0; round < rounds; ++round) {
    Bytes mutated = input;
    const int flips = 1 + static_cast<int>(random() % 4);
    for (int f = 0; f < flips; ++f) {
      mutated[keep + random() % (mutated.size() - keep)] ^= static_cast<std::uint8_t>(1u << (random() % 8));
    }
    if (round % 3 == 0) {
      mutated.resize(keep + random() % (mutated.size() - keep));
    }
    target(mutated.data(), mutated.size());
  }
}

bool ReadAll(const char* path, Bytes& bytes)
{
  std::ifstream in(path, std::ios::binary);
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return static_cast<bool>(in) || in.eof();
}

struct Target {
  const char* name;
  int (*run)(const std::uint8_t*, std::size_t);
};
const Target Targets[] = {
    {"parser", LLVMFuzzerTestOneInput},        {"section", QuarnFuzzSectionOneInput},
    {"userpath", QuarnFuzzUserPathOneInput},   {"writers", QuarnFuzzWritersOneInput},
    {"bits", QuarnFuzzBitValuesOneInput},      {"arrays", QuarnFuzzCompressedArraysOneInput},
    {"brep", QuarnFuzzCompressedBrepOneInput}, {"pdf", QuarnFuzzPdfOneInput},
};

// The compressed B-rep target's inputs: every compressed body of the file's geometry sections.
std::vector<Bytes> BrepInputs(const Bytes& file)
{
  std::vector<Bytes> inputs;
  for (const quarn::fuzz::InflatedSection& section : quarn::fuzz::InflatedSections(file)) {
    if (section.kind == 3) {
      for (Bytes& body : QuarnFuzzBrepSeeds(section.bytes)) {
        inputs.push_back(std::move(body));
      }
    }
  }
  return inputs;
}

int Usage()
{
  std::fprintf(stderr, "usage: QuarnFuzzReplay seeds FILE...          every target over the files, their sections\n"
                       "                                              and mutated copies of both\n"
                       "       QuarnFuzzReplay TARGET FILE...         one target over each file as it stands\n"
                       "                                              (TARGET: parser, section, userpath,\n"
                       "                                              writers, bits, arrays, brep, pdf)\n"
                       "       QuarnFuzzReplay sections DIR FILE...   writes the section target's inputs of the\n"
                       "                                              files into DIR, as seeds\n"
                       "       QuarnFuzzReplay brep-seeds DIR FILE... the compressed B-rep target's inputs\n"
                       "       QuarnFuzzReplay pdf-seeds DIR FILE...  a PDF around each file\n");
  return 2;
}

// Seeds: small files (the fixtures) are mutated at length; the larger files of the corpus get a few
// rounds, so that the replay stays quick under the sanitizers (the fuzzer and the mutation test take
// the corpus further).
int ReplaySeeds(int argc, char** argv)
{
  std::mt19937 random(12345);
  for (int i = 2; i < argc; ++i) {
    Bytes file;
    if (!ReadAll(argv[i], file) || file.empty()) {
      std::fprintf(stderr, "cannot read %s\n", argv[i]);
      return 1;
    }
    const bool small = file.size() <= 16 * 1024;
    Replay(LLVMFuzzerTestOneInput, file, 0, small ? 200 : 2, random);
    Replay(QuarnFuzzUserPathOneInput, file, 0, small ? 20 : 0, random);
    Replay(QuarnFuzzWritersOneInput, file, 0, small ? 20 : 0, random);
    const std::vector<Bytes> sections = SectionInputs(file);
    if (sections.empty()) {
      std::fprintf(stderr, "no sections in %s\n", argv[i]);
      return 1;
    }
    for (const Bytes& section : sections) {
      Replay(QuarnFuzzSectionOneInput, section, 1, small ? 200 : 2, random);
      // The same bits through each value decoder and each compressed-array decoder.
      Bytes bits = section;
      for (int control = 0; control < 8; ++control) {
        bits[0] = static_cast<std::uint8_t>(control | (random() & 0xF8));
        Replay(QuarnFuzzBitValuesOneInput, bits, 1, small ? 4 : 0, random);
        Replay(QuarnFuzzCompressedArraysOneInput, bits, 1, small ? 4 : 0, random);
      }
    }
    const std::vector<Bytes> bodies = BrepInputs(file);
    for (const Bytes& body : bodies) {
      Replay(QuarnFuzzCompressedBrepOneInput, body, 1, small ? 20 : 0, random);
    }
    Replay(QuarnFuzzPdfOneInput, quarn::fuzz::PdfAround(file), 0, small ? 10 : 0, random);
    std::printf("replayed %s, its %zu sections and %zu compressed bodies\n", argv[i], sections.size(), bodies.size());
  }
  return 0;
}

// Writes the inputs that `make` gives for each file into DIR, as seeds.
int WriteSeeds(int argc, char** argv, std::vector<Bytes> (*make)(const Bytes&))
{
  if (argc < 4) {
    return Usage();
  }
  const std::string dir = argv[2];
  std::size_t written = 0;
  for (int i = 3; i < argc; ++i) {
    Bytes file;
    if (!ReadAll(argv[i], file)) {
      std::fprintf(stderr, "cannot read %s\n", argv[i]);
      return 1;
    }
    std::string base = argv[i];
    base = base.substr(base.find_last_of('/') + 1);
    const std::vector<Bytes> sections = make(file);
    for (std::size_t k = 0; k < sections.size(); ++k) {
      std::ofstream out(dir + "/" + base + "." + std::to_string(k), std::ios::binary);
      out.write(reinterpret_cast<const char*>(sections[k].data()), static_cast<std::streamsize>(sections[k].size()));
      written += out ? 1 : 0;
    }
  }
  std::printf("%zu inputs written to %s\n", written, dir.c_str());
  return 0;
}

} // namespace

int main(int argc, char** argv)
{
  if (argc < 3) {
    return Usage();
  }
  const std::string mode = argv[1];
  if (mode == "seeds") {
    return ReplaySeeds(argc, argv);
  }
  if (mode == "sections") {
    return WriteSeeds(argc, argv, SectionInputs);
  }
  if (mode == "brep-seeds") {
    return WriteSeeds(argc, argv, BrepInputs);
  }
  if (mode == "pdf-seeds") {
    return WriteSeeds(argc, argv, [](const Bytes& file) { return std::vector<Bytes>{quarn::fuzz::PdfAround(file)}; });
  }
  for (const Target& target : Targets) {
    if (mode != target.name) {
      continue;
    }
    for (int i = 2; i < argc; ++i) {
      Bytes input;
      if (!ReadAll(argv[i], input)) {
        std::fprintf(stderr, "cannot read %s\n", argv[i]);
        return 1;
      }
      target.run(input.data(), input.size());
      std::printf("%s: %s ended in order\n", target.name, argv[i]);
    }
    return 0;
  }
  return Usage();
}
