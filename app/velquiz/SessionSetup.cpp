/*
 * Records a run's inputs to a session file, or plays such a file back so that the run gets the
 * same inputs again. prepare() works on the options before they are applied: a recording has its
 * machine-dependent values filled in, a replay takes its values from the file's header. start()
 * comes once settings and data folder are in place, as it hashes the one and looks into the other,
 * and then switches engine::Session on. finish() switches it off and turns a replay's differences
 * into an exit code. runOptions() and applyRun() are two halves of one format and must change
 * together.
 */
#include "app/velquiz/SessionSetup.h"

#include <link.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <vector>

#include "engine/core/PrivateFiles.h"
#include "engine/device/DeviceInfo.h"
#include "engine/net/NetworkInterfaces.h"
#include "engine/session/Session.h"
#include "engine/session/SessionFile.h"
#include "engine/settings/Settings.h"
#include "engine/time/WallClock.h"
#include "platform/crash/CrashReporter.h"

namespace velquiz_app {
namespace fs = std::filesystem;

namespace {

constexpr int kDefaultSessionsKept = 5;
constexpr double kDefaultSessionMaxBytes = 4 << 20;
// finish() returns this only when the replayed run itself ended with 0.
constexpr int kReplayDiverged = 5;

// Nothing when the size or the content cannot be read, also when the file shrinks between the two
// steps. An empty file gives an empty text, not nothing.
std::optional<std::string> readFile(const fs::path& path) {
  std::error_code ec;
  const auto size = fs::file_size(path, ec);
  if (ec) return std::nullopt;
  // One byte beyond the limit is enough for the reader to refuse it.
  std::string text(static_cast<std::size_t>(std::min<std::uintmax_t>(size, engine::session_file::kMaxBytes + 1)), '\0');
  std::ifstream in(path, std::ios::binary);
  if (!in.read(text.data(), static_cast<std::streamsize>(text.size()))) return std::nullopt;
  return text;
}

bool writeFile(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  return static_cast<bool>(out);
}

// Callback of dl_iterate_phdr(): appends the build id as hex to the string behind `out`, and
// leaves it as it was when there is no such note.
int noteBuildId(dl_phdr_info* info, std::size_t, void* out) {
  // The first object listed is the program itself.
  auto& id = *static_cast<std::string*>(out);
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const auto& header = info->dlpi_phdr[i];
    if (header.p_type != PT_NOTE) continue;
    const auto* at = reinterpret_cast<const unsigned char*>(info->dlpi_addr + header.p_vaddr);
    const auto* end = at + header.p_memsz;
    // Each note is a 12-byte header, a name and a description, the last two padded to 4 bytes.
    // With a 4-byte name and a 20-byte id, the id starts at 12 + 4 = 16 and the next note at 36.
    while (at + sizeof(ElfW(Nhdr)) <= end) {
      ElfW(Nhdr) note;
      std::memcpy(&note, at, sizeof note);
      const auto* name = at + sizeof note;
      const auto* desc = name + ((note.n_namesz + 3) & ~3u);
      // The name size counts the closing NUL, so "GNU" is 4 bytes and the comparison covers the
      // NUL too.
      if (note.n_type == NT_GNU_BUILD_ID && note.n_namesz == 4 && std::memcmp(name, "GNU", 4) == 0 &&
          desc + note.n_descsz <= end) {
        static constexpr char kHex[] = "0123456789abcdef";
        for (std::size_t b = 0; b < note.n_descsz; ++b) {
          id += kHex[desc[b] >> 4];
          id += kHex[desc[b] & 15];
        }
        return 1;
      }
      at = desc + ((note.n_descsz + 3) & ~3u);
    }
  }
  // Non-zero ends the walk even without an id, so that a shared library's id is never taken for
  // the program's.
  return 1;
}

std::string settingsIdentity() { return engine::Sha256Hex(engine::Settings::raw().dump()).substr(0, 16); }

// The recorded run's own text of a file it was given (a script, an ads profile).
nlohmann::json fileEntry(const std::optional<std::string>& path) {
  // null tells applyRun() that the run was given no such file.
  if (!path) return nullptr;
  std::ifstream in(*path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return {{"name", *path}, {"text", text.str()}};
}

// An unset option is written as null, which textOf() and number() read back as unset.
template <typename T>
nlohmann::json orNull(const std::optional<T>& value) {
  return value ? nlohmann::json(*value) : nlohmann::json(nullptr);
}

// The data, assets and settings paths are left out: they belong to the machine, and the replay
// gets its own. Of --screenshot only its presence is kept.
nlohmann::json runOptions(const CommandLine& o) {
  return {{"headless", o.headless},
          {"runFor", orNull(o.runFor)},
          {"scene", o.scene},
          {"size", {o.size.width, o.size.height}},
          {"language", orNull(o.language)},
          {"deviceId", orNull(o.deviceId)},
          {"seed", orNull(o.seed)},
          {"now", orNull(o.now)},
          {"consent", orNull(o.consent)},
          {"socialLogin", orNull(o.socialLogin)},
          {"ads", fileEntry(o.adsProfile)},
          {"script", fileEntry(o.script)},
          {"autoplay", orNull(o.autoplay)},
          {"botAccuracy", o.botAccuracy},
          {"botHints", o.botHints},
          {"fakeInterfaces", orNull(o.fakeInterfaces)},
          {"screenshot", o.screenshot.has_value()}};
}

// A missing key, a null and a value of another type all give nothing.
std::optional<std::string> textOf(const nlohmann::json& run, const char* key) {
  const auto it = run.find(key);
  if (it == run.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

// The recorded options back on a command line; false when a value is not of its kind.
bool applyRun(const nlohmann::json& run, const fs::path& folder, bool window, CommandLine& o) {
  const auto number = [&](const char* key) -> std::optional<double> {
    const auto it = run.find(key);
    if (it == run.end() || !it->is_number()) return std::nullopt;
    return it->get<double>();
  };
  // A window run is replayed as one (its dialogs, its viewer), only without the window.
  o.headless = !window;
  // Set even when false, so that a --screenshot given to the replay does not open the VPN gate
  // that was closed in the recorded run.
  if (window) {
    const auto shot = run.find("screenshot");
    o.recordedScreenshot = shot != run.end() && shot->is_boolean() && shot->get<bool>();
  }
  // Assigned even when the header has nothing, which clears a limit given on the replay's own
  // command line.
  o.runFor = number("runFor");
  o.scene = textOf(run, "scene").value_or(o.scene);
  if (const auto size = run.find("size"); size != run.end() && size->is_array() && size->size() == 2 &&
                                          (*size)[0].is_number_integer() && (*size)[1].is_number_integer())
    o.size = {(*size)[0].get<int>(), (*size)[1].get<int>()};
  o.language = textOf(run, "language");
  o.deviceId = textOf(run, "deviceId");
  // Read as an integer, not through number(): a double holds integers exactly only up to 2^53, and
  // the seed uses all 64 bits.
  if (const auto seed = run.find("seed"); seed != run.end() && seed->is_number_unsigned())
    o.seed = seed->get<std::uint64_t>();
  o.now = textOf(run, "now");
  o.consent = textOf(run, "consent");
  o.socialLogin = textOf(run, "socialLogin");
  o.fakeInterfaces = textOf(run, "fakeInterfaces");
  if (const auto games = run.find("autoplay"); games != run.end() && games->is_number_integer())
    o.autoplay = games->get<int>();
  o.botAccuracy = number("botAccuracy").value_or(o.botAccuracy);
  o.botHints = number("botHints").value_or(o.botHints);
  // The users of these options take paths, so the recorded text is written to the replay's folder
  // and the option pointed there. The original files are not needed.
  for (const auto& [key, target, file] :
       {std::tuple{"ads", &o.adsProfile, "ads.json"}, std::tuple{"script", &o.script, "script.txt"}}) {
    const auto it = run.find(key);
    if (it == run.end() || it->is_null()) continue;
    const auto text = it->is_object() ? textOf(*it, "text") : std::nullopt;
    if (!text || !writeFile(folder / file, *text)) return false;
    *target = (folder / file).string();
  }
  return true;
}

// Today's start and zone as --now gives them, so that a recorded run starts where its replay will.
std::string startNow() {
  const engine::DateTime now = engine::WallClock::UtcNow();
  const engine::DateTime local = engine::WallClock::ToLocal(now);
  // Minutes east of UTC, rounded because the difference is in floating-point seconds. The sign is
  // printed apart from the digits: -30 gives "-00:30", where -30 / 60 alone would be 0 and lose
  // the minus.
  const int offset = static_cast<int>(std::lround(local.SecondsSince(now) / 60.0));
  char zone[24];
  std::snprintf(zone, sizeof zone, "%c%02d:%02d", offset < 0 ? '-' : '+', std::abs(offset) / 60, std::abs(offset) % 60);
  // The first 19 characters are the date and the time to the second; the offset replaces whatever
  // follows.
  return local.ToIsoString().substr(0, 19) + zone;
}

// The oldest sessions go, so that with the new one `kept` remain.
void pruneSessions(const fs::path& folder, int kept) {
  std::vector<fs::path> sessions;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec))
    if (entry.path().extension() == ".jsonl" && entry.path().filename().string().starts_with("session-"))
      sessions.push_back(entry.path());
  // The names begin with a fixed-width time stamp, so the order by name is the order by age.
  std::sort(sessions.begin(), sessions.end());
  const std::size_t keepOld = static_cast<std::size_t>(std::max(0, kept - 1));
  // With 7 files and kept = 5, keepOld is 4 and the files 0, 1 and 2 go. The sum on the left
  // avoids an unsigned subtraction that would wrap when there are fewer files than keepOld.
  for (std::size_t i = 0; i + keepOld < sessions.size(); ++i) fs::remove(sessions[i], ec);
}

fs::path newSessionPath(const fs::path& folder) {
  const auto seconds =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  const engine::DateTime started = engine::DateTime::FromUnixSeconds(static_cast<double>(seconds));
  std::string stamp = started.ToIsoString().substr(0, 19);
  std::erase(stamp, '-');
  std::erase(stamp, ':');
  // The process id keeps two runs started in the same second apart.
  return folder / ("session-" + stamp + "-" + std::to_string(::getpid()) + ".jsonl");
}

// The sessions folder does not count, as start() may have just made it. A data folder that does
// not exist yet is fresh.
bool dataFolderIsFresh() {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(engine::DeviceInfo::persistentDataPath(), ec))
    if (entry.path().filename() != "sessions") return false;
  return true;
}

}  // namespace

// Held by pointer, so that moving a SessionSetup hands the folder over and it is removed once, by
// the last owner.
struct SessionSetup::Replay {
  fs::path file;
  fs::path folder;  // the replay's own files, removed with it
  nlohmann::json header;
  std::vector<nlohmann::json> lines;
  bool window = false;  // a window run's session

  ~Replay() {
    std::error_code ec;
    // The folder is still unset when the file was refused before mkdtemp().
    if (!folder.empty()) fs::remove_all(folder, ec);
  }
};

std::string BuildIdentity() {
  static const std::string id = [] {
    std::string found;
    dl_iterate_phdr(&noteBuildId, &found);
    if (found.empty())
      if (auto program = readFile("/proc/self/exe")) found = engine::Sha256Hex(*program).substr(0, 40);
    return found;
  }();
  return id;
}

// Defaulted here and not in the header, because unique_ptr needs the complete Replay to delete it.
SessionSetup::SessionSetup() = default;
SessionSetup::SessionSetup(SessionSetup&&) noexcept = default;
// The mode is global, not this object's: a moved-from SessionSetup destroyed during a session
// would stop it. The moves out of prepare() happen before start(), when no session is on.
SessionSetup::~SessionSetup() {
  // A run that never got to its frames still closes its file.
  if (engine::Session::mode() != engine::Session::Mode::Off) engine::Session::stop(0);
}

std::optional<SessionSetup> SessionSetup::prepare(CommandLine& options) {
  SessionSetup setup;
  if (!options.replay) {
    // A window run on the real clock is recorded too: its frames' clock steps and its window's
    // events go in the session besides.
    setup.window_ = !(options.headless || options.script || options.autoplay);
    // What the run would take from the machine, made explicit so that its replay takes the same.
    if (!options.now) options.now = startNow();
    if (!options.seed) {
      std::random_device entropy;
      // random_device gives 32 bits a call, hence two calls for a 64-bit seed.
      options.seed = (std::uint64_t{entropy()} << 32) | entropy();
    }
    if (!options.deviceId) options.deviceId = engine::DeviceInfo::deviceUniqueIdentifier();
    if (!options.language) options.language = std::string(engine::ToString(engine::DeviceInfo::systemLanguage()));
    // Written in the form SetUpServerStandIns() parses, such as "eth0,wlan0:down". With no
    // interfaces the option is still set, so the run sees a fixed empty list instead of the
    // machine's.
    if (!options.fakeInterfaces) {
      std::string names;
      for (const auto& interface : engine::NetworkInterfaces::list())
        names += (names.empty() ? "" : ",") + interface.name + (interface.isUp ? "" : ":down");
      options.fakeInterfaces = names;
    }
    // Set for each run that is not a replay; without --record it holds no path and start() chooses
    // one.
    setup.recordTo_ = options.record.value_or("");
    return setup;
  }

  const std::string& name = *options.replay;
  const auto refuse = [&](std::size_t line, const std::string& why) {
    std::fprintf(stderr, "velquiz: session file %s: line %zu: %s\n", name.c_str(), line, why.c_str());
    return std::nullopt;
  };
  const auto text = readFile(name);
  if (!text) {
    std::fprintf(stderr, "velquiz: cannot read session file %s\n", name.c_str());
    return std::nullopt;
  }
  auto read = engine::ReadSession(*text);
  if (!read.ok()) return refuse(read.errorLine, read.error);
  if (read.cut)
    std::fprintf(stderr,
                 "velquiz: session file %s: its recording stopped at the size limit (\"sessionMaxBytes\"): the replay "
                 "matches the run only as far as its last line\n",
                 name.c_str());
  auto replay = std::make_unique<Replay>();
  replay->file = name;
  // The first line is the header; the rest are what engine::Session plays.
  replay->header = std::move(read.lines.front());
  read.lines.erase(read.lines.begin());
  replay->lines = std::move(read.lines);
  // Another build may ask for its inputs in another order, so this is checked before the options
  // are touched. The settings must wait for start(), as they are not loaded yet.
  const auto build = engine::TextOf(replay->header, "build");
  if (build != BuildIdentity())
    return refuse(1, "recorded by another build (build id " + build + ", version " +
                         engine::TextOf(replay->header, "version") + "); this is build " + BuildIdentity() +
                         ": replay it with the build that recorded it");
  replay->window = engine::TextOf(replay->header, "kind") == "window";
  const auto run = replay->header.find("run");
  if (run == replay->header.end() || !run->is_object()) return refuse(1, "no run options");
  std::string folder = (fs::temp_directory_path() / "velquiz-replay-XXXXXX").string();
  // mkdtemp() fills in the X's in the string itself and makes the folder for this user only.
  if (!::mkdtemp(folder.data())) {
    std::fprintf(stderr, "velquiz: cannot make a folder for the replay in %s\n", fs::temp_directory_path().c_str());
    return std::nullopt;
  }
  // From here each return without a result also removes the folder, through ~Replay().
  replay->folder = folder;
  if (!applyRun(*run, replay->folder, replay->window, options)) return refuse(1, "run options of the wrong kind");
  // Without --data-dir the replay starts with no saves, and its own go when the folder is removed.
  if (!options.dataDir) options.dataDir = (replay->folder / "data").string();
  if (replay->header.contains("freshData") && replay->header["freshData"] == false)
    std::fprintf(stderr,
                 "velquiz: session file %s: the recorded run started from saved game data, which a session does not "
                 "hold; the replay starts from %s\n",
                 name.c_str(), options.dataDir->c_str());
  setup.replay_ = std::move(replay);
  return setup;
}

bool SessionSetup::start(const CommandLine& options) {
  if (replay_) {
    const auto recorded = engine::TextOf(replay_->header, "settings");
    if (recorded != settingsIdentity()) {
      std::fprintf(stderr,
                   "velquiz: session file %s: line 1: recorded with other settings (%s; these are %s): give the replay "
                   "the settings file of the recorded run with --settings\n",
                   replay_->file.c_str(), recorded.c_str(), settingsIdentity().c_str());
      return false;
    }
    engine::Session::replay(replay_->lines);
    return true;
  }
  if (!recordTo_) return true;
  fs::path path = *recordTo_;
  std::size_t maxBytes = engine::session_file::kMaxBytes;
  if (path.empty()) {
    const int kept = engine::Settings::getInt("sessionsKept", kDefaultSessionsKept);
    // Zero or less turns the routine recording off; --record does not come this way.
    if (kept <= 0) return true;
    maxBytes =
        static_cast<std::size_t>(std::clamp(engine::Settings::getDouble("sessionMaxBytes", kDefaultSessionMaxBytes),
                                            4096.0, static_cast<double>(engine::session_file::kMaxBytes)));
    const fs::path folder = engine::DeviceInfo::persistentDataPath() / "sessions";
    std::error_code ec;
    engine::MakePrivateFolder(folder, ec);
    // Done before the new file exists, as pruneSessions() leaves room for one more.
    pruneSessions(folder, kept);
    path = newSessionPath(folder);
  }
  // Looked up before the writer creates its file: a --record path inside the data folder would
  // otherwise make it look used.
  const bool fresh = dataFolderIsFresh();
  auto writer = engine::SessionWriter::create(path, maxBytes);
  if (!writer) {
    std::fprintf(stderr, "velquiz: cannot write session file %s\n", path.c_str());
    return !options.record;  // asked for explicitly, it must be written
  }
  nlohmann::json header = {{"t", "session"},
                           {"v", window_ ? engine::session_file::kWindowVersion : engine::session_file::kFirstVersion},
                           {"build", BuildIdentity()},
                           {"version", engine::DeviceInfo::version()},
                           {"settings", settingsIdentity()},
                           {"freshData", fresh},
                           {"run", runOptions(options)}};
  if (window_) header["kind"] = "window";
  // The header must be the first line, so it is written before engine::Session takes the writer
  // over.
  writer->write(std::move(header));
  engine::Session::record(std::move(*writer));
  // Made absolute so that the path does not depend on the working directory.
  platform::crash::CrashReporter::setSessionFile(fs::absolute(path).string());
  return true;
}

bool SessionSetup::replaysWindow() const { return replay_ && replay_->window; }

int SessionSetup::finish(long long frames, int exitCode) {
  // The mode and the replay's results are read while the session is still on, before stop() ends
  // it.
  const bool replaying = engine::Session::mode() == engine::Session::Mode::Replay;
  const std::size_t unplayed = replaying ? engine::Session::unplayed() : 0;
  const auto divergences = replaying ? engine::Session::divergences() : std::vector<std::string>{};
  engine::Session::stop(frames);
  if (!replaying) return exitCode;
  for (const auto& divergence : divergences) std::fprintf(stderr, "velquiz: replay diverged: %s\n", divergence.c_str());
  if (unplayed > 0)
    std::fprintf(stderr, "velquiz: replay diverged: the run ended with %zu recorded events not asked for\n", unplayed);
  // The run's own failure wins: 1 stays 1 even with divergences, while 0 becomes 5 if an event was
  // left over or an input differed.
  return exitCode == 0 && (unplayed > 0 || !divergences.empty()) ? kReplayDiverged : exitCode;
}

}  // namespace velquiz_app
