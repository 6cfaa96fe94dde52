#pragma once

#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

namespace velquiz::test {

// An HTTP server on 127.0.0.1 at a free port, serving on its own thread for the life of the
// object. Handlers can be set or replaced at any time; a path without one answers 404.
class LoopbackServer {
 public:
  using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

  LoopbackServer();
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  int port() const { return port_; }
  // "http://127.0.0.1:<port>" + path.
  std::string url(std::string_view path = "/") const;

  void get(std::string path, Handler handler);
  void post(std::string path, Handler handler);
  // Serves every request that no handler of its own method and path takes (404 without one).
  void fallback(Handler handler);

  // For handlers that must not answer yet: blocks until release() or the server's destruction.
  void holdUntilReleased();
  void release();

  // Stops serving; the port is then closed. Also done by the destructor.
  void stop();

 private:
  void dispatch(const std::string& method, const httplib::Request& request, httplib::Response& response);

  httplib::Server server_;
  int port_ = -1;
  std::thread thread_;
  std::atomic<bool> listenEnded_{false};

  std::mutex mutex_;
  std::map<std::pair<std::string, std::string>, Handler> handlers_;
  Handler fallback_;
  std::condition_variable releasedChanged_;
  bool released_ = false;
};

}  // namespace velquiz::test
