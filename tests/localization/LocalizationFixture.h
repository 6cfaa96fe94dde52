#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/resources/Resources.h"
#include "support/HeadlessWorld.h"

namespace localization_test {

// A headless world whose assets root is an empty temporary folder: each test writes the
// translation table and language lists it needs. Loaded localization state is forgotten
// with the world.
class LocalizationTest : public testing_support::HeadlessWorldTest {
 protected:
  LocalizationTest() { engine::Resources::setRoot(assets.path()); }
  ~LocalizationTest() override { engine::Resources::resetRoot(); }

  void put(std::string_view relativePath, std::string_view text) {
    const auto file = assets.path() / std::filesystem::path(std::string(relativePath));
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }
  void putTable(std::string_view csv) { put("NimbLocalization/langs.csv", csv); }
  void putEnabled(std::string_view json) { put("NimbLocalization/languagesEnabled.json", json); }
  void putDefault(std::string_view text) { put("NimbLocalization/languageSelected.txt", text); }

  testing_support::TempFolder assets;
};

}  // namespace localization_test
