#pragma once

#include <string>

#include "engine/net/WebRequestResult.h"

namespace Velquiz {

// A server's answer as the services log it: the error or the body, escaped and cut short, so
// that whatever the server sends stays on one line.
std::string ServerAnswerForLog(const engine::WebRequestResult& result);

}  // namespace Velquiz
