// Fuzz target: a PDF's bytes as quarn reads them: the PDF reader module takes out the PRC streams of
// its 3D annotations (as QuarnTool_PrcStreamsOfPdf asks it to, through its entry point), and each
// stream then goes down the user path of fuzz_UserPath.cxx.
//
// The module refuses with a message (a false return), never by throwing; anything else that escapes,
// a crash, a hang or a sanitizer report is a finding.

#include "fuzz_Refusal.hxx"

#include <QuarnToolPdf_Module.hxx>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

extern "C" int QuarnToolPdf_PrcStreams(const quarn::tool::QuarnTool_PdfRequest* request);
extern "C" int QuarnFuzzUserPathOneInput(const std::uint8_t* data, std::size_t size);

namespace {

// Small enough that a stream which inflates past it costs the run little.
constexpr std::size_t MaxStreamBytes = std::size_t(64) << 20;

// The input file, and the directory the streams are written into, emptied before each run.
class PdfFile
{
public:
  PdfFile()
      : myPath(
            (std::filesystem::temp_directory_path() / ("quarn-fuzz-" + std::to_string(::getpid()) + ".pdf")).string()),
        myDirectory(myPath + ".streams")
  {
  }
  ~PdfFile()
  {
    std::error_code ignored;
    std::filesystem::remove(myPath, ignored);
    std::filesystem::remove_all(myDirectory, ignored);
  }
  const std::string& Directory()
  {
    std::error_code ignored;
    std::filesystem::remove_all(myDirectory, ignored);
    std::filesystem::create_directory(myDirectory, ignored);
    return myDirectory;
  }
  const std::string& Write(const std::uint8_t* data, std::size_t size)
  {
    std::ofstream out(myPath, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    out.close();
    if (!out) {
      quarn::fuzz::Unexpected("set-up", "I/O", ("cannot write " + myPath).c_str());
    }
    return myPath;
  }

private:
  std::string myPath;
  std::string myDirectory;
};

std::vector<std::uint8_t> Bytes(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

extern "C" int QuarnFuzzPdfOneInput(const std::uint8_t* data, std::size_t size)
{
  static PdfFile file;
  const std::string& path = file.Write(data, size);
  const std::string& directory = file.Directory();
  std::vector<quarn::tool::QuarnTool_PdfStream> streams;
  std::string error;
  const quarn::tool::QuarnTool_PdfRequest request{&path, &directory, MaxStreamBytes, &streams, &error};
  bool read = false;
  quarn::fuzz::RunStep("PDF streams", [&] { read = QuarnToolPdf_PrcStreams(&request) != 0; });
  if (!read) {
    return 0;
  }
  for (const quarn::tool::QuarnTool_PdfStream& stream : streams) {
    const std::vector<std::uint8_t> bytes = Bytes(stream.path);
    if (bytes.size() != stream.bytes) {
      quarn::fuzz::Unexpected("PDF streams", "size", ("the size of " + stream.path + " is not the one listed").c_str());
    }
    QuarnFuzzUserPathOneInput(bytes.data(), bytes.size());
  }
  return 0;
}

#ifndef QUARN_FUZZ_REPLAY
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  return QuarnFuzzPdfOneInput(data, size);
}
#endif
