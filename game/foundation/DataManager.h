#pragma once

#include <array>
#include <cstddef>
#include <exception>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <ranges>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/json/JsonMapping.h"
#include "engine/json/TimeSpanTicks.h"
#include "engine/time/DateTime.h"
#include "game/foundation/CryptographyManager.h"
#include "game/foundation/JsonTextWriter.h"
#include "game/foundation/OrderedDictionary.h"

namespace engine {
class BackgroundFileWriter;
}

namespace Velquiz {

// The game's persistent store. Every value is a file of its own in "<prefix>_data" under
// the persistent data folder, named ToBase64(key) and holding the value's text enciphered
// with the device identifier. Two cached dictionaries serve the typed accessors; every set
// rewrites the whole dictionary file at once. Main thread only.
//
// Type mapping: a list or array is std::vector (LoadArray and LoadList both give one);
// decimal is long double, written in its shortest exact text so that it reads back equal;
// dates are engine::DateTime (kept in its ISO form) and spans engine::TimeSpanTicks. Lists are written
// as {"array":[...]} and single values as {"value":...}, built straight from the data.
//
// Dictionaries keep their keys in the order they were first added, and are written in that
// order.
//
// A file that cannot be deciphered (the device identifier changed, damaged text) reads as
// absent with a warning. A file that exists but cannot be read (permissions, I/O error) is
// an error: it reads as absent and nothing is written over it for the rest of the run, so
// the values it holds are not lost. Writes replace files atomically, so a crash never
// leaves half of one; temporary files a crash left behind are removed when the store first
// opens its folder.
//
// Saves reach the disk on a writer thread (engine::BackgroundFileWriter): a set returns at
// once, a read sees a save that is still queued, and Flush(), Dispose(), a change of the
// data folder and the process's normal exit wait until every save is on disk.
class DataManager {
 public:
  template <class TKey, class TValue>
  using Dictionary = OrderedDictionary<TKey, TValue>;

  static constexpr std::string_view DICTIONARY_DIVIDER = "-dict-";
  static constexpr std::string_view KEY_DICT_INT_ = "_dictInt";
  static constexpr std::string_view KEY_DICT_STR_ = "_dictStr";

  // The shared instance, created on first use and again when the data folder changes.
  // Do not keep the reference across Dispose().
  static DataManager& instance();
  // Forgets the shared instance; the next one reloads its caches from the files. Waits
  // until every save is on disk first.
  static void Dispose();
  // Waits until every save made so far is on disk (or failed and was logged).
  static void Flush();
  static const std::string& prefix();

  int GetInt(std::string_view key, int defaultValue);
  void SetInt(std::string_view key, int value);
  // Sets several values that belong together and writes the file once, so that no crash
  // can leave one changed without the others.
  void SetInts(std::initializer_list<std::pair<std::string_view, int>> values);
  bool GetBool(std::string_view key, bool defaultValue);
  void SetBool(std::string_view key, bool value);
  std::string GetString(std::string_view key, std::string_view defaultValue);
  void SetString(std::string_view key, std::string_view value);

  // Whole-file values; `filename` is the key of the file.
  template <class T>
  requires(!std::is_array_v<T>) void Save(const T& data, std::string_view filename);
  template <class T>
  void Save(const std::vector<T>& data, std::string_view filename);
  template <class T, std::size_t N>
  void Save(const std::array<T, N>& data, std::string_view filename);
  template <class T, std::size_t N>
  requires(!std::is_same_v<std::remove_cv_t<T>, char>) void Save(const T (&data)[N], std::string_view filename);
  void Save(const char* data, std::string_view filename);
  // decimal
  void Save(long double data, std::string_view filename);
  void Save(double data, std::string_view filename);
  void Save(engine::DateTime data, std::string_view filename);
  void Save(engine::TimeSpanTicks data, std::string_view filename);

  template <class T>
  T Load(std::string_view filename);
  long double LoadDecimal(std::string_view filename);
  double LoadDouble(std::string_view filename);
  engine::DateTime LoadDateTime(std::string_view filename);
  engine::TimeSpanTicks LoadTimeSpan(std::string_view filename);

  // A list-like `data` is written as {"array":[...]}, anything else as its own JSON.
  template <class T, class Data>
  void SaveArray(const Data& data, std::string_view filename);
  template <class T>
  std::vector<T> LoadArray(std::string_view filename);
  template <class T, class Data>
  void SaveList(const Data& data, std::string_view filename);
  template <class T>
  std::vector<T> LoadList(std::string_view filename);

  template <class Map>
  void SaveDictionary(const Map& dict, std::string_view filename);
  template <class TKey, class TValue>
  Dictionary<TKey, TValue> LoadDictionary(std::string_view filename);
  // The dictionary text form: {"array":[keys]}-dict-{"array":[values]}.
  template <class Map>
  static std::string SerealizeDictionary(const Map& dict);
  template <class TKey, class TValue>
  static Dictionary<TKey, TValue> DeserealizeDictionary(std::string_view json);
  // SerealizeDictionary's text appended to `text`.
  template <class Map>
  static void AppendDictionaryText(std::string& text, const Map& dict);
  // The same a part at a time: `drain(text)` is called whenever `text` holds `piece` bytes or
  // more, and may take them away.
  template <class Map, class Drain>
  static void WriteDictionaryText(std::string& text, const Map& dict, std::size_t piece, const Drain& drain);

  // The file of `key` exists and deciphers to non-empty text.
  bool HasKey(std::string_view key);

 private:
  DataManager() = default;

  std::filesystem::path pathData() const;
  // The file of `filename`, with the folder created and its stale temporary files removed.
  std::filesystem::path fileOf(std::string_view filename);
  std::string ReadTextFile(std::string_view filename);
  // The plain text of a file's content; empty, with a warning, when it does not decipher.
  static std::string decipher(std::string_view cipherText, std::string_view filename);
  void WriteFile(std::string_view text, std::string_view filename);
  // Queues the file of `filename` with the ciphertext of what `produce` hands to the
  // encryption (about `sizeHint` bytes of plain text).
  void WriteFileWith(std::string_view filename, std::size_t sizeHint,
                     const std::function<void(CryptographyManager::Encryption&)>& produce);

  template <class T>
  static std::string Serealize(const T& value);
  template <class T>
  static T Deserealize(std::string_view value);
  template <class T, class Range>
  static std::string SerealizeArray(const Range& array);
  template <class T>
  static std::vector<T> DeserealizeArray(std::string_view json);
  template <class T, class Range>
  static std::string SerealizeList(const Range& list) {
    return SerealizeArray<T>(list);
  }
  template <class T>
  static std::vector<T> DeserealizeList(std::string_view json) {
    return DeserealizeArray<T>(json);
  }
  void SaveByString_(std::string_view text, std::string_view filename);
  // The "value" string of a file written by SaveByString_; nullopt when absent or unreadable.
  std::optional<std::string> LoadValueString(std::string_view filename);

  template <class U>
  static constexpr bool IsDictionary() {
    return requires {
      typename U::key_type;
      typename U::mapped_type;
    };
  }
  template <class U>
  static constexpr bool IsList() {
    return std::ranges::input_range<const U> && !std::is_convertible_v<const U&, std::string_view> &&
           !IsDictionary<U>();
  }
  static void warnLoad(std::string_view filename, const std::exception& error);
  // Lets the tests hold the writer back, to see what a read gives before a save is written.
  friend struct DataManagerTestAccess;
  static engine::BackgroundFileWriter& writer();

  Dictionary<std::string, int>& dictInt();
  Dictionary<std::string, std::string>& dictString();

  static std::unique_ptr<DataManager> _instance;
  static std::optional<std::string> _prefix;
  static bool _isPrefixSet;

  std::optional<Dictionary<std::string, int>> _dictInt;
  std::optional<Dictionary<std::string, std::string>> _dictString;
};

// ---- templates ----

template <class T>
std::string DataManager::Serealize(const T& value) {
  return engine::toCompactJson(nlohmann::json{{"value", engine::toJsonValue(value)}});
}

template <class T>
T DataManager::Deserealize(std::string_view value) {
  const auto json = nlohmann::json::parse(value);
  if (!json.is_object()) throw engine::JsonMappingError("JSON must represent an object type");
  const auto it = json.find("value");
  if (it == json.end() || it->is_null()) return T{};
  return engine::fromJsonValue<T>(*it);
}

template <class T, class Range>
std::string DataManager::SerealizeArray(const Range& array) {
  auto items = nlohmann::json::array();
  if constexpr (std::ranges::sized_range<const Range>)
    items.get_ref<nlohmann::json::array_t&>().reserve(std::ranges::size(array));
  for (const auto& item : array) items.push_back(engine::toJsonValue(static_cast<const T&>(item)));
  return engine::toCompactJson(nlohmann::json{{"array", std::move(items)}});
}

template <class T>
std::vector<T> DataManager::DeserealizeArray(std::string_view json) {
  const auto parsed = nlohmann::json::parse(json);
  if (!parsed.is_object()) throw engine::JsonMappingError("JSON must represent an object type");
  const auto it = parsed.find("array");
  if (it == parsed.end() || it->is_null()) return {};
  if (!it->is_array()) throw engine::JsonMappingError("\"array\" is not an array");
  std::vector<T> out;
  out.reserve(it->size());
  for (const auto& item : *it) out.push_back(engine::fromJsonValue<T>(item));
  return out;
}

template <class T>
requires(!std::is_array_v<T>) void DataManager::Save(const T& data, std::string_view filename) {
  if constexpr (std::is_same_v<T, engine::DateTime>) {
    SaveByString_(data.ToIsoString(), filename);
  } else if constexpr (std::is_same_v<T, engine::TimeSpanTicks>) {
    SaveByString_(engine::ToString(data), filename);
  } else {
    WriteFile(Serealize(data), filename);
  }
}

template <class T>
void DataManager::Save(const std::vector<T>& data, std::string_view filename) {
  SaveArray<T>(data, filename);
}

template <class T, std::size_t N>
void DataManager::Save(const std::array<T, N>& data, std::string_view filename) {
  SaveArray<T>(data, filename);
}

template <class T, std::size_t N>
requires(!std::is_same_v<std::remove_cv_t<T>, char>) void DataManager::Save(const T (&data)[N],
                                                                            std::string_view filename) {
  SaveArray<T>(data, filename);
}

template <class T>
T DataManager::Load(std::string_view filename) {
  if constexpr (std::is_same_v<T, engine::DateTime>) {
    return LoadDateTime(filename);
  } else if constexpr (std::is_same_v<T, long double>) {
    return LoadDecimal(filename);
  } else if constexpr (std::is_same_v<T, engine::TimeSpanTicks>) {
    return LoadTimeSpan(filename);
  } else {
    const std::string text = ReadTextFile(filename);
    if (text.empty()) return T{};
    try {
      return Deserealize<T>(text);
    } catch (const std::exception& error) {
      warnLoad(filename, error);
      return T{};
    }
  }
}

template <class T, class Data>
void DataManager::SaveArray(const Data& data, std::string_view filename) {
  if constexpr (IsList<Data>()) {
    WriteFile(SerealizeArray<T>(data), filename);
  } else {
    WriteFile(engine::toCompactJson(nlohmann::json(data)), filename);
  }
}

template <class T>
std::vector<T> DataManager::LoadArray(std::string_view filename) {
  const std::string text = ReadTextFile(filename);
  if (text.empty()) return {};
  try {
    return DeserealizeArray<T>(text);
  } catch (const std::exception& error) {
    warnLoad(filename, error);
    return {};
  }
}

template <class T, class Data>
void DataManager::SaveList(const Data& data, std::string_view filename) {
  SaveArray<T>(data, filename);
}

template <class T>
std::vector<T> DataManager::LoadList(std::string_view filename) {
  return LoadArray<T>(filename);
}

template <class Map>
std::string DataManager::SerealizeDictionary(const Map& dict) {
  std::string text;
  AppendDictionaryText(text, dict);
  return text;
}

template <class Map>
void DataManager::AppendDictionaryText(std::string& text, const Map& dict) {
  text.reserve(text.size() + 32 + dict.size() * 24);
  WriteDictionaryText(text, dict, std::string::npos, [](std::string&) {});
}

template <class Map, class Drain>
void DataManager::WriteDictionaryText(std::string& text, const Map& dict, std::size_t piece, const Drain& drain) {
  using Key = typename Map::key_type;
  using Value = typename Map::mapped_type;
  // Entries go out in runs of this many, each run small enough to stay in the cache.
  constexpr std::size_t kRun = 256;
  // Written straight from the entries, in the text the mapper would give.
  const auto appendList = [&](auto part) {
    constexpr bool keys = decltype(part)::value;
    using Item = std::conditional_t<keys, Key, Value>;
    text += "{\"array\":[";
    const auto itemOf = [](const auto& entry) -> const Item& {
      if constexpr (keys)
        return entry.first;
      else
        return entry.second;
    };
    for (auto from = dict.begin(); from != dict.end();) {
      auto to = from;
      for (std::size_t n = 0; n < kRun && to != dict.end(); ++n) ++to;
      const JsonTextWriter::Run<decltype(from)> run{from, to};
      if (from != dict.begin()) text += ',';
      // The common lists (plain texts, integers) go into the buffer with a cursor, without an
      // append per item; anything else item by item.
      if (!JsonTextWriter::AppendFast(text, run, itemOf)) {
        for (auto it = from; it != to; ++it) {
          if (it != from) text += ',';
          JsonTextWriter::AppendValue<Item>(text, itemOf(*it));
        }
      }
      from = to;
      if (text.size() >= piece) drain(text);
    }
    text += "]}";
  };
  appendList(std::true_type{});
  text += DICTIONARY_DIVIDER;
  appendList(std::false_type{});
}

template <class TKey, class TValue>
DataManager::Dictionary<TKey, TValue> DataManager::DeserealizeDictionary(std::string_view json) {
  if (json.empty()) return {};
  try {
    const auto divider = json.find(DICTIONARY_DIVIDER);
    if (divider == std::string_view::npos) throw engine::JsonMappingError("the divider \"-dict-\" is missing");
    auto keys = DeserealizeList<TKey>(json.substr(0, divider));
    auto values = DeserealizeList<TValue>(json.substr(divider + DICTIONARY_DIVIDER.size()));
    if (keys.size() != values.size()) return {};
    Dictionary<TKey, TValue> dict;
    for (std::size_t i = 0; i < keys.size(); ++i) {
      if (!dict.emplace(std::move(keys[i]), std::move(values[i])).second)
        throw engine::JsonMappingError("An item with the same key has already been added.");
    }
    return dict;
  } catch (const std::exception& error) {
    engine::Log::warning(std::string("Error deserealizing dict. ") + error.what());
    return {};
  }
}

template <class Map>
void DataManager::SaveDictionary(const Map& dict, std::string_view filename) {
  // The text goes to the cipher a cache-sized piece at a time; it is never held whole.
  constexpr std::size_t kPiece = 16 * 1024;
  WriteFileWith(filename, 32 + dict.size() * 24, [&](CryptographyManager::Encryption& encryption) {
    thread_local std::string text;
    text.clear();
    text.reserve(kPiece + 4096);
    WriteDictionaryText(text, dict, kPiece, [&](std::string& part) {
      encryption.append(part);
      part.clear();
    });
    encryption.append(text);
  });
}

template <class TKey, class TValue>
DataManager::Dictionary<TKey, TValue> DataManager::LoadDictionary(std::string_view filename) {
  return DeserealizeDictionary<TKey, TValue>(ReadTextFile(filename));
}

}  // namespace Velquiz
