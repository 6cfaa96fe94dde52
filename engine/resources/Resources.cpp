/*
 * Maps asset paths to files under one process-wide root and reads them whole. resolve() does the
 * checking and searching, and both exists() and loadText() go through it, so they follow the same
 * lookup rules. The mutex guards only the root, which root() returns as a copy, so file access
 * runs without holding the lock.
 */
#include "engine/resources/Resources.h"

#include <array>
#include <fstream>
#include <mutex>
#include <sstream>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/resources/DefaultAssetsRoot.h"

namespace engine {
namespace {

struct State {
  std::mutex mutex;
  std::filesystem::path root = defaultAssetsRoot();
};

// Built on first use, so it's ready even when called while other statics are being initialised.
State& state() {
  static State s;
  return s;
}

constexpr std::array<std::string_view, 4> Extensions{".json", ".txt", ".csv", ".bytes"};

// A relative path that stays inside the root, judged by its text alone.
bool staysInside(const std::filesystem::path& relative) {
  // An empty path is refused too, and the loop below rejects "a/../b" although it would end up
  // inside.
  if (relative.empty() || relative.has_root_name() || relative.has_root_directory()) return false;
  for (const auto& part : relative)
    if (part == "..") return false;
  return true;
}

// The error_code overload turns a failed lookup into false instead of an exception.
bool isFile(const std::filesystem::path& file) {
  std::error_code ec;
  return std::filesystem::is_regular_file(file, ec);
}

}  // namespace

std::filesystem::path Resources::root() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  return s.root;
}

void Resources::setRoot(std::filesystem::path root) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  s.root = std::move(root);
}

void Resources::resetRoot() { setRoot(defaultAssetsRoot()); }

std::optional<std::filesystem::path> Resources::resolve(std::string_view path) {
  const std::filesystem::path relative{std::string(path)};
  if (!staysInside(relative)) {
    Log::warning("Resources: refused path outside the assets root: " + std::string(path));
    return std::nullopt;
  }
  const auto base = root() / relative;
  if (isFile(base)) return base;
  for (const auto extension : Extensions) {
    auto candidate = base;
    // Appends to the name rather than replacing an extension: "a.b" is tried as "a.b.json". The
    // first match in the order of Extensions wins.
    candidate += extension;
    if (isFile(candidate)) return candidate;
  }
  return std::nullopt;
}

bool Resources::exists(std::string_view path) { return resolve(path).has_value(); }

std::optional<std::string> Resources::loadText(std::string_view path) {
  const auto file = resolve(path);
  if (!file) return std::nullopt;
  // Binary mode keeps the bytes as stored, without line-ending conversion.
  std::ifstream in(*file, std::ios::binary);
  if (!in) {
    Log::warning("Resources: can't read " + file->string());
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return std::move(text).str();
}

}  // namespace engine
