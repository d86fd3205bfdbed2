#include <QuarnTool_Html.hxx>

#include <QuarnTool_Figures.hxx>

#include <cstddef>

// The viewer's scripts and style, built in with their SHA-256 in hexadecimal (see tools/CMakeLists.txt);
// empty when three.js was not installed.
extern const char QuarnTool_ViewerScript[];
extern const std::size_t QuarnTool_ViewerScriptSize;
extern const char QuarnTool_ViewerScriptSha256[];
extern const char QuarnTool_ViewerStyle[];
extern const std::size_t QuarnTool_ViewerStyleSize;
extern const char QuarnTool_ViewerStyleSha256[];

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

// "sha256-…" of a hash given in hexadecimal.
std::string HashSource(const char* hex)
{
  std::string bytes;
  for (std::size_t i = 0; hex[i] != '\0' && hex[i + 1] != '\0'; i += 2) {
    const auto digit = [](char c) { return c <= '9' ? c - '0' : c - 'a' + 10; };
    bytes += static_cast<char>(digit(hex[i]) * 16 + digit(hex[i + 1]));
  }
  return "'sha256-" + Base64(bytes) + "'";
}

} // namespace

bool QuarnTool_HasHtmlViewer()
{
  return QuarnTool_ViewerScriptSize > 0;
}

std::string QuarnTool_JsonInScript(const std::string& json)
{
  std::string out;
  out.reserve(json.size() + json.size() / 16);
  for (std::size_t i = 0; i < json.size(); ++i) {
    const char c = json[i];
    if (c == '<') {
      out += "\\u003c";
    } else if (c == '>') {
      out += "\\u003e";
    } else if (c == '&') {
      out += "\\u0026";
    } else if (c == '\xe2' && i + 2 < json.size() && json[i + 1] == '\x80' &&
               (json[i + 2] == '\xa8' || json[i + 2] == '\xa9')) {
      // U+2028 and U+2029, line terminators to JavaScript: E2 80 A8/A9 in UTF-8, which cannot occur
      // inside another character's bytes.
      out += json[i + 2] == '\xa8' ? "\\u2028" : "\\u2029";
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

void QuarnTool_WriteHtmlPage(QuarnTool_Output& out, const std::string& glb, const std::string& data)
{
  if (!QuarnTool_HasHtmlViewer()) {
    throw QuarnTool_Error("this quarn was built without the HTML viewer (run scripts/setup, then build again)");
  }
  const std::string script(QuarnTool_ViewerScript, QuarnTool_ViewerScriptSize);
  const std::string style(QuarnTool_ViewerStyle, QuarnTool_ViewerStyleSize);
  std::string page;
  page.reserve(glb.size() * 4 / 3 + script.size() + data.size() * 2 + 4096);
  page += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
  // Nothing runs but the viewer and nothing is loaded from anywhere: the page holds all it shows.
  // Images and the GLB's parts reach three.js as data: and blob: URLs made in the page.
  page += "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; script-src " +
          HashSource(QuarnTool_ViewerScriptSha256) + "; style-src " + HashSource(QuarnTool_ViewerStyleSha256) +
          "; img-src data: blob:; connect-src data: blob:; base-uri 'none'; form-action 'none'\">\n";
  page += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
  page += "<meta name=\"generator\" content=\"quarn\">\n";
  // The title is the model's name: the viewer sets it from the data.
  page += "<title>quarn</title>\n<style>" + style + "</style>\n</head>\n<body>\n";
  page += "<nav id=\"side\"><h1 id=\"title\"></h1><ul id=\"tree-root\"></ul></nav>\n";
  page +=
      "<main id=\"main\"><canvas id=\"view\"></canvas><div id=\"status\">Loading the model\xe2\x80\xa6</div></main>\n";
  page += "<script type=\"application/json\" id=\"data\">" + QuarnTool_JsonInScript(data) + "</script>\n";
  page += "<script type=\"application/octet-stream\" id=\"model\">\n" + Base64(glb) + "\n</script>\n";
  page += "<script>" + script + "</script>\n</body>\n</html>\n";
  out.Write(page.data(), page.size());
}

} // namespace quarn::tool
