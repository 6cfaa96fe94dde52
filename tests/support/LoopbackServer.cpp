/*
 * Serves real HTTP on the loopback interface so that tests can answer requests with their own
 * handlers. Two catch-all routes pass every GET and POST to dispatch(), which picks the handler by
 * method and exact path. The test and the server's threads share the handler table and the release
 * flag, both guarded by mutex_.
 */
#include "support/LoopbackServer.h"

#include <stdexcept>

namespace velquiz::test {

LoopbackServer::LoopbackServer() {
  server_.Get(".*", [this](const httplib::Request& rq, httplib::Response& rs) { dispatch("GET", rq, rs); });
  server_.Post(".*", [this](const httplib::Request& rq, httplib::Response& rs) { dispatch("POST", rq, rs); });
  // Binding also starts listening, so connections made before the thread runs just queue.
  port_ = server_.bind_to_any_port("127.0.0.1");
  if (port_ <= 0) throw std::runtime_error("LoopbackServer: cannot bind 127.0.0.1");
  thread_ = std::thread([this] {
    server_.listen_after_bind();
    // Ends the constructor's wait even when listening fails at once and is_running() never turns
    // true.
    listenEnded_ = true;
  });
  // stop() only works on a running server, so do not hand the object out before it runs.
  while (!server_.is_running() && !listenEnded_) std::this_thread::yield();
}

LoopbackServer::~LoopbackServer() { stop(); }

std::string LoopbackServer::url(std::string_view path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

void LoopbackServer::get(std::string path, Handler handler) {
  std::lock_guard lock(mutex_);
  handlers_.insert_or_assign({"GET", std::move(path)}, std::move(handler));
}

void LoopbackServer::post(std::string path, Handler handler) {
  std::lock_guard lock(mutex_);
  handlers_.insert_or_assign({"POST", std::move(path)}, std::move(handler));
}

void LoopbackServer::fallback(Handler handler) {
  std::lock_guard lock(mutex_);
  fallback_ = std::move(handler);
}

void LoopbackServer::holdUntilReleased() {
  std::unique_lock lock(mutex_);
  // Nothing sets released_ back, so after the first release() later calls return at once.
  releasedChanged_.wait(lock, [this] { return released_; });
}

void LoopbackServer::release() {
  {
    std::lock_guard lock(mutex_);
    released_ = true;
  }
  releasedChanged_.notify_all();
}

void LoopbackServer::stop() {
  // Must come first: a handler still held would keep the server thread from ending, and join()
  // would wait forever.
  release();
  server_.stop();
  if (thread_.joinable()) thread_.join();
}

void LoopbackServer::dispatch(const std::string& method, const httplib::Request& request, httplib::Response& response) {
  Handler handler;
  {
    std::lock_guard lock(mutex_);
    const auto it = handlers_.find({method, request.path});
    // Copied under the lock but called after it, so a handler may itself call get(), post() or
    // holdUntilReleased().
    handler = it != handlers_.end() ? it->second : fallback_;
  }
  if (!handler) {
    response.status = 404;
    response.set_content("Not Found", "text/plain");
    return;
  }
  handler(request, response);
}

}  // namespace velquiz::test
