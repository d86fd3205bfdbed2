/*
 * Derives the wording about output formats from the format table, so that the texts follow its
 * rows. Make walks the table once, grouping neighbouring rows of one family, and Get keeps the
 * result for the rest of the run. QuarnTool_Wrapped lays out each family's help entry and can be
 * called on its own.
 */
#include <QuarnTool_FormatWords.hxx>

#include <QuarnTool_Formats.hxx>

#include <algorithm>
#include <cctype>
#include <sstream>

namespace quarn::tool {

namespace {

void AddOnce(std::vector<std::string>& words, const std::string& word)
{
  if (std::find(words.begin(), words.end(), word) == words.end()) {
    words.push_back(word);
  }
}

std::string Upper(std::string text)
{
  for (char& c : text) {
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return text;
}

QuarnTool_FormatWords Make()
{
  QuarnTool_FormatWords words;
  const std::vector<QuarnTool_FormatInfo>& rows = QuarnTool_Formats();
  // The inner loop advances i; its first row matches head by definition, so each round consumes at
  // least one row. Rows of one family have to stand together, or the family gets two entries.
  for (std::size_t i = 0; i < rows.size();) {
    // A family: rows standing together under one name, described by the first.
    std::vector<std::string> first;
    std::vector<std::string> every;
    const QuarnTool_FormatInfo& head = rows[i];
    for (; i < rows.size() && std::string(rows[i].family) == head.family; ++i) {
      const QuarnTool_FormatInfo& row = rows[i];
      if (row.by_format_option) {
        words.offered.emplace_back(row.name);
      }
      if (row.to_standard_output) {
        words.piped.emplace_back(row.name);
      }
      if (row.frame != QuarnTool_DefaultFrame::Fixed) {
        AddOnce(row.frame == QuarnTool_DefaultFrame::MetresYUp ? words.metres : words.model, row.family);
      }
      // Slot 0 has to hold an extension; later slots may be null and are skipped below.
      words.extensions.emplace_back(row.extensions[0]);
      first.emplace_back(row.extensions[0]);
      for (const char* extension : row.extensions) {
        if (extension) {
          every.emplace_back(extension);
        }
      }
    }
    words.titled.push_back(std::string(head.title) + " (" + QuarnTool_Listed(first, ", ", ", ") + ")");
    std::string label = QuarnTool_Listed(every, ", ", ", ");
    // At least one space must follow the label, because QuarnTool_Wrapped puts none before the
    // first word: 4 characters are padded to 14, 20 to 21.
    label.resize(std::max<std::size_t>(label.size() + 1, 14), ' ');
    words.described.push_back(QuarnTool_Wrapped("  " + label, head.help));
  }
  // Standard output takes the first format that can go there, or another one --format names.
  if (!words.piped.empty()) {
    const std::vector<std::string> others(words.piped.begin() + 1, words.piped.end());
    words.piped_help = Upper(words.piped.front());
    if (!others.empty()) {
      words.piped_help += " (or with --format " + QuarnTool_Listed(others, ", ", " or ") + " that format)";
    }
  }
  return words;
}

} // namespace

const QuarnTool_FormatWords& QuarnTool_FormatWords::Get()
{
  static const QuarnTool_FormatWords words = Make();
  return words;
}

std::string QuarnTool_Wrapped(const std::string& lead, const std::string& text)
{
  constexpr std::size_t Width = 99;
  std::string out = lead;
  std::size_t column = lead.size();
  std::istringstream words(text);
  bool first = true;
  for (std::string word; words >> word; first = false) {
    // The 1 is the space before the word: at column 90 a word of 8 ends at 99 and stays, one of 9
    // moves down. The first word stays beside the lead however long it is.
    if (!first && column + 1 + word.size() > Width) {
      out += "\n" + std::string(lead.size(), ' ');
      column = lead.size();
    } else if (!first) {
      out += ' ';
      ++column;
    }
    out += word;
    column += word.size();
  }
  return out + "\n";
}

} // namespace quarn::tool
