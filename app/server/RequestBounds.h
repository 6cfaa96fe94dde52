#pragma once

#include <httplib.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace velquiz_server {

// The largest request body a port takes unless told otherwise.
inline constexpr std::size_t kDefaultBodyLimit = 64 * 1024;
// The most stored requests one GET /requests lists.
inline constexpr std::size_t kMaxListedRequests = 10000;

// A pseudo header (as cpp-httplib's REMOTE_ADDR) on a request whose Content-Length RefuseBody
// added: the client sent none.
inline constexpr std::string_view kLengthAddedHeader = "CONTENT_LENGTH_ADDED";

// Makes `server` keep no request body announced longer than `limit` bytes: cpp-httplib reads
// and drops it and answers 413.
void LimitBodies(httplib::Server& server, std::size_t limit);

// Serves POSTs to `pattern` with `handler` once their whole body, chunked or not, is read. One
// longer than `limit` is still read to its end (in step with the connection, so that the
// client, still sending, reads the answer) but not kept, and answered with 413.
void PostWithBoundedBody(httplib::Server& server, const std::string& pattern, std::size_t limit,
                         httplib::Server::Handler handler);

// For a pre-routing handler: the status that refuses a body that is not a POST's (cpp-httplib
// does not read those) before the handler, if any: 413 for one announced longer than `limit`,
// 411 for a chunked one (its length is not known up front). The connection is then to be
// ended, as the body is left unread. A POST with neither a length nor chunks has no body (it
// would otherwise be read until the client closes, unbounded and only after the read timeout).
std::optional<int> RefuseBody(const httplib::Request& request, std::size_t limit);

// Whether a Host header names `port` on a loopback address: 127.0.0.1, localhost or [::1].
bool IsLoopbackHost(std::string_view host, int port);
// Whether an Origin header is a page served from a loopback address (any port).
bool IsLoopbackOrigin(std::string_view origin);

// "limit" of GET /requests: a whole number from 1 to kMaxListedRequests.
std::optional<std::size_t> ParseListLimit(std::string_view text);

// A header value as it may go into a log line: printable ASCII only, cut to a sane length.
std::string Printable(std::string_view text);

}  // namespace velquiz_server
