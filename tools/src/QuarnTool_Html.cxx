#include <QuarnTool_Html.hxx>

#include <QuarnTool_Figures.hxx>

namespace quarn::tool {

bool QuarnTool_HasHtmlViewer()
{
  return false;
}

void QuarnTool_WriteHtmlPage(QuarnTool_Output&, const std::string&, const std::string&, const std::string&)
{
  throw QuarnTool_Error("this quarn was built without the HTML viewer");
}

} // namespace quarn::tool
