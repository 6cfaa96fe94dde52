/*
 * Runs the local server. start() prepares the certificates, the request store, the faults and the
 * configuration document, then opens a listener per endpoint and last the admin port; if one of
 * these cannot be opened, the half-built server is torn down. A request reaches serve() through
 * its listener's handler, where the endpoint's fault is applied, the answer built and the request
 * stored. Faults may change while requests are held, so setFault() and stop() wake the waiting
 * handlers through a shared condition variable. Ports and listeners are both indexed by the
 * endpoint's numeric value.
 */
#include "app/server/VelquizServer.h"

#include <atomic>
#include <chrono>
#include <fstream>
#include <sstream>

#include "engine/core/PrivateFiles.h"

namespace velquiz_server {
namespace {

// Not JSON, and not what any of the game's readers accept.
constexpr std::string_view kGarbage = "<<\x01\x02 garbage from the fault switch: {\"code\":2 isValid ]]";

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string, not an error.
std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Taken from the raw target, so the text stays as sent, escapes included. "/c/s?package=a&gaid=b"
// gives "package=a&gaid=b"; a later "?" stays part of the query.
std::string queryOf(const httplib::Request& request) {
  const auto mark = request.target.find('?');
  return mark == std::string::npos ? std::string() : request.target.substr(mark + 1);
}

std::string headersOf(const httplib::Request& request) {
  std::string out;
  const bool lengthAdded = request.has_header(std::string(kLengthAddedHeader));
  for (const auto& [name, value] : request.headers) {
    // httplib adds the peer's address as pseudo headers.
    if (name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" || name == "LOCAL_PORT") continue;
    // The marker says that the Content-Length was added on this side, so both are left out and the
    // stored headers show what the client sent. A length the client did send is kept.
    if (name == kLengthAddedHeader || (lengthAdded && name == "Content-Length")) continue;
    out += name + ": " + value + "\n";
  }
  return out;
}

}  // namespace

// services_ is built from options_, which works because options_ is declared first in the class;
// members are initialised in declaration order.
VelquizServer::VelquizServer(ServerOptions options) : options_(std::move(options)), services_(options_.services) {}

std::unique_ptr<VelquizServer> VelquizServer::start(ServerOptions options, std::string& error) {
  if (options.dataDir.empty()) {
    error = "no data folder given";
    return nullptr;
  }
  std::error_code ec;
  // The stored requests carry the game's ids and tickets.
  engine::MakePrivateFolder(options.dataDir, ec);
  // Both paths are settled before `options` is moved into the server; after that only `o` may be
  // read.
  if (options.database.empty()) options.database = options.dataDir / "requests.sqlite";
  if (options.certificateDir.empty()) options.certificateDir = options.dataDir / "certs";

  std::unique_ptr<VelquizServer> server(new VelquizServer(std::move(options)));
  auto& o = server->options_;
  if (!EnsureCertificates(o.certificateDir, error)) return nullptr;
  server->certificates_ = CertificatesIn(o.certificateDir);
  server->store_ = RequestStore::open(o.database, error);
  if (!server->store_) return nullptr;
  if (!o.remoteConfigFile.empty()) {
    if (!std::filesystem::is_regular_file(o.remoteConfigFile, ec)) {
      error = "no remote configuration file " + o.remoteConfigFile.string();
      return nullptr;
    }
    server->remoteConfig_ = readFile(o.remoteConfigFile);
  } else {
    server->remoteConfig_ = "{}";
  }
  // Set before the listeners open, so that the check for Down below already sees them.
  for (const auto& [endpoint, fault] : o.faults) server->faults_.set(endpoint, fault);

  // The handler may be called as soon as a listener is open, so the store, certificates and
  // document have to be ready by now. It holds a plain pointer to the server, which owns the
  // listeners. They are added in kEndpoints order but looked up by enum value, so the two have to
  // agree.
  for (const Endpoint endpoint : kEndpoints) {
    auto* raw = server.get();
    auto listener = std::make_unique<Listener>(
        endpoint, server->certificates_, server->faults_,
        [raw, endpoint](const httplib::Request& request, httplib::Response& response) {
          raw->serve(endpoint, request, response);
        },
        o.bodyLimit);
    if (!listener->open(o.host, o.ports[static_cast<std::size_t>(endpoint)], error)) return nullptr;
    // Asked of the listener, as the configured port may be 0 and the system then picks the real
    // one.
    server->ports_[static_cast<std::size_t>(endpoint)] = listener->port();
    // Down from the start: the port is chosen, then closed until the fault is cleared.
    if (server->faults_.get(endpoint).kind == Fault::Kind::Down) listener->close();
    server->listeners_.push_back(std::move(listener));
  }

  server->setUpAdmin();
  // A fixed port is either bound or gives -1; with 0 the system picks one, and a failure there is
  // also negative. If 8440 is taken, the value is -1 and the start fails below.
  server->adminPort_ = o.adminPort != 0 && server->admin_.bind_to_port("127.0.0.1", o.adminPort)
                           ? o.adminPort
                           : (o.adminPort == 0 ? server->admin_.bind_to_any_port("127.0.0.1") : -1);
  if (server->adminPort_ <= 0) {
    error = "cannot listen on the admin port " + std::to_string(o.adminPort);
    return nullptr;
  }
  // Set once listening has ended, so that the wait below cannot spin forever if the admin server
  // stops before it is seen running. Waiting until it runs also matters to stop(), which tells it
  // to stop only when is_running() is true and then joins its thread.
  auto ended = std::make_shared<std::atomic<bool>>(false);
  server->adminThread_ = std::thread([raw = server.get(), ended] {
    raw->admin_.listen_after_bind();
    ended->store(true);
  });
  while (!server->admin_.is_running() && !ended->load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return server;
}

VelquizServer::~VelquizServer() { stop(); }

void VelquizServer::stop() {
  {
    // Changed under the mutex the waiters use, so that a handler between testing its condition and
    // falling asleep cannot miss it.
    std::lock_guard lock(waitMutex_);
    stopping_ = true;
  }
  waitChanged_.notify_all();
  {
    // Held for the closing only and released before the join below: a thread inside setFault()
    // needs this mutex to finish.
    std::lock_guard lock(listenersMutex_);
    for (auto& listener : listeners_) listener->close();
  }
  if (admin_.is_running()) admin_.stop();
  if (adminThread_.joinable()) adminThread_.join();
}

std::string VelquizServer::baseUrl(Endpoint endpoint) const {
  return "https://" + options_.host + ":" + std::to_string(port(endpoint));
}

// The table is changed before the waiters are woken, as their condition reads it. The listener is
// then brought in line: closed for Down, reopened on its former port if it was closed, so that the
// URLs already given out still hold, or otherwise rid of its open connections.
void VelquizServer::setFault(Endpoint endpoint, Fault fault) {
  faults_.set(endpoint, fault);
  waitChanged_.notify_all();
  std::lock_guard lock(listenersMutex_);
  auto& listener = *listeners_[static_cast<std::size_t>(endpoint)];
  if (fault.kind == Fault::Kind::Down) {
    listener.close();
  } else if (!listener.isOpen()) {
    std::string error;
    listener.open(options_.host, listener.port(), error);
  } else {
    listener.endConnections();
  }
}

nlohmann::json VelquizServer::gameSettings() const {
  nlohmann::json settings;
  settings["caFile"] = certificates_.caCertificate.string();
  settings["statsServerUrl"] = baseUrl(Endpoint::Stats) + "/games/";
  settings["vpnServerHost"] = baseUrl(Endpoint::Vpn);
  settings["segmentServiceHost"] = baseUrl(Endpoint::Segments);
  if (!services_.titleId().empty()) settings["segmentServiceTitleId"] = services_.titleId();
  settings["remoteConfigSource"] = baseUrl(Endpoint::Config) + "/remote_config";
  return settings;
}

Answer VelquizServer::answer(Endpoint endpoint, const httplib::Request& request) {
  switch (endpoint) {
    case Endpoint::Stats: return StatsAnswer(request);
    case Endpoint::Vpn: return VpnAnswer(request, services_);
    case Endpoint::Segments: return SegmentsAnswer(request, services_);
    case Endpoint::Config: return ConfigAnswer(request, remoteConfig_);
  }
  // Reached only with a value outside the four endpoints above.
  return {404, ""};
}

// A change from one slow fault to another does not end the wait: with slow:12 replaced by slow:3,
// a held request still waits out its 12 seconds.
void VelquizServer::waitSlow(Endpoint endpoint, int seconds) {
  std::unique_lock lock(waitMutex_);
  waitChanged_.wait_for(lock, std::chrono::seconds(seconds),
                        [&] { return stopping_ || faults_.get(endpoint).kind != Fault::Kind::Slow; });
}

void VelquizServer::serve(Endpoint endpoint, const httplib::Request& request, httplib::Response& response) {
  // Counts the request until serve() returns by whatever path, an exception included.
  struct Counted {
    std::atomic<int>& count;
    explicit Counted(std::atomic<int>& c) : count(c) { ++count; }
    ~Counted() { --count; }
  } counted(inFlight_);
  // Read once, so one request meets one fault: if slow is replaced by status while it waits, it
  // still gets its normal answer.
  const Fault fault = faults_.get(endpoint);
  if (fault.kind == Fault::Kind::Slow) waitSlow(endpoint, fault.value);
  Answer a = answer(endpoint, request);
  switch (fault.kind) {
    case Fault::Kind::Status: a = {fault.value, R"({"error":"status from the fault switch"})"}; break;
    case Fault::Kind::Garbage: a = {200, std::string(kGarbage), "text/plain"}; break;
    default: break;
  }
  response.status = a.status;
  if (fault.kind == Fault::Kind::Truncated) {
    // The whole length is announced, half of the body is sent, then the connection is dropped.
    auto body = std::make_shared<std::string>(a.body.empty() ? std::string("{}") : a.body);
    response.set_content_provider(body->size(), a.contentType,
                                  [body](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                    // For a body of 10 bytes, 10 are announced and 5 sent;
                                    // returning false then makes httplib give up the connection.
                                    const std::size_t half = body->size() / 2;
                                    if (offset < half) sink.write(body->data() + offset, half - offset);
                                    return false;
                                  });
  } else {
    response.set_content(a.body, a.contentType);
  }
  // Runs before httplib sends the answer, and stores the status meant for it, even when the body
  // is cut short.
  record(endpoint, request, a.status);
}

// The time is left empty, so RequestStore::add() fills in the moment of storing. For a request
// held by slow:12 that is about 12 seconds after it arrived.
void VelquizServer::record(Endpoint endpoint, const httplib::Request& request, int status) {
  StoredRequest stored;
  stored.endpoint = std::string(ToString(endpoint));
  stored.method = request.method;
  stored.path = request.path;
  stored.query = queryOf(request);
  stored.headers = headersOf(request);
  stored.body = request.body;
  stored.status = status;
  store_->add(stored);
}

}  // namespace velquiz_server
