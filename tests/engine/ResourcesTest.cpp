/*
 * Covers the lookup of asset files below a root folder and the JSON settings that are read from
 * that root by default. The fixture makes a temporary folder the root, put() fills it, and the
 * tests then compare what the static Resources and Settings calls return with what they log. Both
 * classes keep process-wide state, such as the root, the settings path and the overrides, so the
 * fixture restores it after each test.
 */
#include "engine/resources/Resources.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/settings/Settings.h"
#include "support/HeadlessWorld.h"

namespace engine {
namespace {

class ResourcesTest : public ::testing::Test {
 protected:
  ResourcesTest() {
    Log::setStderrEnabled(false);
    Resources::setRoot(folder.path());
  }
  // Settings read from the temporary folder must be dropped along with the root, or a later test
  // would see values from a folder that is gone.
  ~ResourcesTest() override {
    Resources::resetRoot();
    Settings::reset();
    Log::setStderrEnabled(true);
  }

  // Missing parent folders are created first, since opening an output stream doesn't create them.
  // The temporary stream closes at the end of its statement, so the text can be read as soon as
  // put() returns.
  void put(const std::string& relative, const std::string& text) const {
    const auto file = folder.path() / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }

  testing_support::TempFolder folder;
  LogCapture log;
};

TEST_F(ResourcesTest, FindsAssetsByPathWithOrWithoutExtension) {
  put("NimbLocalization/langs.csv", "key,English\n");
  put("NimbLocalization/languageSelected.txt", "10");
  put("banks/en.json", "{}");
  put("exact.name", "exact");
  EXPECT_EQ(Resources::loadText("NimbLocalization/langs"), "key,English\n");
  EXPECT_EQ(Resources::loadText("NimbLocalization/langs.csv"), "key,English\n");
  EXPECT_EQ(Resources::loadText("NimbLocalization/languageSelected"), "10");
  EXPECT_EQ(Resources::loadText("banks/en"), "{}");
  // The dot here doesn't start one of the usual extensions; the name is found because it matches a
  // file exactly.
  EXPECT_EQ(Resources::loadText("exact.name"), "exact");
  EXPECT_TRUE(Resources::exists("banks/en"));
  EXPECT_TRUE(log.messages().empty());
}

TEST_F(ResourcesTest, ExtensionsAreTriedInOrderAndFoldersAreNotAssets) {
  put("clip.bytes", "bytes");
  put("clip.txt", "text");
  put("clip/inner.json", "{}");  // a folder of the same name
  // Three entries could answer to "clip". The folder matches the bare name but is passed over, and
  // .txt is tried before .bytes, so the text wins.
  EXPECT_EQ(Resources::loadText("clip"), "text");
  EXPECT_EQ(Resources::resolve("clip"), folder.path() / "clip.txt");
}

TEST_F(ResourcesTest, MissingAssetIsNulloptWithoutNoise) {
  EXPECT_EQ(Resources::loadText("nothing/here"), std::nullopt);
  EXPECT_FALSE(Resources::exists("nothing/here"));
  EXPECT_TRUE(log.messages().empty());
}

TEST_F(ResourcesTest, PathsLeavingTheRootAreRefusedWithAWarning) {
  put("inside.txt", "in");
  // This file really exists next to the root, so a refusal can't be mistaken for a missing file.
  // Its name starts with the root's own name: for a root /tmp/abc it is /tmp/abc-outside.txt,
  // which a plain string prefix check would take as inside.
  std::ofstream(folder.path().parent_path() / (folder.path().filename().string() + "-outside.txt")) << "secret";
  const std::string sibling = "../" + folder.path().filename().string() + "-outside";
  // An absolute path would replace the root when joined to it. "a/../inside" would lead back to
  // the existing inside.txt, yet it is refused as well, so ".." isn't accepted even where it stays
  // within the root. The empty path also counts as refused, which makes five warnings.
  for (const std::string& path :
       {sibling, std::string("/etc/hostname"), std::string("a/../../x"), std::string("a/../inside"), std::string("")}) {
    EXPECT_EQ(Resources::loadText(path), std::nullopt) << path;
  }
  EXPECT_EQ(log.messages(LogLevel::Warning).size(), 5u);
  // The file lies outside the temporary folder, so it has to be removed by hand.
  std::filesystem::remove(folder.path().parent_path() / (folder.path().filename().string() + "-outside.txt"));
}

TEST_F(ResourcesTest, DefaultRootIsTheSourceAssetsFolder) {
  // Undoes the root set by the fixture; the default comes from a path fixed at build time.
  Resources::resetRoot();
  EXPECT_EQ(Resources::root(), std::filesystem::path(VELQUIZ_SOURCE_ASSETS));
  EXPECT_TRUE(Resources::exists("settings"));
}

TEST_F(ResourcesTest, SettingsAreReadFromTheResourcesRootByDefault) {
  put("settings.json", R"({"productName":"FromRoot"})");
  // Forgets settings loaded before, so that the next access looks in the current root.
  Settings::reset();
  EXPECT_EQ(Settings::path(), folder.path() / "settings.json");
  EXPECT_EQ(Settings::getString("productName"), "FromRoot");
}

TEST_F(ResourcesTest, SettingsGettersGiveDefaultsForMissingOrMistypedValues) {
  put("custom.json",
      R"({"name":"Velquiz","count":3,"big":5000000000,"huge":18446744073709551615,"negative":-12,"ratio":0.25,"on":true,
                         "nested":{"host":"localhost","port":8080}})");
  Settings::setPath(folder.path() / "custom.json");
  EXPECT_EQ(Settings::getString("name"), "Velquiz");
  EXPECT_EQ(Settings::getInt("count"), 3);
  EXPECT_EQ(Settings::getDouble("ratio"), 0.25);
  // A whole number can be read as a double, but not the reverse: "ratio" with 0.25 gives the
  // default when read as an int below.
  EXPECT_EQ(Settings::getDouble("count"), 3.0);
  EXPECT_TRUE(Settings::getBool("on"));
  // A key with a leading slash is taken as a JSON pointer into nested objects; other keys name a
  // top-level member.
  EXPECT_EQ(Settings::getString("/nested/host"), "localhost");
  EXPECT_EQ(Settings::getInt("/nested/port"), 8080);
  EXPECT_EQ(Settings::get("nested")["port"], 8080);
  // Wrong type, out of range, absent, bad pointer: the default.
  EXPECT_EQ(Settings::getInt("name", -1), -1);
  EXPECT_EQ(Settings::getInt("big", -1), -1);
  // 18446744073709551615 is 2^64 - 1. The default is -7 here because -1, used in the other checks,
  // would hide that misreading.
  EXPECT_EQ(Settings::getInt("huge", -7), -7);  // not read as -1 through a signed view
  EXPECT_EQ(Settings::getInt("negative"), -12);
  EXPECT_EQ(Settings::getInt("ratio", -1), -1);
  EXPECT_EQ(Settings::getString("count", "d"), "d");
  // The second mistyped read of "count", this time as a bool. It adds no message, because the key
  // was already named when it was read as text.
  EXPECT_FALSE(Settings::getBool("count", false));
  EXPECT_EQ(Settings::getString("absent", "d"), "d");
  EXPECT_EQ(Settings::getString("/nested/none/deeper", "d"), "d");
  // In a JSON pointer "~" must be followed by 0 or 1, so "~p" makes this one malformed. It gives
  // the default instead of throwing.
  EXPECT_EQ(Settings::getString("/bad~pointer", "d"), "d");
  EXPECT_FALSE(Settings::has("absent"));
  // Each mistyped key is named once; absent keys and bad pointers are not mistakes of the file.
  const std::vector<std::string> warned = {
      R"(Settings: "name" should be a whole number in the range of int, not "Velquiz"; using the default)",
      R"(Settings: "big" should be a whole number in the range of int, not 5000000000; using the default)",
      R"(Settings: "huge" should be a whole number in the range of int, not 18446744073709551615; using the default)",
      R"(Settings: "ratio" should be a whole number in the range of int, not 0.25; using the default)",
      R"(Settings: "count" should be a text, not 3; using the default)"};
  // Compares the whole log in order, so an extra message for an absent key or a bad pointer would
  // fail here.
  EXPECT_EQ(log.messages(), warned);
}

TEST_F(ResourcesTest, SettingsOfTheWrongTypeWarnNamingTheKeyOncePerLoad) {
  put("custom.json", R"({"productName":null,"remoteConfigFetchTimeout":"abc","sound":"yes"})");
  Settings::setPath(folder.path() / "custom.json");
  // Six reads of three mistyped keys must leave three warnings; the second pass adds none.
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(Settings::getString("productName", "Velquiz"), "Velquiz");
    EXPECT_EQ(Settings::getDouble("remoteConfigFetchTimeout", 10.0), 10.0);
    EXPECT_TRUE(Settings::getBool("sound", true));
  }
  EXPECT_EQ(log.messages(LogLevel::Warning),
            (std::vector<std::string>{
                R"(Settings: "productName" should be a text, not null; using the default)",
                R"(Settings: "remoteConfigFetchTimeout" should be a number, not "abc"; using the default)",
                R"(Settings: "sound" should be true or false, not "yes"; using the default)"}));
  log.clear();
  // Loading again also forgets which keys were already reported, so the one read below warns once
  // more.
  EXPECT_TRUE(Settings::reload());
  EXPECT_EQ(Settings::getString("productName", "Velquiz"), "Velquiz");
  EXPECT_EQ(log.messages(LogLevel::Warning).size(), 1u);
}

TEST_F(ResourcesTest, SettingsOverridesLastUntilReload) {
  put("custom.json", R"({"name":"Velquiz"})");
  Settings::setPath(folder.path() / "custom.json");
  Settings::set("name", "Override");
  // There is no "ads" object in the file; setting through a pointer creates it on the way.
  Settings::set("/ads/fillRate", 0.5);
  EXPECT_EQ(Settings::getString("name"), "Override");
  EXPECT_EQ(Settings::getDouble("/ads/fillRate"), 0.5);
  EXPECT_TRUE(Settings::reload());
  EXPECT_EQ(Settings::getString("name"), "Velquiz");
  // The reload throws away what was set in code, including the object created for it.
  EXPECT_FALSE(Settings::has("ads"));
}

TEST_F(ResourcesTest, MissingOrInvalidSettingsFileIsLoggedAndReadsEmpty) {
  Settings::setPath(folder.path() / "absent.json");
  EXPECT_EQ(Settings::getString("productName", "d"), "d");
  EXPECT_EQ(log.countContaining("Settings: can't read"), 1u);
  put("broken.json", R"({"productName": )");
  Settings::setPath(folder.path() / "broken.json");
  EXPECT_EQ(Settings::getString("productName", "d"), "d");
  EXPECT_FALSE(Settings::reload());
  // One message comes from loading the file for the read above and one from the explicit reload.
  EXPECT_EQ(log.countContaining("is not a JSON object"), 2u);
}

}  // namespace
}  // namespace engine
