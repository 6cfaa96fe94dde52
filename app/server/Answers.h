#pragma once

#include <httplib.h>

#include <string>

#include "app/server/Endpoint.h"
#include "app/server/ServiceState.h"

namespace velquiz_server {

// What an endpoint answers when nothing is wrong with it.
struct Answer {
  int status = 200;
  std::string body;
  std::string contentType = "application/json";
};

// The statistics relay: every report is accepted.
Answer StatsAnswer(const httplib::Request& request);
// The VPN check: {"isValidUser":...} from the allow list.
Answer VpnAnswer(const httplib::Request& request, const ServiceState& state);
// The segment service's login and segment lookup, as its REST interface answers them.
Answer SegmentsAnswer(const httplib::Request& request, ServiceState& state);
// The remote configuration document.
Answer ConfigAnswer(const httplib::Request& request, const std::string& document);

}  // namespace velquiz_server
