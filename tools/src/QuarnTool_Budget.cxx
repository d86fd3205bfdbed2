/*
 * Turns a memory size typed by the user into bytes, and adds the option that raises the budget to
 * the message about a refused run.
 */
#include <QuarnTool_Budget.hxx>

#include <utility>

namespace quarn::tool {

const char* const QuarnTool_MaxMemoryHelp =
    "  --max-memory SIZE    the most memory the run may hold (bytes, or with K, M or G: 512M, 2G); a file\n"
    "                       that needs more is refused (default: 4G or half the machine's memory,\n"
    "                       whichever is less)\n";

std::optional<std::uint64_t> QuarnTool_SizeOfText(const std::string& text)
{
  std::size_t end = 0;
  std::uint64_t number = 0;
  for (; end < text.size() && text[end] >= '0' && text[end] <= '9'; ++end) {
    const auto digit = static_cast<std::uint64_t>(text[end] - '0');
    // Tested before multiplying, so number * 10 + digit cannot wrap: after 1844674407370955161 a
    // digit of 5 still fits, and 6 is refused.
    if (number > (~std::uint64_t(0) - digit) / 10) {
      return std::nullopt;
    }
    number = number * 10 + digit;
  }
  const std::string unit = text.substr(end);
  int shift = -1;
  for (const auto& [name, bits] :
       {std::pair<const char*, int>{"", 0}, {"K", 10}, {"KiB", 10}, {"M", 20}, {"MiB", 20}, {"G", 30}, {"GiB", 30}}) {
    if (unit == name) {
      shift = bits;
    }
  }
  // shift < 0 stands before the shift it guards. 512M gives 512 << 20 = 536870912; an unlisted
  // unit such as k leaves shift at -1 and gives none.
  if (end == 0 || shift < 0 || number == 0 || number > (~std::uint64_t(0) >> shift)) {
    return std::nullopt;
  }
  return number << shift;
}

std::string QuarnTool_BudgetSentence(const char* what)
{
  return std::string(what) + " (--max-memory raises it)";
}

std::string QuarnTool_WithBudgetHint(const std::string& reason)
{
  return reason.rfind("memory budget exceeded: ", 0) == 0 ? QuarnTool_BudgetSentence(reason.c_str()) : reason;
}

} // namespace quarn::tool
