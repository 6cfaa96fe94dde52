#include "game/foundation/DataManager.h"

#include <cmath>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/device/DeviceInfo.h"
#include "engine/json/NumberText.h"
#include "engine/resources/AtomicFile.h"
#include "engine/settings/Settings.h"
#include "game/foundation/CryptographyManager.h"

namespace Velquiz {

std::unique_ptr<DataManager> DataManager::_instance;
std::optional<std::string> DataManager::_prefix;
bool DataManager::_isPrefixSet = true;

namespace {
// The data folder the shared instance was created for.
std::filesystem::path& instanceFolder() {
  static std::filesystem::path folder;
  return folder;
}
}  // namespace

DataManager& DataManager::instance() {
  // A new data folder (tests switch it) means other files, so the caches start over.
  auto folder = engine::DeviceInfo::persistentDataPath();
  if (!_instance || folder != instanceFolder()) {
    _instance.reset(new DataManager());
    instanceFolder() = std::move(folder);
  }
  return *_instance;
}

void DataManager::Dispose() { _instance.reset(); }

const std::string& DataManager::prefix() {
  if (!_prefix) _prefix = engine::Settings::getString("dataStorePrefix", "_Game");
  // "Null" stands for the product name, resolved on the first read while the flag is clear.
  if (!_isPrefixSet) {
    if (*_prefix == "Null") _prefix = engine::DeviceInfo::productName();
    _isPrefixSet = true;
  }
  return *_prefix;
}

std::filesystem::path DataManager::pathData() const {
  return engine::DeviceInfo::persistentDataPath() / (prefix() + "_data");
}

std::string DataManager::ReadTextFile(std::string_view filename) {
  const auto folder = pathData();
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  const auto file = folder / CryptographyManager::instance().ToBase64(filename);
  if (!std::filesystem::is_regular_file(file, ec)) return {};
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  if (in) text << in.rdbuf();
  if (!in || in.bad()) {
    engine::Log::warning("DataManager: can't read the file of " + std::string(filename) + "; treating it as absent");
    return {};
  }
  const std::string cipherText = std::move(text).str();
  auto plain = CryptographyManager::instance().DecryptString(cipherText, engine::DeviceInfo::deviceUniqueIdentifier());
  if (!plain) {
    engine::Log::warning("DataManager: can't decipher the file of " + std::string(filename) +
                         "; treating it as absent");
    return {};
  }
  return std::move(*plain);
}

void DataManager::WriteFile(std::string_view text, std::string_view filename) {
  const auto folder = pathData();
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  const auto file = folder / CryptographyManager::instance().ToBase64(filename);
  const std::string cipherText =
      CryptographyManager::instance().EncryptString(text, engine::DeviceInfo::deviceUniqueIdentifier());
  std::string error;
  if (!engine::WriteFileAtomically(file, cipherText, &error))
    engine::Log::error("DataManager: can't write the file of " + std::string(filename) + ": " + error);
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
