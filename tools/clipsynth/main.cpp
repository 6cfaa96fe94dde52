// Writes the game's synthesised clips as 16-bit mono WAV files.
//   clipsynth [OUTPUT-FOLDER]   (default: assets/audio)
#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "Clips.h"
#include "app/cli/CommandLineRules.h"
#include "engine/audio/WavFile.h"

// Takes every clip the synthesiser returns, encodes each as a mono WAV and writes it into one
// folder, stopping with status 1 at the first file that fails. Clips written before the failure
// stay on disk.
int main(int argc, char** argv) {
  CLI::App app{"Writes the game's synthesised clips as 16-bit mono WAV files", "clipsynth"};
  std::filesystem::path folder = "assets/audio";
  app.add_option("folder", folder, "Folder to write the clips to (made if missing)")->capture_default_str();
  app.set_version_flag("--version", "clipsynth " VELQUIZ_VERSION);
  if (auto exit = velquiz_cli::Parse(app, argc, argv)) return *exit;
  std::error_code ec;
  // With an error code passed in, a folder that can't be made throws nothing here; it shows up as
  // a failed write of the first clip.
  std::filesystem::create_directories(folder, ec);
  for (auto& clip : clipsynth::allClips()) {
    // The samples are moved out, so from here on only the clip's name and rate may be used.
    engine::WavData wav{clip.rate, 1, std::move(clip.samples)};
    const auto bytes = engine::encodeWav(wav);
    const auto file = folder / (clip.name + ".wav");
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      std::fprintf(stderr, "clipsynth: can't write %s\n", file.string().c_str());
      return 1;
    }
    std::printf("%-34s %6.3f s\n", file.string().c_str(), static_cast<double>(wav.frames()) / wav.frequency);
  }
  return 0;
}
