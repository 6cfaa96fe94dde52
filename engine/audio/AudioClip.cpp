/*
 * Loads sound clips in two stages and shares them between users. Load resolves the name to a file,
 * looks for a live clip in the cache, and otherwise reads just the header to learn format and
 * length. The samples follow at the first data() call, which moves the clip once from Pending to
 * Loaded or Unreadable under its mutex. Clips made in code start out Loaded and bypass the cache.
 */
#include "engine/audio/AudioClip.h"

#include <array>
#include <fstream>
#include <map>

#include "engine/audio/WavFile.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"

namespace engine {
namespace {

// Loaded clips by file; entries expire when the last user lets go. Main thread only.
std::map<std::string, std::weak_ptr<const AudioClip>, std::less<>>& loaded() {
  // Expired entries stay in the map until the same file is loaded again and overwrites them.
  static std::map<std::string, std::weak_ptr<const AudioClip>, std::less<>> cache;
  return cache;
}

// Enough for the header of any common writer (format, and the odd LIST or fact chunk before
// the samples); a longer one is read whole.
constexpr std::size_t HeaderBytes = 4096;

std::vector<std::byte> readFile(const std::filesystem::path& file) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(file, ec);
  if (ec) return {};
  std::vector<std::byte> bytes(static_cast<std::size_t>(size));
  std::ifstream in(file, std::ios::binary);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Cuts the buffer to what was really read, so a file that shrank or would not open leaves no
  // zero padding behind.
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return bytes;
}

// The header from the file's first bytes (no heap, no stream buffer: start-up reads nine of
// these), or from the whole file when it goes on past them.
std::optional<WavHeader> readHeader(const std::filesystem::path& file, std::string* reason) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(file, ec);
  if (ec) return readWavHeader({}, reason);
  std::array<std::byte, HeaderBytes> start;
  std::ifstream in;
  // Called before open, because a stream may ignore a buffer change once its file is open.
  in.rdbuf()->pubsetbuf(nullptr, 0);
  in.open(file, std::ios::binary);
  in.read(reinterpret_cast<char*>(start.data()), static_cast<std::streamsize>(start.size()));
  const auto read = static_cast<std::size_t>(in.gcount());
  // The parser gets the full size along with the first bytes, so it can account for samples beyond
  // them: a 100000-byte file passes 4096 bytes and the size 100000. The maximum covers a file that
  // grew after its size was taken.
  auto header = readWavHeader(std::span(start).first(read), std::max<std::uintmax_t>(size, read), reason);
  // Reading the whole file helps only if there is more of it; a bad 3000-byte file has already
  // been seen in full and fails here.
  if (!header && read < size) return readWavHeader(readFile(file), reason);
  return header;
}

void warnUnreadable(const std::string& assetPath, const std::string& reason) {
  Log::warning("Audio clip " + assetPath + " could not be read: " + reason);
}

}  // namespace

// frames_ is computed before data_ takes the samples, which relies on the order in which the
// members are declared. The division needs at least one channel, which Create checks.
AudioClip::AudioClip(std::string name, std::vector<std::int16_t> samples, int channels, int frequency)
    : name_(std::move(name)),
      frames_(static_cast<int>(samples.size()) / channels),
      channels_(channels),
      frequency_(frequency),
      state_(Samples::Loaded),
      data_(std::move(samples)) {}

AudioClip::AudioClip(std::string name, Source source, int frames, int channels, int frequency)
    : name_(std::move(name)),
      frames_(frames),
      channels_(channels),
      frequency_(frequency),
      source_(std::move(source)),
      state_(Samples::Pending) {}

AudioClipPtr AudioClip::Create(std::string name, std::vector<std::int16_t> samples, int channels, int frequency) {
  if (channels < 1 || frequency < 1) return nullptr;
  // Drops an incomplete last frame: 7 stereo samples become 6, which is 3 frames.
  samples.resize(samples.size() - samples.size() % static_cast<std::size_t>(channels));
  return AudioClipPtr(new AudioClip(std::move(name), std::move(samples), channels, frequency));
}

AudioClipPtr AudioClip::CreateSilent(std::string name, float seconds, int frequency) {
  // Rounds to the nearest frame: 0.25 s at 22050 Hz is 5512.5 and becomes 5513. Zero, negative and
  // NaN lengths give an empty clip.
  const auto frames = seconds > 0.0f ? static_cast<std::size_t>(seconds * static_cast<float>(frequency) + 0.5f) : 0;
  return Create(std::move(name), std::vector<std::int16_t>(frames, 0), 1, frequency);
}

AudioClipPtr AudioClip::Load(std::string_view name) {
  std::string path = "audio/" + std::string(name);
  if (!path.ends_with(".wav")) path += ".wav";
  const auto file = Resources::resolve(path);
  if (!file) {
    Log::warning("Audio clip not found: " + path);
    return nullptr;
  }
  // The key is the resolved file, so "click" and "click.wav" share one clip.
  const std::string key = file->string();
  auto& cache = loaded();
  if (auto it = cache.find(key); it != cache.end())
    if (auto live = it->second.lock()) return live;

  std::string reason;
  const auto header = readHeader(*file, &reason);
  if (!header) {
    warnUnreadable(path, reason);
    return nullptr;
  }
  auto clip = AudioClipPtr(new AudioClip(std::filesystem::path(path).stem().string(), Source{path, *file},
                                         static_cast<int>(header->frames), header->channels, header->frequency));
  cache[key] = clip;
  return clip;
}

float AudioClip::length() const {
  return static_cast<float>(static_cast<double>(frames_) / static_cast<double>(frequency_));
}

std::span<const std::int16_t> AudioClip::data() const {
  std::lock_guard lock(mutex_);
  // An Unreadable clip is not tried again, so its warning appears once. After this step data_ no
  // longer changes, and the returned span stays valid as long as the clip does.
  if (state_ == Samples::Pending) readSamples();
  return data_;
}

bool AudioClip::samplesLoaded() const {
  std::lock_guard lock(mutex_);
  return state_ == Samples::Loaded;
}

void AudioClip::readSamples() const {
  std::string reason;
  auto wav = decodeWav(readFile(source_.file), &reason);
  // The length was promised at load: samples of another shape would break the timing.
  if (wav && (wav->channels != channels_ || wav->frequency != frequency_ || wav->frames() != frames_)) {
    wav.reset();
    reason = "the file changed since it was loaded";
  }
  if (!wav) {
    warnUnreadable(source_.assetPath, reason);
    state_ = Samples::Unreadable;
    return;
  }
  data_ = std::move(wav->samples);
  state_ = Samples::Loaded;
}

}  // namespace engine
