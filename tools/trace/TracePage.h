#pragma once

#include <string>

#include "tools/trace/TraceFile.h"

namespace velquiz_trace {

// One self-contained HTML page (no outside file, script or font) that draws the trace: a lane
// per ad unit with its load status over game time, a mark per record (refused requests with
// their gate), details on hover, zoom with the wheel or the keys + - 0, panning by dragging.
// Once drawn, the page's body carries data-lanes and data-marks with what it drew.
std::string TracePage(const Trace& trace, const std::string& title);

// JSON text that is safe inside an HTML script element: no "<", ">" or "&" outside escapes.
std::string ScriptSafeJson(const nlohmann::json& value);

}  // namespace velquiz_trace
