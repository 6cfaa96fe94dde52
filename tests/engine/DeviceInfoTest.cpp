/*
 * Checks where DeviceInfo gets its app values, data folder, device identifier and system language.
 * An override wins; without one the answers come from build settings, environment variables, a
 * machine-id file or an identifier kept in the data folder. The overrides are static, so the
 * fixture resets them around each test and points the data folder at a temporary one. The last
 * part maps locale strings to SystemLanguage and checks the names and codes of that enum.
 */
#include "engine/device/DeviceInfo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "support/HeadlessWorld.h"
#include "support/ScopedEnv.h"

namespace engine {
namespace {

using testing_support::ScopedEnv;

class DeviceInfoTest : public ::testing::Test {
 protected:
  // The reset has to come before the path is set, because it drops the data folder override too.
  DeviceInfoTest() {
    Log::setStderrEnabled(false);
    DeviceInfo::resetOverrides();
    DeviceInfo::setPersistentDataPath(folder.path());
  }
  // This body runs before the members are destroyed, so no override still names the temporary
  // folder when its object goes away.
  ~DeviceInfoTest() override {
    DeviceInfo::resetOverrides();
    Log::setStderrEnabled(true);
  }

  // The stream is a temporary that closes at the end of its statement, so the text is on disk
  // before the path is handed over. Setting the path, even to the same file, also makes DeviceInfo
  // work out the identifier again, which is how a changed file gets noticed.
  void writeMachineId(const std::string& text) const {
    std::ofstream(folder.path() / "machine-id") << text;
    DeviceInfo::setMachineIdPath(folder.path() / "machine-id");
  }

  testing_support::TempFolder folder;
  LogCapture log;
};

TEST_F(DeviceInfoTest, AppValuesComeFromTheBuildSettingsUnlessOverridden) {
  EXPECT_EQ(DeviceInfo::packageIdentifier(), "com.velquiz.game");
  EXPECT_EQ(DeviceInfo::version(), "1.0.0");
  EXPECT_EQ(DeviceInfo::productName(), "Velquiz");
  DeviceInfo::setPackageIdentifier("com.example.other");
  DeviceInfo::setVersion("2.3.4");
  DeviceInfo::setProductName("Other");
  EXPECT_EQ(DeviceInfo::packageIdentifier(), "com.example.other");
  EXPECT_EQ(DeviceInfo::version(), "2.3.4");
  EXPECT_EQ(DeviceInfo::productName(), "Other");
  DeviceInfo::resetOverrides();
  EXPECT_EQ(DeviceInfo::productName(), "Velquiz");
}

TEST_F(DeviceInfoTest, DataFolderIsTheXdgDataDirectoryWithTheProductNameCreatedOnDemand) {
  // Without this the folder set by the fixture would win over XDG_DATA_HOME.
  DeviceInfo::resetOverrides();
  const auto xdg = folder.path() / "xdg";
  ScopedEnv env("XDG_DATA_HOME", xdg.c_str());
  EXPECT_EQ(DeviceInfo::persistentDataPath(), xdg / "Velquiz");
  EXPECT_TRUE(std::filesystem::is_directory(xdg / "Velquiz"));
}

TEST_F(DeviceInfoTest, DataFolderFallsBackToLocalShareInHome) {
  DeviceInfo::resetOverrides();
  // HOME points into the temporary folder, so the fallback creates its directories there and not
  // in the home of whoever runs the test.
  ScopedEnv home("HOME", folder.path().c_str());
  // A relative XDG_DATA_HOME is invalid and ignored, as an unset one.
  for (const char* xdg : {static_cast<const char*>(nullptr), "relative/dir", ""}) {
    // The null case needs its own branch: nullopt stands for an unset variable, while building a
    // std::string from a null pointer would be undefined.
    ScopedEnv env("XDG_DATA_HOME", xdg ? std::optional<std::string>(xdg) : std::nullopt);
    EXPECT_EQ(DeviceInfo::persistentDataPath(), folder.path() / ".local" / "share" / "Velquiz");
  }
}

TEST_F(DeviceInfoTest, OverriddenDataFolderIsCreatedOnDemand) {
  // Two levels are missing here, so the parent has to be created along with the folder itself.
  const auto nested = folder.path() / "a" / "b";
  DeviceInfo::setPersistentDataPath(nested);
  EXPECT_EQ(DeviceInfo::persistentDataPath(), nested);
  EXPECT_TRUE(std::filesystem::is_directory(nested));
}

TEST_F(DeviceInfoTest, DeviceIdentifierIsDerivedFromTheMachineIdWithoutRevealingIt) {
  const std::string machineId = "4c4c4544003a3310804cb2c04f4a4d32";
  writeMachineId(machineId + "\n");
  const std::string id = DeviceInfo::deviceUniqueIdentifier();
  EXPECT_EQ(id.size(), 32u);
  // npos means that no character falls outside the lower-case hex digits.
  EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_NE(id, machineId);
  DeviceInfo::setMachineIdPath(folder.path() / "machine-id");
  EXPECT_EQ(DeviceInfo::deviceUniqueIdentifier(), id);  // worked out again: the same
  writeMachineId("5d5d5544003a3310804cb2c04f4a4d33\n");
  EXPECT_NE(DeviceInfo::deviceUniqueIdentifier(), id);
  // An identifier derived from the machine id is not stored; the device_id file is used by the
  // fallback tested next.
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "device_id"));
}

TEST_F(DeviceInfoTest, WithoutMachineIdTheIdentifierIsGeneratedOnceAndKept) {
  DeviceInfo::setMachineIdPath(folder.path() / "missing");
  const std::string id = DeviceInfo::deviceUniqueIdentifier();
  EXPECT_EQ(id.size(), 32u);
  std::string kept;
  // Reading with >> stops at white space, so a line end after the identifier would not upset the
  // comparison.
  std::ifstream(folder.path() / "device_id") >> kept;
  EXPECT_EQ(kept, id);
  // A later run (overrides and caches gone) finds the kept one.
  DeviceInfo::resetOverrides();
  DeviceInfo::setPersistentDataPath(folder.path());
  DeviceInfo::setMachineIdPath(folder.path() / "missing");
  EXPECT_EQ(DeviceInfo::deviceUniqueIdentifier(), id);
  // Another data folder is another installation.
  testing_support::TempFolder other;
  // Changing the folder alone must be enough to forget the identifier held so far, or the first
  // one would be returned again.
  DeviceInfo::setPersistentDataPath(other.path());
  EXPECT_NE(DeviceInfo::deviceUniqueIdentifier(), id);
}

TEST_F(DeviceInfoTest, DeviceIdentifierOverrideWins) {
  DeviceInfo::setDeviceUniqueIdentifier("fixed-id");
  EXPECT_EQ(DeviceInfo::deviceUniqueIdentifier(), "fixed-id");
}

TEST_F(DeviceInfoTest, SystemLanguageOverrideWins) {
  DeviceInfo::setSystemLanguage(SystemLanguage::Ukrainian);
  EXPECT_EQ(DeviceInfo::systemLanguage(), SystemLanguage::Ukrainian);
}

TEST_F(DeviceInfoTest, SystemLanguageFollowsLcAllBeforeLang) {
  ScopedEnv all("LC_ALL", "de_DE.UTF-8");
  ScopedEnv lang("LANG", "ru_RU.UTF-8");
  EXPECT_EQ(DeviceInfo::systemLanguage(), SystemLanguage::German);
  // LANG is consulted only when neither LC_ALL nor LC_MESSAGES is set. Both are cleared, since an
  // LC_MESSAGES from the surrounding environment could otherwise decide the result.
  ScopedEnv noAll("LC_ALL", std::nullopt);
  ScopedEnv noMessages("LC_MESSAGES", std::nullopt);
  EXPECT_EQ(DeviceInfo::systemLanguage(), SystemLanguage::Russian);
}

struct LocaleCase {
  const char* locale;
  SystemLanguage language;
};

class LocaleTest : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(LocaleTest, MapsToItsLanguage) {
  EXPECT_EQ(SystemLanguageFromLocale(GetParam().locale), GetParam().language) << GetParam().locale;
}

// The language part decides, in either case, so EN_gb is English, and an encoding or a modifier
// such as @euro does not get in the way. Chinese also depends on the region: zh_CN is simplified,
// zh_TW traditional and a bare zh plain Chinese. C, POSIX and unlisted codes give Unknown.
INSTANTIATE_TEST_SUITE_P(
    SystemLanguage, LocaleTest,
    ::testing::Values(
        LocaleCase{"en_US.UTF-8", SystemLanguage::English}, LocaleCase{"de_AT", SystemLanguage::German},
        LocaleCase{"ru_RU.UTF-8", SystemLanguage::Russian}, LocaleCase{"uk_UA.UTF-8", SystemLanguage::Ukrainian},
        LocaleCase{"be_BY", SystemLanguage::Belarusian}, LocaleCase{"fr", SystemLanguage::French},
        LocaleCase{"es_ES@euro", SystemLanguage::Spanish}, LocaleCase{"pt_BR.UTF-8", SystemLanguage::Portuguese},
        LocaleCase{"nb_NO.UTF-8", SystemLanguage::Norwegian}, LocaleCase{"sr_RS@latin", SystemLanguage::SerboCroatian},
        LocaleCase{"zh_CN.UTF-8", SystemLanguage::ChineseSimplified},
        LocaleCase{"zh_TW.Big5", SystemLanguage::ChineseTraditional}, LocaleCase{"zh", SystemLanguage::Chinese},
        LocaleCase{"EN_gb", SystemLanguage::English}, LocaleCase{"C", SystemLanguage::Unknown},
        LocaleCase{"C.UTF-8", SystemLanguage::Unknown}, LocaleCase{"POSIX", SystemLanguage::Unknown},
        LocaleCase{"", SystemLanguage::Unknown}, LocaleCase{"xx_YY", SystemLanguage::Unknown}));

TEST(SystemLanguage, NamesMatchTheirCodesAndParseBack) {
  // These numbers are fixed, so an enumerator inserted or moved ahead of them makes the checks
  // fail.
  EXPECT_EQ(static_cast<int>(SystemLanguage::English), 10);
  EXPECT_EQ(static_cast<int>(SystemLanguage::Russian), 30);
  EXPECT_EQ(static_cast<int>(SystemLanguage::Ukrainian), 38);
  EXPECT_EQ(static_cast<int>(SystemLanguage::Unknown), 42);
  EXPECT_EQ(ToString(SystemLanguage::Hungarian), "Hungarian");
  EXPECT_EQ(ToString(SystemLanguage::ChineseSimplified), "ChineseSimplified");
  // A value outside the enum prints the same text as code 42, so the text alone does not tell the
  // two apart.
  EXPECT_EQ(ToString(static_cast<SystemLanguage>(99)), "Unknown");
  // Covers each code from 0 to 42. Two codes sharing a name would fail here, because the name
  // could parse back to only one of them.
  for (int code = 0; code <= 42; ++code) {
    const auto language = static_cast<SystemLanguage>(code);
    EXPECT_EQ(ParseSystemLanguage(ToString(language)), language) << code;
  }
  // Parsing ignores case, and an unrecognised name gives nullopt, not SystemLanguage::Unknown.
  EXPECT_EQ(ParseSystemLanguage("serbocroatian"), SystemLanguage::SerboCroatian);
  EXPECT_EQ(ParseSystemLanguage("Klingon"), std::nullopt);
}

}  // namespace
}  // namespace engine
