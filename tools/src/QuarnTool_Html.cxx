/*
 * Builds one HTML page as a single string and hands it to the output in one write. The title is
 * escaped as markup, the tree and the viewer script are made fit to stand in script elements, and
 * the GLB goes in as Base64 text. The data elements come before the viewer's script, so that they
 * are already parsed when it runs.
 */
#include <QuarnTool_Html.hxx>

#include <QuarnTool_Figures.hxx>

#include <cstddef>

// The viewer's scripts, built in (see tools/CMakeLists.txt); empty when three.js was not installed.
extern const char QuarnTool_ViewerScript[];
// The array is declared without a bound, so sizeof cannot give its length and this constant has to
// carry it.
extern const std::size_t QuarnTool_ViewerScriptSize;

namespace quarn::tool {

namespace {

std::string Base64(const std::string& bytes)
{
  static const char Digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  // Four characters per started group of three bytes, plus the line breaks: 57 bytes make 76
  // characters and one break.
  out.reserve((bytes.size() + 2) / 3 * 4 + bytes.size() / 57 + 1);
  std::size_t i = 0;
  std::size_t column = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    const auto a = static_cast<unsigned char>(bytes[i]);
    const auto b = static_cast<unsigned char>(bytes[i + 1]);
    const auto c = static_cast<unsigned char>(bytes[i + 2]);
    out += Digits[a >> 2];
    out += Digits[((a & 3) << 4) | (b >> 4)];
    out += Digits[((b & 15) << 2) | (c >> 6)];
    out += Digits[c & 63];
    if (++column == 19) { // 76 characters a line
      out += '\n';
      column = 0;
    }
  }
  // One or two bytes are left, padded with '=' to four characters: the single byte 'M' (0x4D)
  // gives digits 19 and 16, "TQ==", while "Ma" gives "TWE=".
  if (i < bytes.size()) {
    const auto a = static_cast<unsigned char>(bytes[i]);
    const bool two = i + 1 < bytes.size();
    const auto b = two ? static_cast<unsigned char>(bytes[i + 1]) : 0u;
    out += Digits[a >> 2];
    out += Digits[((a & 3) << 4) | (b >> 4)];
    out += two ? Digits[(b & 15) << 2] : '=';
    out += '=';
  }
  return out;
}

// Text that stands inside a <script> element: "</" would end it early; "<\/" means the same in JSON
// strings and in the scripts (which hold it only in strings and comments).
std::string InScript(const std::string& text)
{
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    out += text[i];
    // Only the pair is changed, so a lone '<' stays as it is; the length test keeps the look ahead
    // inside the text.
    if (text[i] == '<' && i + 1 < text.size() && text[i + 1] == '/') {
      out += '\\';
    }
  }
  return out;
}

// Reads from the input and appends to a new string, so an ampersand added by a replacement is not
// escaped again: "a<b" becomes "a&lt;b".
std::string Escaped(const std::string& text)
{
  std::string out;
  for (const char c : text) {
    switch (c) {
    case '&':
      out += "&amp;";
      break;
    case '<':
      out += "&lt;";
      break;
    case '>':
      out += "&gt;";
      break;
    case '"':
      out += "&quot;";
      break;
    default:
      out += c;
    }
  }
  return out;
}

const char* const Style = R"(
html, body { margin: 0; height: 100%; font: 14px/1.4 system-ui, sans-serif; color: #222; }
body { display: flex; }
#side { width: 18em; overflow: auto; border-right: 1px solid #ccd; padding: 0.5em; box-sizing: border-box; }
#side h1 { font-size: 1em; margin: 0 0 0.5em; word-break: break-all; }
#side ul { list-style: none; margin: 0; padding-left: 1em; }
#tree-root { padding-left: 0; }
.name { cursor: pointer; }
.name:hover { text-decoration: underline; }
.part { color: #778; }
li.hidden > .name { color: #aaa; text-decoration: line-through; }
#main { flex: 1; position: relative; }
#view { width: 100%; height: 100%; display: block; }
#status { position: absolute; left: 1em; top: 1em; color: #a00; }
)";

} // namespace

bool QuarnTool_HasHtmlViewer()
{
  return QuarnTool_ViewerScriptSize > 0;
}

void QuarnTool_WriteHtmlPage(QuarnTool_Output& out, const std::string& title, const std::string& glb,
                             const std::string& tree)
{
  // Checked before anything is built or written, so a tool without the viewer leaves the output
  // untouched.
  if (!QuarnTool_HasHtmlViewer()) {
    throw QuarnTool_Error("this quarn was built without the HTML viewer (run scripts/setup, then build again)");
  }
  std::string page;
  // An estimate, to spare regrowth while large data is appended: Base64 takes 4/3 of the GLB's
  // size, and the constant leaves room for the markup. The string still grows if this falls short.
  page.reserve(glb.size() * 4 / 3 + QuarnTool_ViewerScriptSize + tree.size() + 4096);
  page += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
  // Nothing may be loaded from anywhere: the page holds all it shows.
  page += "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; script-src 'unsafe-inline'; "
          "style-src 'unsafe-inline'; img-src data: blob:; connect-src data: blob:\">\n";
  page += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
  page += "<meta name=\"generator\" content=\"quarn\">\n";
  page += "<title>" + Escaped(title) + "</title>\n<style>" + Style + "</style>\n</head>\n<body>\n";
  page += "<nav id=\"side\"><h1>" + Escaped(title) + "</h1><ul id=\"tree-root\"></ul></nav>\n";
  page +=
      "<main id=\"main\"><canvas id=\"view\"></canvas><div id=\"status\">Loading the model\xe2\x80\xa6</div></main>\n";
  page += "<script type=\"application/json\" id=\"tree\">" + InScript(tree) + "</script>\n";
  // Base64 has no '<' in its alphabet, so this text needs no InScript.
  page += "<script type=\"application/octet-stream\" id=\"model\">\n" + Base64(glb) + "\n</script>\n";
  page += "<script>\n";
  page += InScript(std::string(QuarnTool_ViewerScript, QuarnTool_ViewerScriptSize));
  page += "</script>\n</body>\n</html>\n";
  out.Write(page.data(), page.size());
}

} // namespace quarn::tool
