#include "platform/firebase/RemoteValuesSource.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/resources/Resources.h"
#include "engine/text/BoolText.h"
#include "platform/firebase/BlockingHttpGet.h"

namespace platform::firebase {
namespace {

RemoteValuesRead failed(std::string error) {
  RemoteValuesRead read;
  read.error = std::move(error);
  return read;
}

std::optional<std::string> readFile(const std::filesystem::path& file) {
  std::error_code ec;
  // The error_code overload reports a file system error as false instead of throwing; directories
  // are refused here as well.
  if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream text;
  text << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return text.str();
}

}  // namespace

RemoteValuesRead ParseRemoteValues(std::string_view json) {
  const auto document = nlohmann::json::parse(json, nullptr, false);
  if (document.is_discarded()) return failed("the remote values are not valid JSON");
  if (!document.is_object()) return failed("the remote values are not a JSON object");
  RemoteValuesRead read;
  read.ok = true;
  for (const auto& [key, value] : document.items()) {
    if (value.is_string()) {
      read.values[key] = value.get<std::string>();
    } else if (value.is_boolean()) {
      read.values[key] = engine::boolText(value.get<bool>());
    } else {
      read.values[key] = value.dump();
    }
  }
  return read;
}

RemoteValuesRead ReadRemoteValues(std::string_view source, double timeoutSeconds,
                                  const std::function<bool()>& shouldAbort) {
  const std::string name(source);
  if (name.empty()) return failed("no source of remote values is set");
  // The match is case-sensitive; anything without these exact prefixes is treated as a path.
  if (name.starts_with("http://") || name.starts_with("https://")) {
    auto answer = BlockingHttpGet(name, timeoutSeconds, shouldAbort);
    if (!answer.ok) return failed(name + ": " + answer.error);
    return ParseRemoteValues(answer.body);
  }
  const std::filesystem::path path(name);
  std::optional<std::string> text;
  if (path.is_absolute()) {
    text = readFile(path);
  } else {
    text = engine::Resources::loadText(name);
  }
  if (!text) return failed("can't read " + name);
  auto read = ParseRemoteValues(*text);
  // The parser doesn't know where its text came from, so the source is added here.
  if (!read.ok) read.error = name + ": " + read.error;
  return read;
}

}  // namespace platform::firebase
