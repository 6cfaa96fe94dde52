// Feeds arbitrary text to the ad-flow trace reader of velquiz-trace; what it reads must come
// back whole from the page's data script, which no text of the trace can end early.
#include <sstream>

#include "FuzzSupport.h"
#include "tools/trace/TraceFile.h"
#include "tools/trace/TracePage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::istringstream in{std::string(fuzz_support::text(data, size))};
  std::string error;
  const auto trace = velquiz_trace::ReadTrace(in, error);
  if (!trace) {
    if (error.rfind("line ", 0) != 0) __builtin_trap();
    return 0;
  }
  const std::string page = velquiz_trace::TracePage(*trace, "fuzz");
  const std::string open = R"(<script type="application/json" id="trace">)";
  const auto begin = page.find(open);
  if (begin == std::string::npos) __builtin_trap();
  const auto end = page.find("</script>", begin);
  if (end == std::string::npos) __builtin_trap();
  const auto embedded =
      nlohmann::json::parse(page.substr(begin + open.size(), end - begin - open.size()), nullptr, false);
  if (embedded.is_discarded() || embedded.at("records").size() != trace->records.size()) __builtin_trap();
  return 0;
}
