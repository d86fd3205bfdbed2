// Builds a PDF whose pages carry 3D annotations, for the tests of quarn's PDF input.
//
// usage: quarn_make_pdf OUT.pdf ITEM...
//   prc:FILE   a 3D annotation whose /3DD is a PRC stream with FILE's bytes (compressed with Flate)
//   ref:FILE   a 3D annotation whose /3DD is a 3D reference dictionary pointing to such a stream
//   flate:FILE a 3D annotation whose /3DD is a PRC stream whose data are FILE's bytes as they stand,
//              declared Flate-compressed (a zlib stream)
//   u3d:FILE   a 3D annotation with a U3D stream (not PRC)
//   cut:FILE   a PRC stream whose Flate data is cut in half (it cannot be decoded to its end)
//   jpx:FILE   a PRC stream labelled with a filter the reader does not decode (/JPXDecode)
//   same       a further 3D annotation showing the previous stream again
//   link       an annotation of another kind
//   page       the following annotations go on a new page
//   nm:TEXT    names the previous annotation (/NM, UTF-8 TEXT)

#include <qpdf/Pl_Buffer.hh>
#include <qpdf/Pl_Flate.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string Bytes(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    throw std::runtime_error("cannot read " + path);
  }
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

QPDFObjectHandle Annotation(QPDF& pdf, const char* subtype)
{
  QPDFObjectHandle annotation = QPDFObjectHandle::newDictionary();
  annotation.replaceKey("/Type", QPDFObjectHandle::newName("/Annot"));
  annotation.replaceKey("/Subtype", QPDFObjectHandle::newName(subtype));
  annotation.replaceKey("/Rect", QPDFObjectHandle::parse("[72 72 540 720]"));
  return pdf.makeIndirectObject(annotation);
}

QPDFObjectHandle ArtworkStream(QPDF& pdf, const std::string& bytes, const char* subtype)
{
  QPDFObjectHandle stream = QPDFObjectHandle::newStream(&pdf, bytes);
  stream.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/3D"));
  stream.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName(subtype));
  return stream;
}

} // namespace

int main(int argc, char** argv)
{
  if (argc < 2) {
    std::fprintf(stderr, "usage: quarn_make_pdf OUT.pdf ITEM...\n");
    return 2;
  }
  try {
    QPDF pdf;
    pdf.emptyPDF();
    QPDFPageDocumentHelper pages(pdf);
    std::vector<QPDFObjectHandle> annotations;
    QPDFObjectHandle last;
    auto flush = [&] {
      QPDFObjectHandle page = QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 612 792] /Resources << >> >>");
      page.replaceKey("/Annots", QPDFObjectHandle::newArray(annotations));
      pages.addPage(QPDFPageObjectHelper(pdf.makeIndirectObject(page)), false);
      annotations.clear();
    };
    for (int i = 2; i < argc; ++i) {
      const std::string item = argv[i];
      const std::string kind = item.substr(0, item.find(':'));
      const std::string file = item.find(':') == std::string::npos ? "" : item.substr(item.find(':') + 1);
      if (kind == "page") {
        flush();
        continue;
      }
      if (kind == "nm" && !annotations.empty()) {
        annotations.back().replaceKey("/NM", QPDFObjectHandle::newUnicodeString(file));
        continue;
      }
      if (kind == "link") {
        annotations.push_back(Annotation(pdf, "/Link"));
        continue;
      }
      QPDFObjectHandle annotation = Annotation(pdf, "/3D");
      if (kind == "prc" || kind == "u3d") {
        last = ArtworkStream(pdf, Bytes(file), kind == "prc" ? "/PRC" : "/U3D");
        annotation.replaceKey("/3DD", last);
      } else if (kind == "cut" || kind == "jpx") {
        std::string data = Bytes(file);
        const char* filter = "/JPXDecode";
        if (kind == "cut") {
          Pl_Buffer buffer("cut");
          Pl_Flate deflate("cut", &buffer, Pl_Flate::a_deflate);
          deflate.write(reinterpret_cast<const unsigned char*>(data.data()), data.size());
          deflate.finish();
          const std::shared_ptr<Buffer> compressed = buffer.getBufferSharedPointer();
          data.assign(reinterpret_cast<const char*>(compressed->getBuffer()), compressed->getSize() / 2);
          filter = "/FlateDecode";
        }
        last = ArtworkStream(pdf, "", "/PRC");
        last.replaceStreamData(data, QPDFObjectHandle::newName(filter), QPDFObjectHandle::newNull());
        annotation.replaceKey("/3DD", last);
      } else if (kind == "flate") {
        last = ArtworkStream(pdf, "", "/PRC");
        last.replaceStreamData(Bytes(file), QPDFObjectHandle::newName("/FlateDecode"), QPDFObjectHandle::newNull());
        annotation.replaceKey("/3DD", last);
      } else if (kind == "ref") {
        last = ArtworkStream(pdf, Bytes(file), "/PRC");
        QPDFObjectHandle reference = QPDFObjectHandle::newDictionary();
        reference.replaceKey("/Type", QPDFObjectHandle::newName("/3DRef"));
        reference.replaceKey("/3DD", last);
        annotation.replaceKey("/3DD", pdf.makeIndirectObject(reference));
      } else if (kind == "same" && last.isInitialized()) {
        annotation.replaceKey("/3DD", last);
      } else {
        std::fprintf(stderr, "quarn_make_pdf: unknown item %s\n", item.c_str());
        return 2;
      }
      annotations.push_back(annotation);
    }
    flush();
    QPDFWriter writer(pdf, argv[1]);
    writer.setStreamDataMode(qpdf_s_compress); // the streams go out Flate-compressed, as in real files
    writer.setDecodeLevel(qpdf_dl_none);       // and those already filtered (cut, jpx) as they are
    writer.write();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "quarn_make_pdf: %s\n", error.what());
    return 1;
  }
  return 0;
}
