#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "game/links/IRewardedVideoFacade.h"

namespace testing_support {

// The game's rewarded-video facade for tests: a video is ready or not; a request made while
// none is ready only counts as a notice (the callback is never called, as the real facade
// does); shown videos wait for the test to end them. Registered while the object lives.
class FakeRewardedVideos final : public AdNetworks::IRewardedVideoFacade {
 public:
  FakeRewardedVideos() : link_(AdNetworks::RewardedVideoFacade::slot.install(*this)) {}
  FakeRewardedVideos(const FakeRewardedVideos&) = delete;
  FakeRewardedVideos& operator=(const FakeRewardedVideos&) = delete;

  bool IsRewardedVideoLoaded() override { return loaded; }
  void ShowRewardedVideo(std::function<void(bool)> onRew) override {
    if (!loaded) {
      ++notices;
      return;
    }
    shown.push_back(std::move(onRew));
  }
  // Ends the video shown last: watched to the end (rewarded) or closed early.
  void finish(bool rewarded) {
    ASSERT_FALSE(shown.empty()) << "no video is being shown";
    auto onRew = std::move(shown.back());
    shown.pop_back();
    onRew(rewarded);
  }

  // Leaves the slot: the game then has no facade (or the one behind this stand-in).
  void uninstall() { link_.reset(); }

  bool loaded = true;
  int notices = 0;
  std::vector<std::function<void(bool)>> shown;

 private:
  engine::Slot<AdNetworks::IRewardedVideoFacade>::Installation link_;
};

}  // namespace testing_support
