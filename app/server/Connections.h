#pragma once

#include <openssl/ssl.h>

#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>

namespace velquiz_server {

// The TLS connections one listener serves, so that they can be ended on purpose: a kept-alive
// connection with nothing to do would otherwise hold its serving thread (and a stop of the
// listener) until the keep-alive time runs out, and a changed fault must apply to the very next
// request rather than to requests on connections made before the change.
class Connections {
 public:
  // Called at a connection's first TLS hello (so once its socket is known); forgotten when
  // OpenSSL frees the connection, which cpp-httplib does before closing the socket.
  void add(SSL* ssl);
  // A request from the peer at `remotePort` is being answered, or its answer has been written.
  void answering(int remotePort);
  void answered(int remotePort);
  // Ends the connection of the peer at `remotePort` once its answer is written (what it sent
  // after the request is not read).
  void endAfterAnswer(int remotePort);
  // Ends every connection by ending its reading side: an idle one closes at once, one being
  // answered once its answer is written. With `wait`, returns once those connections are gone.
  void endAll(bool wait);
  // Connections accepted so far (TLS hellos seen, refused ones included).
  int accepted() const;

 private:
  struct Tag;
  struct Connection {
    int socket = -1;
    int remotePort = 0;
    bool busy = false;
    bool ending = false;
  };
  static void onFree(void* parent, void* ptr, CRYPTO_EX_DATA* data, int index, long argl, void* argp);
  void remove(std::uint64_t serial);
  Connection* byPort(int remotePort);

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::map<std::uint64_t, Connection> open_;  // by serial: socket numbers are reused
  std::uint64_t lastSerial_ = 0;
  int accepted_ = 0;
};

}  // namespace velquiz_server
