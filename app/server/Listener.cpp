#include "app/server/Listener.h"

#include <atomic>
#include <chrono>
#include <memory>

namespace velquiz_server {
namespace {

constexpr std::size_t kKeepAliveRequests = 1000;
constexpr time_t kKeepAliveSeconds = 5;

}  // namespace

Listener::Listener(Endpoint endpoint, CertificateFiles certificates, const FaultTable& faults, Handler handler,
                   std::size_t bodyLimit)
    : endpoint_(endpoint),
      certificates_(std::move(certificates)),
      faults_(faults),
      handler_(std::move(handler)),
      bodyLimit_(bodyLimit) {}

Listener::~Listener() { close(); }

int Listener::onClientHello(SSL* ssl, int* alert, void* self) {
  auto& listener = *static_cast<Listener*>(self);
  listener.connections_.add(ssl);
  if (listener.faults_.get(listener.endpoint_).kind != Fault::Kind::Tls) return SSL_CLIENT_HELLO_SUCCESS;
  *alert = SSL_AD_HANDSHAKE_FAILURE;
  return SSL_CLIENT_HELLO_ERROR;
}

bool Listener::open(const std::string& host, int port, std::string& error) {
  if (server_) return true;
  auto server = std::make_unique<httplib::SSLServer>([this](SSL_CTX& ctx) {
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
  // Connections stay open for further requests (a TLS handshake costs far more than a request);
  // a fault switched on ends them (endConnections), so it still applies to the very next request.
  server->set_keep_alive_max_count(kKeepAliveRequests);
  server->set_keep_alive_timeout(kKeepAliveSeconds);
  server->set_read_timeout(5, 0);
  // An answer goes out in more than one write; on a kept connection Nagle's algorithm would
  // hold the last one until the client's delayed acknowledgement, some 40 ms a request.
  server->set_tcp_nodelay(true);
  LimitBodies(*server, bodyLimit_);
  server->set_pre_routing_handler([this](const httplib::Request& request, httplib::Response& response) {
    connections_.answering(request.remote_port);
    if (const auto refused = RefuseBody(request, bodyLimit_)) {
      connections_.endAfterAnswer(request.remote_port);
      response.status = *refused;
      return httplib::Server::HandlerResponse::Handled;
    }
    return httplib::Server::HandlerResponse::Unhandled;
  });
  // Called once the answer is written.
  server->set_logger([this](const httplib::Request& request, const httplib::Response&) {
    connections_.answered(request.remote_port);
  });
  server->Get(".*", handler_);
  PostWithBoundedBody(*server, ".*", bodyLimit_, handler_);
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
  auto ended = std::make_shared<std::atomic<bool>>(false);
  thread_ = std::thread([raw = server.get(), ended] {
    raw->listen_after_bind();
    ended->store(true);
  });
  // stop() is only effective once the loop runs.
  while (!server->is_running() && !ended->load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  server_ = std::move(server);
  return true;
}

void Listener::close() {
  if (!server_) return;
  server_->stop();
  // Idle kept-alive connections would hold the serving threads, and so the join, until their
  // keep-alive time ran out.
  connections_.endAll(false);
  if (thread_.joinable()) thread_.join();
  server_.reset();
}

void Listener::endConnections() { connections_.endAll(true); }

}  // namespace velquiz_server
