/*
 * Writes and reads session files: one JSON object a line, each with a checksum that also covers
 * the checksum of the line before, closed by an end line that counts the lines. SessionWriter
 * keeps the running chain, the line count and the bytes used, and after each line prepares the end
 * line a crash handler would append. finish() writes the ordinary end line and closes the file.
 * ReadSession() follows the chain from the same start and refuses the whole text at the first line
 * that breaks a rule.
 */
#include "engine/session/SessionFile.h"

#include <openssl/evp.h>

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstring>
#include <utility>

#include "engine/core/PrivateFiles.h"
#include "engine/text/Utf8.h"

namespace engine {
namespace {

// Takes the place of a checksum before the first line; writer and reader must start from the same
// text, and changing it makes existing files unreadable.
constexpr const char* kChainStart = "velquiz-session";
constexpr std::size_t kChecksumChars = 16;
// Room every other line leaves for the end line.
constexpr std::size_t kEndReserve = 256;

// Text that is not UTF-8 is written with replacement characters, so that it reads back as written.
std::string dump(const nlohmann::json& line) {
  return line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Each sum rests on the one before, so changing, moving or dropping a line in the middle shows at
// that line or the next. 16 hex digits are 64 bits of the hash.
std::string checksum(const std::string& previous, const std::string& line) {
  return Sha256Hex(previous + "\n" + line).substr(0, kChecksumChars);
}

// The crash end line, double-buffered: the handler reads the one `crashEnd` names.
struct CrashEnd {
  char line[2][192] = {};
  std::size_t length[2] = {};
};
CrashEnd crashEnd;
std::atomic<int> crashEndIndex{-1};
std::atomic<int> crashEndFd{-1};

SessionRead refused(std::size_t line, std::string error) {
  SessionRead read;
  read.errorLine = line;
  read.error = std::move(error);
  return read;
}

}  // namespace

std::string Sha256Hex(std::string_view bytes) {
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int length = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_sha256(), nullptr);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  text.reserve(length * 2);
  for (unsigned int i = 0; i < length; ++i) {
    text += kHex[digest[i] >> 4];
    text += kHex[digest[i] & 15];
  }
  return text;
}

std::string TextOf(const nlohmann::json& line, const char* key, std::string fallback) {
  const auto it = line.find(key);
  return it != line.end() && it->is_string() ? it->get<std::string>() : fallback;
}

double NumberOf(const nlohmann::json& line, const char* key, double fallback) {
  const auto it = line.find(key);
  return it != line.end() && it->is_number() ? it->get<double>() : fallback;
}

// Strict about the type: 3.0 is held as a floating number and gives the fallback.
long long IntegerOf(const nlohmann::json& line, const char* key, long long fallback) {
  const auto it = line.find(key);
  return it != line.end() && it->is_number_integer() ? it->get<long long>() : fallback;
}

// Valid UTF-8 stays readable under b. Other bytes go in base64 under b64, since dump() would put
// replacement characters in their place.
void PutBody(nlohmann::json& line, const std::string& body) {
  if (ToValidUtf8(body) == body) {
    line["b"] = body;
    return;
  }
  // Four characters for every three bytes begun: 5 bytes need 8. EVP_EncodeBlock adds a NUL, which
  // lands on the string's own terminator.
  std::string encoded(4 * ((body.size() + 2) / 3), '\0');
  const int written =
      EVP_EncodeBlock(reinterpret_cast<unsigned char*>(encoded.data()),
                      reinterpret_cast<const unsigned char*>(body.data()), static_cast<int>(body.size()));
  encoded.resize(static_cast<std::size_t>(written));
  line["b64"] = encoded;
}

std::optional<std::string> GetBody(const nlohmann::json& line) {
  if (const auto it = line.find("b"); it != line.end() && it->is_string()) return it->get<std::string>();
  const auto it = line.find("b64");
  if (it == line.end() || !it->is_string()) return std::nullopt;
  const auto& encoded = it->get_ref<const std::string&>();
  if (encoded.size() % 4 != 0) return std::nullopt;
  std::string body(encoded.size() / 4 * 3, '\0');
  const int length =
      EVP_DecodeBlock(reinterpret_cast<unsigned char*>(body.data()),
                      reinterpret_cast<const unsigned char*>(encoded.data()), static_cast<int>(encoded.size()));
  if (length < 0) return std::nullopt;
  // EVP_DecodeBlock counts the bytes the padding stands for.
  std::size_t padding = 0;
  for (auto c = encoded.rbegin(); c != encoded.rend() && *c == '=' && padding < 2; ++c) ++padding;
  // 8 characters decode to 6 bytes; with one = at the end, 1 is taken off and the 5 original bytes
  // are left.
  body.resize(static_cast<std::size_t>(length) - padding);
  return body;
}

std::optional<SessionWriter> SessionWriter::create(const std::filesystem::path& path, std::size_t maxBytes) {
  // The owner's alone: the file holds what the servers answered, session tickets included.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return std::nullopt;
  // The mode given to open() applies only when it creates the file; one already there keeps its
  // old mode, so the descriptor is handled as well.
  NarrowToOwner(fd);
  std::FILE* file = ::fdopen(fd, "wb");
  if (!file) {
    ::close(fd);
    return std::nullopt;
  }
  return SessionWriter(file, path, maxBytes);
}

SessionWriter::SessionWriter(std::FILE* file, std::filesystem::path path, std::size_t maxBytes)
    : file_(file), path_(std::move(path)), maxBytes_(maxBytes), chain_(kChainStart) {}

// The source gives up its file, so its destructor neither closes it nor disarms the crash line,
// which goes by descriptor and stays right after the move.
SessionWriter::SessionWriter(SessionWriter&& other) noexcept
    : file_(std::exchange(other.file_, nullptr)),
      path_(std::move(other.path_)),
      maxBytes_(other.maxBytes_),
      bytes_(other.bytes_),
      lines_(other.lines_),
      chain_(std::move(other.chain_)),
      full_(other.full_) {}

SessionWriter::~SessionWriter() {
  if (!file_) return;
  // Disarm only for this writer's own descriptor, and before it closes: the system may give the
  // number to another file.
  if (crashEndFd.load() == ::fileno(file_)) crashEndFd = -1;
  std::fclose(file_);
}

// Takes no lock, allocates nothing and goes round stdio, as a crash handler must. The lines before
// are flushed already, so the end line lands after them.
void WriteCrashedSessionEnd() {
  const int fd = crashEndFd.load();
  const int index = crashEndIndex.load();
  if (fd < 0 || index < 0) return;
  const char* at = crashEnd.line[index];
  std::size_t left = crashEnd.length[index];
  while (left > 0) {
    const auto written = ::write(fd, at, left);
    if (written <= 0) return;
    at += written;
    left -= static_cast<std::size_t>(written);
  }
}

void SessionWriter::prepareCrashEnd() {
  // The count includes the end line itself: after 3 lines it says 4, the number ReadSession()
  // reaches there.
  nlohmann::json end = {{"t", "end"}, {"crashed", true}, {"lines", lines_ + 1}};
  end["c"] = checksum(chain_, dump(end));
  const std::string text = dump(end) + "\n";
  // Fill the buffer not in use and switch the index only when it is complete, so a crash in
  // between still finds a whole line.
  const int index = crashEndIndex.load() == 0 ? 1 : 0;
  if (text.size() > sizeof(crashEnd.line[index])) return;
  std::memcpy(crashEnd.line[index], text.data(), text.size());
  crashEnd.length[index] = text.size();
  crashEndIndex = index;
  crashEndFd = ::fileno(file_);
}

bool SessionWriter::write(nlohmann::json line) { return writeLine(std::move(line), kEndReserve); }

bool SessionWriter::writeLine(nlohmann::json line, std::size_t reserve) {
  if (!file_ || full_) return false;
  line.erase("c");
  // Objects keep their keys sorted, so the reader gets the same text by parsing the line, removing
  // c and dumping it again.
  const std::string sum = checksum(chain_, dump(line));
  line["c"] = sum;
  const std::string text = dump(line) + "\n";
  if (bytes_ + text.size() + reserve > maxBytes_) {
    // Once one line does not fit, later ones are refused too, even short ones, so the file has no
    // gap in the middle.
    full_ = true;
    return false;
  }
  std::fwrite(text.data(), 1, text.size(), file_);
  std::fflush(file_);
  bytes_ += text.size();
  chain_ = sum;
  ++lines_;
  prepareCrashEnd();
  return true;
}

void SessionWriter::finish(long long frames) {
  if (!file_) return;
  nlohmann::json end = {{"t", "end"}, {"frames", frames}, {"lines", lines_ + 1}};
  if (full_) end["cut"] = true;
  // The end line is let through a full file: with no reserve asked, it may use the 256 bytes held
  // back.
  full_ = false;
  crashEndFd = -1;
  writeLine(std::move(end), 0);
  // writeLine() has armed the crash line again, which must not follow an end line.
  crashEndFd = -1;
  std::fclose(file_);
  file_ = nullptr;
}

SessionRead ReadSession(std::string_view text) {
  if (text.size() > session_file::kMaxBytes)
    return refused(0, "larger than " + std::to_string(session_file::kMaxBytes) + " bytes");
  if (text.empty()) return refused(1, "the file is empty");
  SessionRead read;
  std::string chain = kChainStart;
  bool ended = false;
  std::size_t number = 0;
  for (std::size_t at = 0; at < text.size();) {
    ++number;
    const auto newline = text.find('\n', at);
    if (newline == std::string_view::npos)
      return refused(number, "the line is cut short (at byte " + std::to_string(at) + "): the file is truncated");
    const std::string_view raw = text.substr(at, newline - at);
    at = newline + 1;
    if (ended) return refused(number, "a line after the end line");
    auto line = nlohmann::json::parse(raw, nullptr, false);
    if (line.is_discarded() || !line.is_object()) return refused(number, "not a JSON object");
    const auto sum = line.find("c");
    if (sum == line.end() || !sum->is_string()) return refused(number, "no checksum");
    const std::string given = sum->get<std::string>();
    line.erase("c");
    const std::string expected = checksum(chain, dump(line));
    if (given != expected) return refused(number, "the checksum does not match: the file was edited");
    chain = expected;
    const auto type = line.find("t");
    if (type == line.end() || !type->is_string()) return refused(number, "no line type");
    if (number == 1) {
      const auto version = line.find("v");
      if (*type != "session" || version == line.end() || !version->is_number_integer())
        return refused(number, "not a session file (no session line)");
      if (*version < session_file::kFirstVersion || *version > session_file::kVersion)
        return refused(number, "session version " + version->dump() + "; this build reads versions " +
                                   std::to_string(session_file::kFirstVersion) + " to " +
                                   std::to_string(session_file::kVersion));
    } else if (*type == "session") {
      return refused(number, "a second session line");
    }
    if (*type == "end") {
      const auto lines = line.find("lines");
      if (lines == line.end() || !lines->is_number_unsigned() || lines->get<std::size_t>() != number)
        return refused(number, "the end line counts other lines than the file has");
      ended = true;
      const auto crashed = line.find("crashed");
      read.crashed = crashed != line.end() && crashed->is_boolean() && crashed->get<bool>();
      const auto cut = line.find("cut");
      read.cut = cut != line.end() && cut->is_boolean() && cut->get<bool>();
      continue;
    }
    // The session line is kept as the first entry; the end line only sets flags and is left out.
    read.lines.push_back(std::move(line));
  }
  if (!ended) return refused(number + 1, "no end line: the file is truncated (or its run did not finish)");
  return read;
}

}  // namespace engine
