/*
 * Runs one HTTPS server for an endpoint on a background thread and can stop and restart it on the
 * same port. open() builds, binds and starts a new server each time, and close() stops it, joins
 * the thread and destroys it. server_ is non-null only between the two, which is what isOpen
 * reports. The handshake callback reads the shared fault table on every connection.
 */
#include "app/server/Listener.h"

#include <atomic>
#include <chrono>
#include <memory>

namespace velquiz_server {

Listener::Listener(Endpoint endpoint, CertificateFiles certificates, const FaultTable& faults, Handler handler)
    : endpoint_(endpoint), certificates_(std::move(certificates)), faults_(faults), handler_(std::move(handler)) {}

Listener::~Listener() { close(); }

// OpenSSL calls this at the start of each handshake with the `this` pointer registered in open().
// Reading the fault here lets "tls" be switched on or off without reopening the port.
int Listener::onClientHello(SSL* /*ssl*/, int* alert, void* self) {
  const auto& listener = *static_cast<const Listener*>(self);
  if (listener.faults_.get(listener.endpoint_).kind != Fault::Kind::Tls) return SSL_CLIENT_HELLO_SUCCESS;
  *alert = SSL_AD_HANDSHAKE_FAILURE;
  return SSL_CLIENT_HELLO_ERROR;
}

bool Listener::open(const std::string& host, int port, std::string& error) {
  if (server_) return true;
  auto server = std::make_unique<httplib::SSLServer>([this](SSL_CTX& ctx) {
    // Returning false from this setup makes is_valid() false below.
    if (SSL_CTX_use_certificate_chain_file(&ctx, certificates_.serverCertificate.c_str()) != 1) return false;
    if (SSL_CTX_use_PrivateKey_file(&ctx, certificates_.serverKey.c_str(), SSL_FILETYPE_PEM) != 1) return false;
    SSL_CTX_set_min_proto_version(&ctx, TLS1_2_VERSION);
    SSL_CTX_set_client_hello_cb(&ctx, &Listener::onClientHello, this);
    return true;
  });
  if (!server->is_valid()) {
    error = "cannot load the server certificate " + certificates_.serverCertificate.string();
    return false;
  }
  // One request per connection: a fault switched on applies to the very next request.
  server->set_keep_alive_max_count(1);
  server->set_read_timeout(5, 0);
  server->Get(".*", handler_);
  server->Post(".*", handler_);
  // Port 0 means the port of an earlier open. If the first open(host, 0) was given 40123, a later
  // one after close() asks for 40123 again; only when none was bound yet is any free port taken.
  const int wanted = port != 0 ? port : port_;
  int bound = -1;
  if (wanted == 0) {
    bound = server->bind_to_any_port(host);
  } else if (server->bind_to_port(host, wanted)) {
    bound = wanted;
  }
  if (bound <= 0) {
    error = "cannot listen on " + host + ":" + std::to_string(wanted) + " for " + std::string(ToString(endpoint_));
    return false;
  }
  host_ = host;
  port_ = bound;
  // Lets the wait below finish even if listening ends at once and is_running() is never seen true.
  // It is shared because the thread may outlive this call.
  auto ended = std::make_shared<std::atomic<bool>>(false);
  thread_ = std::thread([raw = server.get(), ended] {
    raw->listen_after_bind();
    ended->store(true);
  });
  // stop() is only effective once the loop runs.
  while (!server->is_running() && !ended->load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // Moving the unique_ptr does not move the server itself, so the thread's raw pointer stays
  // valid.
  server_ = std::move(server);
  return true;
}

void Listener::close() {
  if (!server_) return;
  server_->stop();
  // The thread must end before the server is destroyed, because it still runs inside that object.
  // port_ is kept for the next open().
  if (thread_.joinable()) thread_.join();
  server_.reset();
}

}  // namespace velquiz_server
