// Writes the files the managed clients read through the reader, and the cases file that lists them:
// one line per file, "1" or "0" (what PRC_Reader::ReadFile must answer), a tab, the path, a tab and
// the reason PRC_Reader::LastError then gives (empty for a file that reads), all UTF-8.
//   QuarnBindingsFiles OUTPUT_DIR [PRC_FILE...]
// The given PRC files are listed with the answer the C++ reader gives for them, so that the managed
// clients show the same answers on the real fixtures as the C++ reader does.

#include <PRCTest_FileBuilder.hxx>
#include <PRC_Reader.hxx>

#include <cstdint>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

void Write(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes)
{
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    throw std::runtime_error("cannot write " + path.string());
  }
}

// The case line of `path`: the C++ reader's answer and reason.
std::string Case(const std::string& path)
{
  quarn::PRC_Reader reader;
  const bool read = reader.ReadFile(quarn::Base_UTF16String(path.c_str()));
  return std::string(read ? "1" : "0") + "\t" + path + "\t" + reader.LastError().ToUTF8() + "\n";
}

} // namespace

int main(int argc, char** argv)
{
  if (argc < 2) {
    std::cerr << "usage: QuarnBindingsFiles OUTPUT_DIR [PRC_FILE...]\n";
    return 2;
  }
  try {
    const std::filesystem::path dir = std::filesystem::u8path(argv[1]);
    std::filesystem::create_directories(dir);

    // Spaces, Latin-1, a character beyond Latin-1 and one beyond the basic plane (a surrogate pair in
    // UTF-16): the name must reach the host's file mapping unchanged from either language.
    const std::string good =
        (dir / std::filesystem::u8path(u8"one structure \u00e9\u00df \u2013 \U0001D538.prc")).u8string();
    Write(std::filesystem::u8path(good), quarn::internal::test::FileBuilder().Add({}).Build());
    if (Case(good)[0] != '1') {
      std::cerr << "QuarnBindingsFiles: the C++ reader refuses the well-formed file " << good << "\n";
      return 1;
    }
    const std::string notPRC = (dir / "not a prc file.prc").u8string();
    Write(notPRC, {'%', 'P', 'D', 'F', '-', '1', '.', '7', '\n'});
    const std::string missing = (dir / "missing.prc").u8string();
    std::filesystem::remove(missing);
    // The reason names the file: it must come back in the same characters through either language.
    const std::string missingNamed =
        (dir / std::filesystem::u8path(u8"missing \u00e9 \u2013 \U0001D538.prc")).u8string();
    std::filesystem::remove(std::filesystem::u8path(missingNamed));
    const std::string empty = (dir / "empty.prc").u8string();
    Write(empty, {});
    std::vector<std::uint8_t> whole = quarn::internal::test::FileBuilder().Add({}).Build();
    whole.resize(whole.size() / 2);
    const std::string cut = (dir / "cut short.prc").u8string();
    Write(cut, whole);

    std::ofstream cases(dir / "cases.txt", std::ios::trunc);
    for (const std::string& path : {good, notPRC, missing, missingNamed, empty, cut}) {
      cases << Case(path);
    }
    for (int i = 2; i < argc; ++i) {
      cases << Case(argv[i]);
    }
    cases.close();
    if (!cases) {
      std::cerr << "QuarnBindingsFiles: cannot write " << (dir / "cases.txt").string() << "\n";
      return 1;
    }
  } catch (const std::exception& error) {
    std::cerr << "QuarnBindingsFiles: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
