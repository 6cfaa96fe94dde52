#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// Replaces a file's whole content so that readers see the old or the new text, never a
// half-written one, even after a crash or power loss: the text goes to a temporary file
// in the same folder, is flushed to disk, and is renamed over the old file. On failure
// the old file stays as it was and `error` (when given) says why.
bool WriteFileAtomically(const std::filesystem::path& file, std::string_view text, std::string* error = nullptr);

}  // namespace engine
