#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/nativepopups/NativePopups.h"

namespace testing_support {

// Native popups that draw nothing and keep every alert asked for, in order.
struct RecordingPopups final : platform::nativepopups::NativePopups {
  std::vector<platform::nativepopups::AlertRequest> shown;

  void ShowAlert(platform::nativepopups::AlertRequest alert) override { shown.push_back(std::move(alert)); }
  void ShowRate(platform::nativepopups::RateRequest) override {}
  void ShowPreloader(std::string, std::string) override {}
  void HidePreloader() override {}

  // Installs a new one as the popups of the run; it lives until the next install or reset.
  static RecordingPopups& install() {
    auto popups = std::make_unique<RecordingPopups>();
    RecordingPopups& installed = *popups;
    platform::nativepopups::NativePopups::install(std::move(popups));
    return installed;
  }
};

}  // namespace testing_support
