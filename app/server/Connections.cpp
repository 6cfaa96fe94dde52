#include "app/server/Connections.h"

#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <chrono>
#include <vector>

namespace velquiz_server {

// What a tracked connection's SSL object carries, so that freeing it forgets the connection.
struct Connections::Tag {
  Connections* owner;
  std::uint64_t serial;
};

namespace {

int tagIndex(CRYPTO_EX_free* onFree) {
  static const int index = SSL_get_ex_new_index(0, nullptr, nullptr, nullptr, onFree);
  return index;
}

int peerPort(int socket) {
  sockaddr_storage address{};
  socklen_t length = sizeof(address);
  if (getpeername(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) return 0;
  if (address.ss_family == AF_INET) return ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
  if (address.ss_family == AF_INET6) return ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port);
  return 0;
}

// A request that has arrived but is not read yet: ending the connection now would lose it.
bool hasUnreadBytes(int socket) {
  int pending = 0;
  return ioctl(socket, FIONREAD, &pending) == 0 && pending > 0;
}

}  // namespace

void Connections::onFree(void*, void* ptr, CRYPTO_EX_DATA*, int, long, void*) {
  auto* tag = static_cast<Tag*>(ptr);
  if (tag == nullptr) return;
  tag->owner->remove(tag->serial);
  delete tag;
}

void Connections::add(SSL* ssl) {
  const int index = tagIndex(&Connections::onFree);
  if (SSL_get_ex_data(ssl, index) != nullptr) return;  // a second hello of the same connection
  const int socket = SSL_get_fd(ssl);
  std::lock_guard lock(mutex_);
  ++accepted_;
  if (socket < 0) return;
  auto* tag = new Tag{this, ++lastSerial_};
  if (SSL_set_ex_data(ssl, index, tag) != 1) {
    delete tag;
    return;
  }
  open_.emplace(tag->serial, Connection{socket, peerPort(socket)});
}

void Connections::remove(std::uint64_t serial) {
  {
    std::lock_guard lock(mutex_);
    open_.erase(serial);
  }
  changed_.notify_all();
}

Connections::Connection* Connections::byPort(int remotePort) {
  for (auto& [serial, connection] : open_)
    if (connection.remotePort == remotePort) return &connection;
  return nullptr;
}

void Connections::answering(int remotePort) {
  std::lock_guard lock(mutex_);
  if (auto* connection = byPort(remotePort)) connection->busy = true;
}

void Connections::answered(int remotePort) {
  std::lock_guard lock(mutex_);
  auto* connection = byPort(remotePort);
  if (connection == nullptr) return;
  connection->busy = false;
  if (connection->ending) ::shutdown(connection->socket, SHUT_RD);
}

void Connections::endAfterAnswer(int remotePort) {
  std::lock_guard lock(mutex_);
  if (auto* connection = byPort(remotePort)) connection->ending = true;
}

void Connections::endAll(bool wait) {
  std::unique_lock lock(mutex_);
  // Under the lock: a socket still in the table is not closed yet, so its number is this
  // connection's. Only the reading side ends, so that an answer being written still arrives.
  std::vector<std::uint64_t> ending;
  for (auto& [serial, connection] : open_) {
    connection.ending = true;
    ending.push_back(serial);
    if (!connection.busy && !hasUnreadBytes(connection.socket)) ::shutdown(connection.socket, SHUT_RD);
  }
  if (!wait) return;
  // Bounded in case an answer never ends; those being written finish far within it.
  changed_.wait_for(lock, std::chrono::seconds(10), [&] {
    for (const auto serial : ending)
      if (open_.contains(serial)) return false;
    return true;
  });
}

int Connections::accepted() const {
  std::lock_guard lock(mutex_);
  return accepted_;
}

}  // namespace velquiz_server
