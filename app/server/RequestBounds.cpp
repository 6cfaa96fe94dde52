#include "app/server/RequestBounds.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "engine/text/AsciiCase.h"

namespace velquiz_server {
namespace {

constexpr std::array<std::string_view, 3> kLoopbackNames{"127.0.0.1", "localhost", "[::1]"};
constexpr std::size_t kPrintableLength = 200;

bool isLoopbackName(std::string_view name) {
  return std::any_of(kLoopbackNames.begin(), kLoopbackNames.end(),
                     [&](std::string_view loopback) { return engine::equalsIgnoringCase(name, loopback); });
}

std::optional<unsigned long> wholeNumber(std::string_view text) {
  unsigned long value = 0;
  const auto* end = text.data() + text.size();
  const auto [next, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || next != end) return std::nullopt;
  return value;
}

// "NAME" or "NAME:PORT", NAME a loopback address; the port when one is given.
bool splitLoopback(std::string_view hostPort, std::optional<unsigned long>& port) {
  // An IPv6 address has colons of its own; its port follows the closing bracket.
  const auto from = hostPort.starts_with('[') ? hostPort.find(']') : 0;
  if (from == std::string_view::npos) return false;
  const auto colon = hostPort.find(':', from);
  port.reset();
  if (colon != std::string_view::npos) {
    port = wholeNumber(hostPort.substr(colon + 1));
    if (!port || *port > 65535) return false;
  }
  return isLoopbackName(hostPort.substr(0, colon));
}

}  // namespace

void LimitBodies(httplib::Server& server, std::size_t limit) { server.set_payload_max_length(limit); }

void PostWithBoundedBody(httplib::Server& server, const std::string& pattern, std::size_t limit,
                         httplib::Server::Handler handler) {
  server.Post(pattern,
              [limit, handler = std::move(handler)](const httplib::Request& request, httplib::Response& response,
                                                    const httplib::ContentReader& read) {
                std::string body;
                bool tooLong = false;
                // A body announced too long cpp-httplib skips itself (LimitBodies), failing the read with 413.
                const bool whole = read([&](const char* data, std::size_t length) {
                  tooLong = tooLong || body.size() + length > limit;
                  if (!tooLong) body.append(data, length);
                  return true;
                });
                if (!whole || tooLong) {
                  response.status = tooLong || response.status == 413 ? 413 : 400;
                  return;
                }
                // The request is the server's own, handed here as const before its body is read.
                const_cast<httplib::Request&>(request).body = std::move(body);
                handler(request, response);
              });
}

std::optional<int> RefuseBody(const httplib::Request& request, std::size_t limit) {
  if (request.has_header("Transfer-Encoding")) return request.method == "POST" ? std::nullopt : std::optional(411);
  if (request.has_header("Content-Length")) {
    const auto length = wholeNumber(request.get_header_value("Content-Length"));
    if (!length) return 400;
    if (*length > limit && request.method != "POST") return 413;
    return std::nullopt;
  }
  // Only a POST's body is read. The request is the server's own, handed here as const; a zero
  // length is what it is, and the pseudo header keeps the stored request as it was sent.
  if (request.method == "POST") {
    auto& own = const_cast<httplib::Request&>(request);
    own.set_header("Content-Length", "0");
    own.set_header(std::string(kLengthAddedHeader), "1");
  }
  return std::nullopt;
}

bool IsLoopbackHost(std::string_view host, int port) {
  std::optional<unsigned long> given;
  return splitLoopback(host, given) && given && *given == static_cast<unsigned long>(port);
}

bool IsLoopbackOrigin(std::string_view origin) {
  for (const std::string_view scheme : {"http://", "https://"}) {
    if (origin.size() < scheme.size() || !engine::equalsIgnoringCase(origin.substr(0, scheme.size()), scheme)) continue;
    std::optional<unsigned long> port;
    return splitLoopback(origin.substr(scheme.size()), port);
  }
  return false;
}

std::optional<std::size_t> ParseListLimit(std::string_view text) {
  const auto value = wholeNumber(text);
  if (!value || *value < 1 || *value > kMaxListedRequests) return std::nullopt;
  return static_cast<std::size_t>(*value);
}

std::string Printable(std::string_view text) {
  std::string out;
  for (const char c : text.substr(0, kPrintableLength)) out += c >= 0x20 && c < 0x7f ? c : '?';
  if (text.size() > kPrintableLength) out += "...";
  return out;
}

}  // namespace velquiz_server
