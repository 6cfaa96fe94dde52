#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/core/Log.h"
#include "engine/scene/World.h"

namespace testing_support {

// A fresh temporary folder, removed with the object.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// A headless world on the simulated clock, with its own data folder, a fixed device
// identifier, a seeded random generator and a log capture. Frames are stepped by the test.
class HeadlessWorldTest : public ::testing::Test {
 protected:
  HeadlessWorldTest();
  ~HeadlessWorldTest() override;

  engine::World& world() { return *world_; }
  // Advances simulated time by whole fixed frames (60 per second).
  void advance(double seconds) { world_->advance(seconds); }
  void frames(int count) { world_->advanceFrames(count); }
  // Tears the world down (as an app exit would) and starts a new one on the same data folder.
  void restartWorld();

  engine::LogCapture log;
  TempFolder dataFolder;

 private:
  std::unique_ptr<engine::World> world_;
};

}  // namespace testing_support
