#include <QuarnToolPdf_Module.hxx>

#include <QuarnTool_Figures.hxx>

#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <cstring>
#include <set>
#include <utility>

namespace quarn::tool {

namespace {

// Collects decoded bytes and stops a stream that inflates past the limit (an inflation bomb) before it
// takes the memory.
class LimitedBuffer : public Pipeline
{
public:
  LimitedBuffer(std::vector<std::uint8_t>& out, std::size_t limit)
      : Pipeline("quarn PRC stream", nullptr), myOut(out), myLimit(limit)
  {
  }
  void write(unsigned char const* data, size_t length) override
  {
    if (length > myLimit - myOut.size()) {
      throw QuarnTool_Error("a PRC stream of the PDF decodes to more than " + std::to_string(myLimit) +
                            " bytes; refusing it");
    }
    myOut.insert(myOut.end(), data, data + length);
  }
  void finish() override {}

private:
  std::vector<std::uint8_t>& myOut;
  std::size_t myLimit;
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

std::vector<QuarnTool_PdfStream> PrcStreamsOfPdf(const std::string& path, std::size_t maxBytes)
{
  std::vector<QuarnTool_PdfStream> streams;
  std::size_t annotations3D = 0;
  try {
    QPDF pdf;
    pdf.setSuppressWarnings(true); // a damaged cross-reference table is repaired silently
    pdf.processFile(path.c_str());
    std::set<QPDFObjGen> seen;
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
        LimitedBuffer buffer(found.data, maxBytes);
        bool filtered = false;
        // A stream whose data ends early decodes to what it holds, with a warning (kept, not shown): that
        // warning makes it a damaged stream.
        const std::size_t warnings = pdf.numWarnings();
        const bool piped =
            stream.pipeStreamData(&buffer, &filtered, 0, qpdf_dl_all, false) && pdf.numWarnings() == warnings;
        const bool hasFilter = !stream.getDict().getKey("/Filter").isNull();
        const std::string which = "the PRC stream " + found.object + " (page " + std::to_string(pageNumber) + ")";
        if (hasFilter && !filtered) {
          throw QuarnTool_Error(path + ": refused: " + which + " is encoded with the filter " + FilterNames(stream) +
                                ", which this reader cannot decode");
        }
        if (!piped) {
          throw QuarnTool_Error(path + ": refused: " + which + " is damaged: its " + FilterNames(stream) +
                                " data ends early or is corrupt");
        }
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
    *request->streams = quarn::tool::PrcStreamsOfPdf(*request->path, request->max_bytes);
    return 1;
  } catch (const std::exception& failure) {
    *request->error = failure.what();
  } catch (...) {
    *request->error = *request->path + " cannot be read as a PDF";
  }
  return 0;
}
