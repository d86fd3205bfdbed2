#include <QuarnToolPdf_Module.hxx>

#include <QuarnTool_Figures.hxx>

#include <Base_Memory.hxx>

#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <exception>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace quarn::tool {

namespace {

std::uint32_t Word(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
  return std::uint32_t(bytes[at]) | (std::uint32_t(bytes[at + 1]) << 8) | (std::uint32_t(bytes[at + 2]) << 16) |
         (std::uint32_t(bytes[at + 3]) << 24);
}

// How many bytes of a PRC file the PRC reader can ever read, from the first bytes of the file: its
// header names every section by offset and the model file by its start and end, and the reader
// reads nothing past the furthest of them (nor past the end the header declares). None until the
// header is whole. Offsets count from the first file structure's first offset, placed right after
// the header, as the reader places them.
std::optional<std::uint64_t> PrcExtent(const std::vector<std::uint8_t>& bytes)
{
  std::size_t at = 3 + 8 + 32; // signature, versions, file identifiers
  if (bytes.size() < at + 4) {
    return std::nullopt;
  }
  const std::uint32_t structures = Word(bytes, at);
  at += 4;
  std::vector<std::uint32_t> offsets;
  for (std::uint32_t i = 0; i < structures; ++i) {
    if (bytes.size() < at + 24) {
      return std::nullopt;
    }
    const std::uint32_t count = Word(bytes, at + 20);
    at += 24;
    if ((bytes.size() - at) / 4 < count) {
      return std::nullopt;
    }
    for (std::uint32_t k = 0; k < count; ++k, at += 4) {
      offsets.push_back(Word(bytes, at));
    }
  }
  if (bytes.size() < at + 12) {
    return std::nullopt;
  }
  const std::uint32_t modelStart = Word(bytes, at);
  const std::uint32_t modelEnd = Word(bytes, at + 4);
  const std::uint64_t base = at + 12;
  const std::uint32_t first = offsets.empty() ? 0 : offsets[0];
  std::uint64_t extent = std::max<std::uint64_t>(base, modelEnd);
  for (const std::uint32_t offset : offsets) {
    extent = std::max<std::uint64_t>(extent, base + static_cast<std::uint32_t>(offset - first));
  }
  if (modelEnd > modelStart) {
    extent = std::max<std::uint64_t>(extent,
                                     base + static_cast<std::uint32_t>(modelStart - first) + (modelEnd - modelStart));
  }
  return extent;
}

// Thrown by the buffer to stop the decoding: qpdf catches it, ends the decoding and reports a
// failure, so the buffer says why it stopped.
struct Stopped : std::exception {
};

// Writes a PRC stream's decoded bytes to its file as they come, and stops the decoding before the
// file holds bytes the PRC reader will not read, or more than the run may hold: after the first bytes
// when they do not begin with the PRC signature (they are kept, and the reader refuses them by that
// signature), at the end of what the PRC header names, past the limit (an inflation bomb), or past
// what remains of the memory budget, counting the streams written before this one (all of them are
// read, and mapped, in the same run).
class StreamWriter : public Pipeline
{
public:
  enum class Stop { None, NotPrc, Whole, TooLarge, Budget, WriteFailed };

  StreamWriter(int fd, std::uint64_t limit, std::uint64_t held)
      : Pipeline("quarn PRC stream", nullptr), myFd(fd), myLimit(limit), myHeld(held)
  {
  }
  void write(unsigned char const* data, size_t length) override
  {
    if (myStop != Stop::None) {
      throw Stopped();
    }
    static const unsigned char Signature[3] = {'P', 'R', 'C'};
    for (std::uint64_t i = 0; myWritten + i < 3 && i < length; ++i) {
      if (data[i] != Signature[myWritten + i]) {
        Keep(data, static_cast<std::size_t>(i + 1));
        Halt(Stop::NotPrc);
      }
    }
    if (myExtent && length > *myExtent - myWritten) {
      length = static_cast<std::size_t>(*myExtent - myWritten);
      myStop = Stop::Whole;
    }
    if (length > myLimit - myWritten) {
      Halt(Stop::TooLarge);
    }
    try {
      Base_MemoryBudget::Require(myHeld + myWritten + length);
    } catch (const Base_MemoryBudgetExceeded& error) {
      myError = error.what();
      Halt(Stop::Budget);
    }
    Keep(data, length);
    if (!myExtent) {
      FindExtent(data, length);
    }
    if (myStop == Stop::Whole) {
      throw Stopped();
    }
  }
  void finish() override {}

  Stop Why() const { return myStop; }
  std::uint64_t Written() const { return myWritten; }
  // Why the budget refused the stream, or why writing failed.
  const std::string& Error() const { return myError; }

private:
  // The header is walked again each time the bytes of it kept double, so that a header naming more
  // than its stream holds is not walked again for every block; one that is not whole in its first
  // 16 MiB leaves the stream to the limit and the budget.
  void FindExtent(const unsigned char* data, std::size_t length)
  {
    constexpr std::size_t MaxHeader = std::size_t(16) << 20;
    if (myHead.size() >= MaxHeader) {
      return;
    }
    myHead.insert(myHead.end(), data, data + std::min(length, MaxHeader - myHead.size()));
    if (myHead.size() < 2 * myTried) {
      return;
    }
    myTried = myHead.size();
    myExtent = PrcExtent(myHead);
    if (myExtent && myWritten >= *myExtent) {
      if (::ftruncate(myFd, static_cast<off_t>(*myExtent)) != 0) {
        myError = std::strerror(errno);
        Halt(Stop::WriteFailed);
      }
      myWritten = *myExtent;
      myStop = Stop::Whole;
    }
  }

  void Keep(const unsigned char* data, std::size_t length)
  {
    for (std::size_t done = 0; done < length;) {
      const ssize_t n = ::write(myFd, data + done, length - done);
      if (n < 0 && errno == EINTR) {
        continue;
      }
      if (n <= 0) {
        myError = std::strerror(errno);
        Halt(Stop::WriteFailed);
      }
      done += static_cast<std::size_t>(n);
    }
    myWritten += length;
  }

  [[noreturn]] void Halt(Stop why)
  {
    myStop = why;
    throw Stopped();
  }

  int myFd;
  std::uint64_t myLimit;
  std::uint64_t myHeld;
  std::uint64_t myWritten = 0;
  std::vector<std::uint8_t> myHead;
  std::size_t myTried = 0;
  std::optional<std::uint64_t> myExtent;
  Stop myStop = Stop::None;
  std::string myError;
};

bool IsName(QPDFObjectHandle object, const char* name)
{
  return object.isName() && object.getName() == name;
}

// The PRC stream an annotation's /3DD leads to, if any: the stream itself, or the /3DD of a 3D reference
// dictionary. A reference that leads to another reference is followed a few steps, no further: a loop of
// references must not hang the reading.
QPDFObjectHandle PrcStreamOf(QPDFObjectHandle artwork)
{
  for (int hop = 0; hop < 8 && !artwork.isNull(); ++hop) {
    if (artwork.isStream()) {
      QPDFObjectHandle dictionary = artwork.getDict();
      return IsName(dictionary.getKey("/Subtype"), "/PRC") ? artwork : QPDFObjectHandle::newNull();
    }
    if (!artwork.isDictionary()) {
      break;
    }
    artwork = artwork.getKey("/3DD");
  }
  return QPDFObjectHandle::newNull();
}

// The filters a stream names, as written in the PDF ("/FlateDecode"), for a refusal to name them.
std::string FilterNames(QPDFObjectHandle stream)
{
  QPDFObjectHandle filter = stream.getDict().getKey("/Filter");
  if (filter.isName()) {
    return filter.getName();
  }
  std::string names;
  if (filter.isArray()) {
    for (int i = 0; i < filter.getArrayNItems(); ++i) {
      if (filter.getArrayItem(i).isName()) {
        names += (names.empty() ? "" : " ") + filter.getArrayItem(i).getName();
      }
    }
  }
  return names.empty() ? "of an unknown kind" : names;
}

std::vector<QuarnTool_PdfStream> PrcStreamsOfPdf(const std::string& path, const std::string& directory,
                                                 std::size_t maxBytes)
{
  std::vector<QuarnTool_PdfStream> streams;
  std::size_t annotations3D = 0;
  try {
    QPDF pdf;
    pdf.setSuppressWarnings(true); // a damaged cross-reference table is repaired silently
    pdf.processFile(path.c_str());
    std::set<QPDFObjGen> seen;
    std::uint64_t held = 0; // bytes of the streams decoded so far, all held until the reading ends
    std::size_t pageNumber = 0;
    for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(pdf).getAllPages()) {
      ++pageNumber;
      QPDFObjectHandle annotations = page.getObjectHandle().getKey("/Annots");
      if (!annotations.isArray()) {
        continue;
      }
      const int count = annotations.getArrayNItems();
      for (int i = 0; i < count; ++i) {
        QPDFObjectHandle annotation = annotations.getArrayItem(i);
        if (!annotation.isDictionary() || !IsName(annotation.getKey("/Subtype"), "/3D")) {
          continue;
        }
        ++annotations3D;
        QPDFObjectHandle stream = PrcStreamOf(annotation.getKey("/3DD"));
        if (stream.isNull() || !seen.insert(stream.getObjGen()).second) {
          continue;
        }
        QuarnTool_PdfStream found;
        found.page = pageNumber;
        found.annotation = static_cast<std::size_t>(i) + 1;
        found.object = stream.getObjGen().unparse(' ');
        if (annotation.getKey("/NM").isString()) {
          found.annotation_name = annotation.getKey("/NM").getUTF8Value();
        }
        found.path = directory + "/stream-" + std::to_string(streams.size() + 1) + ".prc";
        const int fd = ::open(found.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
          throw QuarnTool_Error("cannot write " + found.path + ": " + std::strerror(errno));
        }
        const bool hasFilter = !stream.getDict().getKey("/Filter").isNull();
        const std::string which = "the PRC stream " + found.object + " (page " + std::to_string(pageNumber) + ")";
        // Asked before decoding (a null pipeline): whether qpdf decodes every filter the stream names. A
        // decoding that the writer stops leaves qpdf saying afterwards that it did not filter.
        bool filterable = false;
        if (hasFilter && !stream.pipeStreamData(nullptr, &filterable, 0, qpdf_dl_all, true)) {
          ::close(fd);
          throw QuarnTool_Error(path + ": refused: " + which + " is encoded with the filter " + FilterNames(stream) +
                                ", which this reader cannot decode");
        }
        StreamWriter writer(fd, maxBytes, held);
        bool filtered = false;
        // A stream whose data ends early decodes to what it holds, with a warning (kept, not shown): that
        // warning makes it a damaged stream, unless the writer stopped the decoding before (the qpdf
        // warning then tells of that stop).
        const std::size_t warnings = pdf.numWarnings();
        const bool piped =
            stream.pipeStreamData(&writer, &filtered, 0, qpdf_dl_all, false) && pdf.numWarnings() == warnings;
        const bool closed = ::close(fd) == 0;
        switch (writer.Why()) {
        case StreamWriter::Stop::NotPrc:
        case StreamWriter::Stop::Whole:
          break; // what the PRC reader reads is there
        case StreamWriter::Stop::TooLarge:
          throw QuarnTool_Error(path + ": refused: " + which + " decodes to more than " + std::to_string(maxBytes) +
                                " bytes");
        case StreamWriter::Stop::Budget:
          throw QuarnTool_Error(path + ": refused: " + which + " cannot be decoded within the memory budget: " +
                                writer.Error() + " (--max-memory raises it)");
        case StreamWriter::Stop::WriteFailed:
          throw QuarnTool_Error("cannot write " + found.path + ": " + writer.Error());
        case StreamWriter::Stop::None:
          if (!piped || (hasFilter && !filtered)) {
            throw QuarnTool_Error(path + ": refused: " + which + " is damaged: its " + FilterNames(stream) +
                                  " data ends early or is corrupt");
          }
          break;
        }
        if (!closed) {
          throw QuarnTool_Error("cannot write " + found.path + ": " + std::strerror(errno));
        }
        found.bytes = static_cast<std::size_t>(writer.Written());
        held += writer.Written();
        streams.push_back(std::move(found));
      }
    }
  } catch (const QuarnTool_Error&) {
    throw;
  } catch (const std::exception& error) {
    throw QuarnTool_Error(path + ": refused: the file cannot be read as a PDF: " + error.what());
  }
  if (streams.empty()) {
    throw QuarnTool_Error(path + ": refused: " +
                          (annotations3D == 0 ? std::string("the PDF holds no 3D model: none of its pages has a 3D "
                                                            "annotation")
                                              : "the PDF's 3D annotations hold no PRC stream (U3D, or none at all), "
                                                "and this reader reads PRC only"));
  }
  return streams;
}

} // namespace

} // namespace quarn::tool

extern "C" QUARN_TOOL_MODULE_EXPORT int QuarnToolPdf_PrcStreams(const quarn::tool::QuarnTool_PdfRequest* request)
{
  // Nothing thrown crosses the module's edge: the caller gets the message and raises its own error.
  try {
    *request->streams = quarn::tool::PrcStreamsOfPdf(*request->path, *request->directory, request->max_bytes);
    return 1;
  } catch (const std::exception& failure) {
    *request->error = failure.what();
  } catch (...) {
    *request->error = *request->path + " cannot be read as a PDF";
  }
  return 0;
}
