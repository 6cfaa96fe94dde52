#include "game/foundation/DataManager.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <set>
#include <system_error>

#include "engine/device/DeviceInfo.h"
#include "engine/json/NumberText.h"
#include "engine/resources/BackgroundFileWriter.h"
#include "engine/settings/Settings.h"
#include "game/foundation/CryptographyManager.h"

namespace Velquiz {
namespace {
// Saves go to disk on the writer's thread. Defined before the shared instance, so that it
// outlives it; its destructor writes what is still queued when the process exits.
std::unique_ptr<engine::BackgroundFileWriter> theWriter;
}  // namespace

engine::BackgroundFileWriter& DataManager::writer() {
  if (!theWriter) theWriter = std::make_unique<engine::BackgroundFileWriter>();
  return *theWriter;
}

std::unique_ptr<DataManager> DataManager::_instance;
std::optional<std::string> DataManager::_prefix;
bool DataManager::_isPrefixSet = true;

namespace {
// The data folder the shared instance was created for.
std::filesystem::path& instanceFolder() {
  static std::filesystem::path folder;
  return folder;
}

// Files that exist but could not be read in this run: writing over them would destroy
// values that may still be there, so they are left alone until the next run.
std::set<std::filesystem::path>& unreadableFiles() {
  static std::set<std::filesystem::path> files;
  return files;
}

// Store folders already cleaned of stale temporary files in this run.
std::set<std::filesystem::path>& cleanedFolders() {
  static std::set<std::filesystem::path> folders;
  return folders;
}

bool isFileNameChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '=';
}

// "<store file>.tmp-XXXXXX": what an atomic write leaves behind when the process dies
// before its rename. Only names of that exact shape are ours.
bool isStaleTemporary(const std::string& name) {
  const auto mark = name.rfind(".tmp-");
  if (mark == std::string::npos || mark == 0 || name.size() != mark + 5 + 6) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (i >= mark && i < mark + 5) continue;
    if (!isFileNameChar(name[i])) return false;
  }
  return true;
}

void removeStaleTemporaries(const std::filesystem::path& folder) {
  if (!cleanedFolders().insert(folder).second) return;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!isStaleTemporary(name) || !it->is_regular_file(ec)) continue;
    std::error_code removed;
    std::filesystem::remove(it->path(), removed);
    if (removed)
      engine::Log::warning("DataManager: can't remove the stale temporary file " + name + ": " + removed.message());
  }
}

// The whole file; nullopt with errno set when it cannot be opened or read.
std::optional<std::string> readWhole(const std::filesystem::path& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string text;
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      ::close(fd);
      errno = error;
      return std::nullopt;
    }
    text.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return text;
}

// A prefix is one folder name: it must not lead out of the data folder.
bool isSafePrefix(std::string_view prefix) {
  return prefix.find('/') == std::string_view::npos && prefix.find('\\') == std::string_view::npos &&
         prefix.find('\0') == std::string_view::npos;
}
}  // namespace

DataManager& DataManager::instance() {
  // A new data folder (tests switch it) means other files, so the caches start over.
  auto folder = engine::DeviceInfo::persistentDataPath();
  if (!_instance || folder != instanceFolder()) {
    Flush();
    _instance.reset(new DataManager());
    instanceFolder() = std::move(folder);
  }
  return *_instance;
}

void DataManager::Dispose() {
  Flush();
  _instance.reset();
  // Read again with the next instance, so that a changed setting is seen.
  _prefix.reset();
}

void DataManager::Flush() {
  if (theWriter) theWriter->flush();
}

const std::string& DataManager::prefix() {
  if (!_prefix) _prefix = engine::Settings::getString("dataStorePrefix", "_Game");
  // "Null" stands for the product name, resolved on the first read while the flag is clear.
  if (!_isPrefixSet) {
    if (*_prefix == "Null") _prefix = engine::DeviceInfo::productName();
    _isPrefixSet = true;
  }
  if (!isSafePrefix(*_prefix)) {
    engine::Log::error("DataManager: the data store prefix \"" + *_prefix +
                       "\" would lead out of the data folder; using \"_Game\"");
    _prefix = "_Game";
  }
  return *_prefix;
}

std::filesystem::path DataManager::pathData() const {
  return engine::DeviceInfo::persistentDataPath() / (prefix() + "_data");
}

std::filesystem::path DataManager::fileOf(std::string_view filename) {
  const auto folder = pathData();
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  removeStaleTemporaries(folder);
  return folder / CryptographyManager::instance().ToBase64(filename);
}

std::string DataManager::ReadTextFile(std::string_view filename) {
  const auto file = fileOf(filename);
  // A save still on its way to the disk is the file's content.
  if (auto queued = writer().pending(file)) return decipher(*queued, filename);
  std::error_code ec;
  const auto status = std::filesystem::status(file, ec);
  // Only a file that is not there is absent.
  if (status.type() == std::filesystem::file_type::not_found) return {};
  std::string cipherText;
  std::string problem;
  if (ec) {
    problem = ec.message();
  } else if (status.type() != std::filesystem::file_type::regular) {
    problem = "it is not a regular file";
  } else {
    if (const auto text = readWhole(file)) {
      cipherText = std::move(*text);
    } else {
      problem = std::strerror(errno);
    }
  }
  if (!problem.empty()) {
    unreadableFiles().insert(file);
    engine::Log::error("DataManager: can't read the file of " + std::string(filename) + " (" + problem +
                       "); it is left as it is and not written in this run");
    return {};
  }
  return decipher(cipherText, filename);
}

std::string DataManager::decipher(std::string_view cipherText, std::string_view filename) {
  auto plain = CryptographyManager::instance().DecryptString(cipherText, engine::DeviceInfo::deviceUniqueIdentifier());
  if (!plain) {
    engine::Log::warning("DataManager: can't decipher the file of " + std::string(filename) +
                         "; treating it as absent");
    return {};
  }
  return std::move(*plain);
}

void DataManager::WriteFile(std::string_view text, std::string_view filename) {
  WriteFileWith(filename, text.size(),
                [text](CryptographyManager::Encryption& encryption) { encryption.append(text); });
}

void DataManager::WriteFileWith(std::string_view filename, std::size_t sizeHint,
                                const std::function<void(CryptographyManager::Encryption&)>& produce) {
  const auto file = fileOf(filename);
  if (unreadableFiles().count(file) != 0) {
    engine::Log::error("DataManager: the file of " + std::string(filename) +
                       " could not be read in this run; not writing over it");
    return;
  }
  // Memory of an earlier save, so that a large file's text costs no new pages each time.
  std::string cipherText = writer().spareBuffer();
  cipherText.reserve(4 * ((sizeHint + 16 + 2) / 3));
  {
    CryptographyManager::Encryption encryption(engine::DeviceInfo::deviceUniqueIdentifier(), cipherText);
    produce(encryption);
    encryption.finish();
  }
  writer().write(file, std::move(cipherText), "DataManager: can't write the file of " + std::string(filename));
}

void DataManager::warnLoad(std::string_view filename, const std::exception& error) {
  engine::Log::warning("Error deserealizing " + std::string(filename) + ". " + error.what());
}

DataManager::Dictionary<std::string, int>& DataManager::dictInt() {
  if (!_dictInt) _dictInt = LoadDictionary<std::string, int>(KEY_DICT_INT_);
  return *_dictInt;
}

DataManager::Dictionary<std::string, std::string>& DataManager::dictString() {
  if (!_dictString) _dictString = LoadDictionary<std::string, std::string>(KEY_DICT_STR_);
  return *_dictString;
}

int DataManager::GetInt(std::string_view key, int defaultValue) {
  const auto& dict = dictInt();
  const auto it = dict.find(key);
  return it == dict.end() ? defaultValue : it->second;
}

void DataManager::SetInt(std::string_view key, int value) {
  auto& dict = dictInt();
  dict.insert_or_assign(std::string(key), value);
  SaveDictionary(dict, KEY_DICT_INT_);
}

void DataManager::SetInts(std::initializer_list<std::pair<std::string_view, int>> values) {
  auto& dict = dictInt();
  for (const auto& [key, value] : values) dict.insert_or_assign(std::string(key), value);
  SaveDictionary(dict, KEY_DICT_INT_);
}

bool DataManager::GetBool(std::string_view key, bool defaultValue) {
  return GetInt("bool_" + std::string(key), defaultValue ? 1 : 0) == 1;
}

void DataManager::SetBool(std::string_view key, bool value) { SetInt("bool_" + std::string(key), value ? 1 : 0); }

std::string DataManager::GetString(std::string_view key, std::string_view defaultValue) {
  const auto& dict = dictString();
  const auto it = dict.find(key);
  return it == dict.end() ? std::string(defaultValue) : it->second;
}

void DataManager::SetString(std::string_view key, std::string_view value) {
  auto& dict = dictString();
  dict.insert_or_assign(std::string(key), std::string(value));
  SaveDictionary(dict, KEY_DICT_STR_);
}

void DataManager::Save(const char* data, std::string_view filename) { Save(std::string(data), filename); }

void DataManager::Save(long double data, std::string_view filename) { WriteFile(engine::formatNumber(data), filename); }

void DataManager::Save(double data, std::string_view filename) { WriteFile(engine::formatNumber(data), filename); }

void DataManager::Save(engine::DateTime data, std::string_view filename) {
  SaveByString_(data.ToIsoString(), filename);
}

void DataManager::Save(engine::TimeSpanTicks data, std::string_view filename) {
  SaveByString_(engine::ToString(data), filename);
}

void DataManager::SaveByString_(std::string_view text, std::string_view filename) {
  WriteFile(Serealize(std::string(text)), filename);
}

std::optional<std::string> DataManager::LoadValueString(std::string_view filename) {
  const std::string text = ReadTextFile(filename);
  if (text.empty()) return std::nullopt;
  try {
    return Deserealize<std::string>(text);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

long double DataManager::LoadDecimal(std::string_view filename) {
  const std::string text = ReadTextFile(filename);
  if (text.empty()) return 0;
  // A decimal has no infinities or NaN.
  if (const auto value = engine::parseLongDouble(text); value && std::isfinite(*value)) return *value;
  engine::Log::log("Can't parse to decimal: " + text);
  return 0;
}

double DataManager::LoadDouble(std::string_view filename) {
  const std::string text = ReadTextFile(filename);
  if (text.empty()) return 0;
  if (const auto value = engine::parseDouble(text)) return *value;
  engine::Log::log("Can't parse to double: " + text);
  return 0;
}

engine::DateTime DataManager::LoadDateTime(std::string_view filename) {
  const auto text = LoadValueString(filename);
  engine::DateTime date;
  if (!text || !engine::DateTime::TryParseIso(*text, date)) return {};
  return date;
}

engine::TimeSpanTicks DataManager::LoadTimeSpan(std::string_view filename) {
  const auto text = LoadValueString(filename);
  if (!text) return {};
  return engine::ParseTimeSpan(*text).value_or(engine::TimeSpanTicks{});
}

bool DataManager::HasKey(std::string_view key) { return !ReadTextFile(key).empty(); }

}  // namespace Velquiz
