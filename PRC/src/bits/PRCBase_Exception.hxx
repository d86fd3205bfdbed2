#pragma once
// The parser's error: a narrow text saying what failed and where.

#include <Base_Exception.hxx>

#include <string>

namespace quarn::internal {

class PRCBase_Exception : public Base_Exception
{
public:
  explicit PRCBase_Exception(const char* message);
  explicit PRCBase_Exception(const std::string& message);
  ~PRCBase_Exception() override;
};

} // namespace quarn::internal
