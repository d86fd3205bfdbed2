#pragma once
// The run's memory budget as the command line gives it (--max-memory), and how a refusal is said.

#include <cstdint>
#include <optional>
#include <string>

namespace quarn::tool {

// The option's lines in the general help.
extern const char* const QuarnTool_MaxMemoryHelp;

// A size in bytes: digits, then nothing, K, M or G (powers of 1024, also written KiB, MiB, GiB); none
// when the text is not one, is 0 or does not fit in 64 bits.
std::optional<std::uint64_t> QuarnTool_SizeOfText(const std::string& text);

// The budget's sentence for the user, with how to raise it.
std::string QuarnTool_BudgetSentence(const char* what);
// A reader's account of why a read failed, with how to raise the budget when the budget is why
// (Base_MemoryBudgetExceeded's sentence).
std::string QuarnTool_WithBudgetHint(const std::string& reason);

} // namespace quarn::tool
