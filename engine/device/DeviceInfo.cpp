/*
 * Answers questions about the app, its language, its data folder and the device. A value set by an
 * override wins; otherwise it comes from Settings, the environment or the system. The overrides
 * share one State behind one mutex. The device identifier is worked out on first request, as a
 * digest of the machine id or, failing that, as a random id kept in the data folder. It then stays
 * cached until resetOverrides or a setter of something it depends on drops it.
 */
#include "engine/device/DeviceInfo.h"

#include <pwd.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <optional>
#include <random>
#include <sstream>
#include <system_error>

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include "engine/core/Log.h"
#include "engine/core/PrivateFiles.h"
#include "engine/resources/AtomicFile.h"
#include "engine/settings/Settings.h"

namespace engine {
namespace {

constexpr const char* DefaultMachineIdPath = "/etc/machine-id";
constexpr const char* DeviceIdFileName = "device_id";

// An empty optional means "no override". The mutex is recursive because the getters call each
// other with it held: deviceUniqueIdentifier calls persistentDataPath, which calls productName,
// and each locks again on the same thread.
struct State {
  std::recursive_mutex mutex;
  std::optional<std::string> packageIdentifier;
  std::optional<std::string> version;
  std::optional<std::string> productName;
  std::optional<SystemLanguage> systemLanguage;
  std::optional<std::filesystem::path> persistentDataPath;
  std::optional<std::string> deviceUniqueIdentifier;
  std::filesystem::path machineIdPath = DefaultMachineIdPath;
  // The derived or generated identifier, worked out once per run.
  std::optional<std::string> cachedDeviceId;
};

State& state() {
  static State s;
  return s;
}

std::string hex(const unsigned char* bytes, std::size_t size) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string out;
  out.reserve(size * 2);
  for (std::size_t i = 0; i < size; ++i) {
    // High half first: 0xAF becomes "af", and 16 bytes become 32 characters.
    out += digits[bytes[i] >> 4];
    out += digits[bytes[i] & 0x0F];
  }
  return out;
}

// Accepts just what hex() yields for 16 bytes; uppercase digits are refused.
bool isHexId(std::string_view text) {
  if (text.size() != 32) return false;
  for (char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

// Reads the first line only. A missing file and an empty one both give an empty string, which
// callers treat as "no id".
std::string readTrimmed(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return {};
  std::string line;
  std::getline(in, line);
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
  return line;
}

std::string homeFolder() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  // The account database is asked when HOME is unset or empty.
  if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) return entry->pw_dir;
  return ".";
}

std::string localeName() {
  // Listed in POSIX order of precedence, LC_ALL overriding the others; a variable set to nothing
  // is passed over.
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"})
    if (const char* value = std::getenv(variable); value && *value) return value;
  return {};
}

// The machine id is meant to stay private, so the app gets a keyed digest of it instead
// (the same scheme systemd uses for app-specific ids).
std::optional<std::string> deriveFromMachineId(const std::filesystem::path& file, const std::string& appId) {
  const std::string machineId = readTrimmed(file);
  if (machineId.empty()) return std::nullopt;
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int length = 0;
  if (!HMAC(EVP_sha256(), machineId.data(), static_cast<int>(machineId.size()),
            reinterpret_cast<const unsigned char*>(appId.data()), appId.size(), digest.data(), &length) ||
      length < 16) {
    return std::nullopt;
  }
  // Half of the 32-byte SHA-256 digest gives 32 hex characters, the same shape as a generated id.
  return hex(digest.data(), 16);
}

std::string generatedId(const std::filesystem::path& folder) {
  const auto file = folder / DeviceIdFileName;
  // One string for every return: gcc 12 misreads the move of a second one as out of bounds.
  std::string id = readTrimmed(file);
  // A well-formed stored id is reused, which keeps it stable between runs; a missing or malformed
  // one is replaced below.
  if (isHexId(id)) return id;
  std::array<unsigned char, 16> bytes{};
  if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
    // Not expected on a working system; a random_device draw still gives a usable id.
    std::random_device device;
    for (auto& b : bytes) b = static_cast<unsigned char>(device());
  }
  id = hex(bytes.data(), bytes.size());
  // A failed save is only logged. The id still serves this run through the cache, but the next run
  // will not find it and will draw another.
  if (!WriteFileAtomically(file, id + "\n"))
    Log::warning("DeviceInfo: can't keep the device identifier in " + file.string());
  return id;
}

}  // namespace

std::string DeviceInfo::packageIdentifier() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  return s.packageIdentifier ? *s.packageIdentifier : Settings::getString("packageIdentifier");
}

std::string DeviceInfo::version() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  return s.version ? *s.version : Settings::getString("version");
}

std::string DeviceInfo::productName() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  return s.productName ? *s.productName : Settings::getString("productName");
}

SystemLanguage DeviceInfo::systemLanguage() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  // The locale variables are read on each call, so nothing here needs resetting when they change.
  return s.systemLanguage ? *s.systemLanguage : SystemLanguageFromLocale(localeName());
}

std::filesystem::path DeviceInfo::persistentDataPath() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  std::filesystem::path folder;
  if (s.persistentDataPath) {
    folder = *s.persistentDataPath;
  } else {
    // XDG: a relative XDG_DATA_HOME is invalid and ignored.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const std::filesystem::path base =
        xdg && *xdg == '/' ? std::filesystem::path(xdg) : std::filesystem::path(homeFolder()) / ".local" / "share";
    // The product name is part of the default path, so changing it moves the data folder.
    folder = base / productName();
  }
  // The folder is checked, and made if missing, on every call, for an overridden path too.
  std::error_code ec;
  // It holds the player's ids and preferences.
  if (!MakePrivateFolder(folder, ec))
    Log::error("DeviceInfo: can't create the data folder " + folder.string() + ": " + ec.message());
  // Returned even when the folder could not be made, so a caller's own file access may still fail.
  return folder;
}

std::string DeviceInfo::deviceUniqueIdentifier() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  // The override is returned as given, with no check of its form, and leaves the cache untouched.
  if (s.deviceUniqueIdentifier) return *s.deviceUniqueIdentifier;
  if (!s.cachedDeviceId) {
    s.cachedDeviceId = deriveFromMachineId(s.machineIdPath, packageIdentifier());
    // The data folder is touched only when the machine id gives nothing, because
    // persistentDataPath creates it.
    if (!s.cachedDeviceId) s.cachedDeviceId = generatedId(persistentDataPath());
  }
  return *s.cachedDeviceId;
}

void DeviceInfo::setPackageIdentifier(std::string value) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  s.packageIdentifier = std::move(value);
  // The package identifier goes into the digest, so an id cached under the old one no longer
  // holds.
  s.cachedDeviceId.reset();
}

void DeviceInfo::setVersion(std::string value) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  // The version has no part in the device identifier, so the cache stays.
  s.version = std::move(value);
}

void DeviceInfo::setProductName(std::string value) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  s.productName = std::move(value);
  // Through the default data folder, the name decides which stored id is found.
  s.cachedDeviceId.reset();
}

void DeviceInfo::setSystemLanguage(SystemLanguage value) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  s.systemLanguage = value;
}

void DeviceInfo::setPersistentDataPath(std::filesystem::path value) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  s.persistentDataPath = std::move(value);
  // A generated id is stored in this folder, so the next request must look in the new one.
  s.cachedDeviceId.reset();
}

void DeviceInfo::setDeviceUniqueIdentifier(std::string value) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  s.deviceUniqueIdentifier = std::move(value);
}

void DeviceInfo::setMachineIdPath(std::filesystem::path value) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  s.machineIdPath = std::move(value);
  // The next request derives from the new file, or falls back to the stored id if it is missing or
  // empty.
  s.cachedDeviceId.reset();
}

void DeviceInfo::resetOverrides() {
  // All is cleared under one lock, so no other thread sees a mix of old and default values. An id
  // already saved in the data folder stays on disk and may be picked up again.
  auto& s = state();
  std::lock_guard lock(s.mutex);
  s.packageIdentifier.reset();
  s.version.reset();
  s.productName.reset();
  s.systemLanguage.reset();
  s.persistentDataPath.reset();
  s.deviceUniqueIdentifier.reset();
  s.machineIdPath = DefaultMachineIdPath;
  s.cachedDeviceId.reset();
}

}  // namespace engine
