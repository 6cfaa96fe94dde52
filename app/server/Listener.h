#pragma once

#include <httplib.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "app/server/Certificates.h"
#include "app/server/Connections.h"
#include "app/server/Endpoint.h"
#include "app/server/Fault.h"
#include "app/server/RequestBounds.h"

namespace velquiz_server {

// One endpoint's HTTPS listener on its own port, served on its own threads. Connections are
// kept alive for further requests. It can be closed and opened again on the same port (the
// "down" fault), and refuses TLS handshakes while the endpoint's fault is "tls".
class Listener {
 public:
  using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

  // Bodies longer than `bodyLimit` bytes are answered with 413 and not kept.
  Listener(Endpoint endpoint, CertificateFiles certificates, const FaultTable& faults, Handler handler,
           std::size_t bodyLimit = kDefaultBodyLimit);
  ~Listener();
  Listener(const Listener&) = delete;
  Listener& operator=(const Listener&) = delete;

  // Binds `host`:`port` (0: a free port, kept for later re-opening) and starts serving.
  bool open(const std::string& host, int port, std::string& error);
  // Stops serving; connections to the port are then refused.
  void close();
  // Ends the connections kept alive, so that the next request makes a new one (and meets the
  // endpoint's current fault from its handshake on). Returns once they are gone.
  void endConnections();
  // Connections accepted since the listener was made.
  int connectionsAccepted() const { return connections_.accepted(); }
  // Handshakes that resumed an earlier TLS session since the listener last opened.
  long sessionsResumed() const { return server_ ? SSL_CTX_sess_hits(server_->ssl_context()) : 0; }
  bool isOpen() const { return server_ != nullptr; }
  int port() const { return port_; }

 private:
  static int onClientHello(SSL* ssl, int* alert, void* self);

  Endpoint endpoint_;
  CertificateFiles certificates_;
  const FaultTable& faults_;
  Handler handler_;
  std::size_t bodyLimit_;
  std::string host_;
  int port_ = 0;
  Connections connections_;  // before the server: outlives every connection it tracks
  std::unique_ptr<httplib::SSLServer> server_;
  std::thread thread_;
};

}  // namespace velquiz_server
