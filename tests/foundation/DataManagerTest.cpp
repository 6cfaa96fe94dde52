/*
 * Checks the game's data store from both ends: what its calls return, and what the enciphered
 * files on disk hold. Integers and booleans share one dictionary file and strings have another,
 * while Save writes a file for each key. The fixture points the store at a temporary folder and a
 * fixed device identifier, and its helpers flush before they look at files, because saves are
 * written on another thread. Stored texts are deciphered with plain OpenSSL calls, so an error
 * made alike in the store's writing and reading would still show.
 */
#include "game/foundation/DataManager.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Log.h"
#include "engine/device/DeviceInfo.h"
#include "engine/settings/Settings.h"
#include "game/foundation/CryptographyManager.h"
#include "support/Files.h"
#include "support/HeadlessWorld.h"

namespace Velquiz {
namespace {

// A plain struct with its own JSON conversion, used to check that Save and Load also take types
// the store knows nothing about.
struct QuizRecord {
  std::string name;
  int score = 0;
  std::vector<float> times;
  bool operator==(const QuizRecord&) const = default;
};
// Defines to_json and from_json as free functions. They must stay in the namespace of QuizRecord,
// because nlohmann::json finds them by argument-dependent lookup.
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(QuizRecord, name, score, times)

constexpr const char* DeviceId = "device-A";

using testing_support::readFile;

void writeFile(const std::filesystem::path& file, std::string_view text) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
}

// Deciphers a stored file with plain OpenSSL calls: Base64, AES-256-CBC with PKCS#7,
// key SHA-256 of the device identifier, zero IV. Nothing of the game's own code.
std::optional<std::string> decipherWithOpenSsl(const std::string& base64, std::string_view deviceId) {
  std::vector<unsigned char> raw(base64.size());
  const int decoded = EVP_DecodeBlock(raw.data(), reinterpret_cast<const unsigned char*>(base64.data()),
                                      static_cast<int>(base64.size()));
  if (decoded < 0) return std::nullopt;
  // EVP_DecodeBlock counts the places of the "=" signs as zero bytes, so they have to be taken
  // off. For example, 24 characters ending in "==" decode to 18 bytes, of which 16 are real.
  const auto padding = static_cast<std::size_t>(std::count(base64.end() - 2, base64.end(), '='));
  raw.resize(static_cast<std::size_t>(decoded) - padding);
  std::array<unsigned char, 32> key{};
  EVP_Digest(deviceId.data(), deviceId.size(), key.data(), nullptr, EVP_sha256(), nullptr);
  const std::array<unsigned char, 16> iv{};
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  // One block more than the input, which is the room EVP_DecryptUpdate may need.
  std::vector<unsigned char> plain(raw.size() + 16);
  int n1 = 0, n2 = 0;
  // The chain stops at the first failing call. The final one checks the padding, so a wrong key
  // normally ends here. The context is freed below before the outcome is looked at, so both
  // outcomes release it.
  const bool ok = EVP_DecryptInit_ex(ctx, EVP_aes_256_cbc(), nullptr, key.data(), iv.data()) == 1 &&
                  EVP_DecryptUpdate(ctx, plain.data(), &n1, raw.data(), static_cast<int>(raw.size())) == 1 &&
                  EVP_DecryptFinal_ex(ctx, plain.data() + n1, &n2) == 1;
  EVP_CIPHER_CTX_free(ctx);
  if (!ok) return std::nullopt;
  // The update wrote n1 bytes and the final call n2 more after them, so their sum is the length of
  // the text without padding.
  return std::string(reinterpret_cast<const char*>(plain.data()), static_cast<std::size_t>(n1 + n2));
}

class DataManagerTest : public ::testing::Test {
 protected:
  // The members root and log already exist when this body runs. The overrides are set first, and
  // Dispose then drops an instance left from earlier, so the first store() call of the test starts
  // with this folder and device.
  DataManagerTest() {
    engine::Log::setStderrEnabled(false);
    engine::DeviceInfo::resetOverrides();
    engine::DeviceInfo::setPersistentDataPath(root.path());
    engine::DeviceInfo::setDeviceUniqueIdentifier(DeviceId);
    DataManager::Dispose();
  }
  // Runs before the members are destroyed, so the store is disposed while its temporary folder
  // still exists.
  ~DataManagerTest() override {
    DataManager::Dispose();
    engine::DeviceInfo::resetOverrides();
    engine::Log::setStderrEnabled(true);
  }

  // Asks for the instance on each call, since a test may dispose it halfway and a kept reference
  // would then be stale.
  static DataManager& store() { return DataManager::instance(); }
  std::filesystem::path folder() const { return root.path() / "_Game_data"; }
  // The store's file of a key, with every save made so far on disk (saves go there on a
  // thread of their own).
  std::filesystem::path fileOf(std::string_view key) const {
    DataManager::Flush();
    return folder() / CryptographyManager::instance().ToBase64(key);
  }
  // The plain text stored under a key, read back without the store.
  std::string plainOf(std::string_view key) const {
    // The marker equals no expected text, so a file that cannot be deciphered shows up as an
    // ordinary mismatch.
    return decipherWithOpenSsl(readFile(fileOf(key)), DeviceId).value_or("<undecipherable>");
  }
  // Plants a file without going through the store, enciphered the way the store expects. A
  // dictionary that has been loaded is not read again, so plant it before the first access or call
  // Dispose afterwards.
  void storePlain(std::string_view key, std::string_view plain) const {
    std::filesystem::create_directories(folder());
    writeFile(fileOf(key), CryptographyManager::instance().EncryptString(plain, DeviceId));
  }
  std::vector<std::string> filesInFolder() const {
    DataManager::Flush();
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder()))
      names.push_back(entry.path().filename().string());
    // The order of directory iteration is unspecified, so the names are sorted to make them
    // comparable. The folder must exist, because the iterator throws otherwise.
    std::sort(names.begin(), names.end());
    return names;
  }

  testing_support::TempFolder root;
  engine::LogCapture log;
};

TEST_F(DataManagerTest, FirstReadGivesTheDefaultAndCreatesOnlyTheFolder) {
  EXPECT_EQ(store().GetInt("gamesTotal", 0), 0);
  // Asking again with another default returns that one, so the first read neither stored nor
  // remembered its default.
  EXPECT_EQ(store().GetInt("gamesTotal", 5), 5);
  EXPECT_TRUE(std::filesystem::is_directory(folder()));
  EXPECT_TRUE(filesInFolder().empty());
}

TEST_F(DataManagerTest, SetIntWritesTheDictionaryFileThatStandardAesReads) {
  store().SetInt("gamesTotal", 12);
  store().SetBool("isSound", false);
  EXPECT_EQ(filesInFolder(), std::vector<std::string>{"X2RpY3RJbnQ="});
  // The boolean sits among the integers under a "bool_" prefix, as 0. Keys and values are two
  // separate JSON arrays, matched by position.
  EXPECT_EQ(plainOf("_dictInt"), R"({"array":["gamesTotal","bool_isSound"]}-dict-{"array":[12,0]})");
}

TEST_F(DataManagerTest, DictionariesKeepTheOrderKeysWereFirstAddedAcrossReadsAndRewrites) {
  store().SetInt("zeta", 1);
  store().SetInt("alpha", 2);
  // Forces the next call to read the file back, so the order has to survive the file and not just
  // the memory.
  DataManager::Dispose();
  store().SetInt("mid", 3);
  store().SetInt("zeta", 4);  // an existing key keeps its place
  EXPECT_EQ(plainOf("_dictInt"), R"({"array":["zeta","alpha","mid"]}-dict-{"array":[4,2,3]})");
  // One call mixes both cases: "alpha" is updated in its place, and the new "beta" goes to the
  // end.
  store().SetInts({{"beta", 5}, {"alpha", 6}});
  EXPECT_EQ(plainOf("_dictInt"), R"({"array":["zeta","alpha","mid","beta"]}-dict-{"array":[4,6,3,5]})");

  const auto loaded = DataManager::DeserealizeDictionary<std::string, int>(plainOf("_dictInt"));
  std::vector<std::string> keys;
  for (const auto& [key, value] : loaded) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"zeta", "alpha", "mid", "beta"}));
}

TEST_F(DataManagerTest, DictionaryTextIsTheMappersTextByteForByte) {
  // These texts need care in JSON: quotes, backslashes, control characters, a zero byte, Cyrillic
  // and malformed UTF-8. The length 10 is given because the literal would otherwise end at its
  // zero byte: three letters, the zero, three letters and three control bytes.
  const std::vector<std::pair<std::string, std::string>> texts = {{"plain", ""},
                                                                  {"q\"uote\\back/slash", "\b\f\n\r\t"},
                                                                  {std::string("nul\0ctl\x01\x1f\x7f", 10), "ключ"},
                                                                  {"bad \xFF\xC3 utf8", "\xE2\x82"}};
  std::vector<std::pair<std::int64_t, double>> numbers = {{std::numeric_limits<std::int64_t>::min(), 0.1},
                                                          {0, -2.5e-300},
                                                          {std::numeric_limits<std::int64_t>::max(), 1e300}};
  // Builds the expected text from whole lists. The -1 asks for the compact form, and the replace
  // handler puts U+FFFD for malformed UTF-8, where the default handler would throw.
  const auto mapperText = [](const auto& pairs) {
    auto keys = nlohmann::json::array();
    auto values = nlohmann::json::array();
    for (const auto& [key, value] : pairs) {
      keys.push_back(key);
      values.push_back(value);
    }
    const auto dump = [](const nlohmann::json& list) {
      return nlohmann::json{{"array", list}}.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    };
    return dump(keys) + "-dict-" + dump(values);
  };
  OrderedDictionary<std::string, std::string> textDict;
  for (const auto& [key, value] : texts) textDict.insert_or_assign(key, value);
  EXPECT_EQ(DataManager::SerealizeDictionary(textDict), mapperText(texts));
  OrderedDictionary<std::int64_t, double> numberDict;
  for (const auto& [key, value] : numbers) numberDict.insert_or_assign(key, value);
  EXPECT_EQ(DataManager::SerealizeDictionary(numberDict), mapperText(numbers));
  // The expected text is spelled out here because nlohmann::json holds floating-point numbers as
  // double, so 0.1f would come out as 0.10000000149011612. The store has to write the shortest
  // form of the float itself.
  const std::vector<std::pair<bool, float>> flags = {{true, 0.1f}, {false, 3e-40f}};
  OrderedDictionary<bool, float> flagDict;
  for (const auto& [key, value] : flags) flagDict.insert_or_assign(key, value);
  EXPECT_EQ(DataManager::SerealizeDictionary(flagDict), R"({"array":[true,false]}-dict-{"array":[0.1,3e-40]})");
}

TEST_F(DataManagerTest, FileThatExistsButCannotBeReadIsLeftAloneForTheRun) {
  // Something that is there but cannot be read as a file stands where "_dictInt" belongs.
  std::filesystem::create_directories(fileOf("_dictInt") / "inside");
  EXPECT_EQ(store().GetInt("gamesTotal", 7), 7);
  EXPECT_EQ(log.countContaining("can't read the file of _dictInt"), 1u);
  // The file may still hold data that could not be read, so the store logs and leaves it in place
  // instead of replacing it with this one entry.
  store().SetInt("gamesTotal", 1);
  EXPECT_EQ(log.countContaining("not writing over it"), 1u);
  EXPECT_TRUE(std::filesystem::is_directory(fileOf("_dictInt") / "inside"));
  // Other files are written as usual.
  store().SetString("name", "x");
  EXPECT_EQ(plainOf("_dictStr"), R"({"array":["name"]}-dict-{"array":["x"]})");
}

TEST_F(DataManagerTest, StaleTemporaryFilesOfTheStoreAreRemovedWhenItFirstOpensTheFolder) {
  std::filesystem::create_directories(folder());
  // A temporary name of the store is a Base64 key, ".tmp-" and six characters. Each of the other
  // names breaks that pattern: one has no suffix, one has five characters after it, and one has a
  // space, which Base64 does not use.
  const std::vector<std::string> stale = {"X2RpY3RJbnQ=.tmp-a1B2c3", "cXVlc3Rpb25UaW1l.tmp-zzzzzz"};
  const std::vector<std::string> others = {"notes.txt", "X2RpY3RJbnQ=.tmp-short", "odd name.tmp-abcdef"};
  for (const auto& name : stale) writeFile(folder() / name, "half");
  for (const auto& name : others) writeFile(folder() / name, "keep");
  // This read is what opens the folder for the first time and so triggers the removal.
  EXPECT_EQ(store().GetInt("gamesTotal", 0), 0);
  auto expected = others;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(filesInFolder(), expected);
}

TEST_F(DataManagerTest, PrefixThatLeadsOutOfTheDataFolderIsRefused) {
  for (const char* prefix : {"../../x", "a/b", "/abs"}) {
    engine::Settings::set("dataStorePrefix", prefix);
    // Drops the instance after each change, so the store starts anew with the prefix just set.
    DataManager::Dispose();
    store().SetInt("gamesTotal", 1);
    // A refused prefix does not stop the saving: the file still lands in the usual folder.
    EXPECT_TRUE(std::filesystem::exists(fileOf("_dictInt"))) << prefix;
    EXPECT_EQ(log.countContaining(std::string("the data store prefix \"") + prefix + "\" would lead out"), 1u);
  }
  engine::Settings::reset();
  DataManager::Dispose();
  // Lists the parent of the data folder, where a prefix that led out by one level would have left
  // a second entry.
  std::vector<std::string> inRoot;
  for (const auto& entry : std::filesystem::directory_iterator(root.path()))
    inRoot.push_back(entry.path().filename().string());
  EXPECT_EQ(inRoot, std::vector<std::string>{"_Game_data"});
}

TEST_F(DataManagerTest, ValuesComeBackAfterTheInstanceIsDisposed) {
  store().SetInt("answersTotal", 3);
  store().SetString("name", "Ана");
  DataManager::Dispose();
  // The instance is new here, so these values can only come from the files.
  EXPECT_EQ(store().GetInt("answersTotal", 0), 3);
  EXPECT_EQ(store().GetString("name", ""), "Ана");
  EXPECT_EQ(store().GetString("other", "fallback"), "fallback");
  EXPECT_EQ(plainOf("_dictStr"), R"({"array":["name"]}-dict-{"array":["Ана"]})");
}

TEST_F(DataManagerTest, BooleansAreOneOrZeroAndAnythingElseReadsFalse) {
  EXPECT_TRUE(store().GetBool("isSound", true));
  store().SetBool("isSound", false);
  EXPECT_FALSE(store().GetBool("isSound", true));
  store().SetBool("isSound", true);
  EXPECT_TRUE(store().GetBool("isSound", false));
  // Writes to the entry behind the boolean directly. A 2 reads as false even with true as the
  // default, since the default is only for a key that is absent.
  store().SetInt("bool_isMusic", 2);
  EXPECT_FALSE(store().GetBool("isMusic", true));
}

TEST_F(DataManagerTest, CacheIsNotReadAgainWhileTheInstanceLives) {
  // Loads the dictionary while there is no file yet. That empty result is kept, so the file
  // planted next stays unseen until Dispose.
  EXPECT_EQ(store().GetInt("gamesWin", 0), 0);
  storePlain("_dictInt", R"({"array":["gamesWin"]}-dict-{"array":[9]})");
  EXPECT_EQ(store().GetInt("gamesWin", 0), 0);
  DataManager::Dispose();
  EXPECT_EQ(store().GetInt("gamesWin", 0), 9);
}

TEST_F(DataManagerTest, DamagedDictionaryLoadsEmptyWithWarningAndNextSetRewritesIt) {
  // The divider between the two arrays is left out, so the text cannot be split into keys and
  // values.
  storePlain("_dictInt", R"({"array":["a","b"]}{"array":[1,2]})");
  EXPECT_EQ(store().GetInt("a", -1), -1);
  EXPECT_EQ(log.messages(engine::LogLevel::Warning).size(), 1u);
  EXPECT_EQ(log.countContaining("Error deserealizing dict. "), 1u);
  store().SetInt("c", 3);
  // The entries "a" and "b" are gone: the damaged text was loaded as empty, and the set wrote out
  // just what was in memory.
  EXPECT_EQ(plainOf("_dictInt"), R"({"array":["c"]}-dict-{"array":[3]})");
}

TEST_F(DataManagerTest, FileThatCannotBeDecipheredReadsAsAbsentWithWarning) {
  store().SetInt("gamesTotal", 4);
  store().Save(12.5, "score");
  DataManager::Dispose();
  // Another device, or a damaged file: both read as no data rather than failing.
  engine::DeviceInfo::setDeviceUniqueIdentifier("device-B");
  EXPECT_EQ(store().GetInt("gamesTotal", 0), 0);
  EXPECT_FALSE(store().HasKey("score"));
  EXPECT_EQ(store().LoadDouble("score"), 0.0);
  engine::DeviceInfo::setDeviceUniqueIdentifier(DeviceId);
  writeFile(fileOf("score"), "%%% not base64 %%%");
  EXPECT_EQ(store().LoadDouble("score"), 0.0);
  // One for each read that met an unusable file: GetInt, HasKey and LoadDouble as the other
  // device, then LoadDouble on the overwritten file. The last one also shows that such a file is
  // read anew each time. No number is parsed, because there is no text to parse.
  EXPECT_EQ(log.countContaining("can't decipher"), 4u);
  EXPECT_EQ(log.countContaining("Can't parse to double: "), 0u);
}

TEST_F(DataManagerTest, WriteReplacesTheFileWholeAndLeavesNoTemporaryFile) {
  store().SetInt("gamesTotal", 1);
  // A second name for the old file: a write in place would change what it shows.
  const auto oldName = root.path() / "old-copy";
  // fileOf flushes first, so the file with 1 is on disk before the link is made. After the second
  // save the link must still show 1, as the store's name then belongs to a new file.
  std::filesystem::create_hard_link(fileOf("_dictInt"), oldName);
  store().SetInt("gamesTotal", 2);
  EXPECT_EQ(decipherWithOpenSsl(readFile(oldName), DeviceId), R"({"array":["gamesTotal"]}-dict-{"array":[1]})");
  EXPECT_EQ(plainOf("_dictInt"), R"({"array":["gamesTotal"]}-dict-{"array":[2]})");
  EXPECT_EQ(filesInFolder(), std::vector<std::string>{"X2RpY3RJbnQ="});
}

TEST_F(DataManagerTest, FailedWriteKeepsTheOldFileAndReportsAnError) {
  store().SetInt("gamesTotal", 1);
  const std::string before = readFile(fileOf("_dictInt"));
  // Something the new file cannot be renamed over stands in its place.
  const auto blocked = fileOf("blocked");
  std::filesystem::create_directories(blocked / "inside");
  store().Save(7, "blocked");
  // The write is tried on another thread, so its error is sure to be in the log only after the
  // flush.
  DataManager::Flush();
  EXPECT_EQ(log.countContaining("can't write the file of blocked"), 1u);
  EXPECT_TRUE(std::filesystem::is_directory(blocked / "inside"));
  EXPECT_EQ(readFile(fileOf("_dictInt")), before);
  // Just the dictionary and the directory standing in the way are left, so the failed write has
  // removed its temporary file.
  EXPECT_EQ(filesInFolder(), (std::vector<std::string>{"X2RpY3RJbnQ=", "YmxvY2tlZA=="}));
}

// A text to parse, the number of entries expected from it, and whether a warning goes with it. The
// flag separates damaged text from text that just gives no entries.
struct DictionaryText {
  std::string text;
  std::size_t entries;
  bool warns;
};

// Uses WithParamInterface because the fixture already derives from ::testing::Test, and
// TestWithParam would bring in that base a second time.
class DeserealizeDictionaryTest : public DataManagerTest, public ::testing::WithParamInterface<DictionaryText> {};

TEST_P(DeserealizeDictionaryTest, ReadsOrFallsBackToEmpty) {
  const auto& c = GetParam();
  const auto dict = DataManager::DeserealizeDictionary<std::string, int>(c.text);
  EXPECT_EQ(dict.size(), c.entries);
  EXPECT_EQ(log.countContaining("Error deserealizing dict. "), c.warns ? 1u : 0u);
}

// An empty text, missing arrays and unequal lengths give an empty dictionary without a word; the
// other failures also warn. One bad value discards the whole dictionary. 4294967296 is 2 to the
// power 32, which would become 0 if it were simply cut down to a 32-bit int.
INSTANTIATE_TEST_SUITE_P(
    DataManager, DeserealizeDictionaryTest,
    ::testing::Values(DictionaryText{R"({"array":["a","b"]}-dict-{"array":[1,2]})", 2, false},
                      DictionaryText{"", 0, false}, DictionaryText{R"({}-dict-{})", 0, false},    // no arrays
                      DictionaryText{R"({"array":["a","b"]}-dict-{"array":[1]})", 0, false},      // lengths differ
                      DictionaryText{R"({"array":["a"]}{"array":[1]})", 0, true},                 // no divider
                      DictionaryText{R"({"array":["a","a"]}-dict-{"array":[1,2]})", 0, true},     // repeated key
                      DictionaryText{R"({"array":["a"]}-dict-{"array":[1.5]})", 0, true},         // not an int
                      DictionaryText{R"({"array":["a"]}-dict-{"array":[4294967296]})", 0, true},  // too big
                      DictionaryText{R"({"array":["a"}-dict-{"array":[1]})", 0, true},            // bad JSON
                      DictionaryText{R"([1]-dict-[2])", 0, true},                                 // not objects
                      // A key holding the divider splits at the wrong place.
                      DictionaryText{R"({"array":["x-dict-y"]}-dict-{"array":[1]})", 0, true}));

TEST_F(DataManagerTest, DictionaryRoundTripKeepsEveryPair) {
  // The largest 64-bit integer has no exact double, so it comes back equal only if integers are
  // not passed through floating point.
  const std::map<std::string, std::int64_t> history{
      {"1001", 638'000'000'000'000'000}, {"q \"quoted\"", -1}, {"ключ", std::numeric_limits<std::int64_t>::max()}};
  store().SaveDictionary(history, "questionTime");
  EXPECT_EQ(filesInFolder(), std::vector<std::string>{"cXVlc3Rpb25UaW1l"});
  const auto loaded = store().LoadDictionary<std::string, std::int64_t>("questionTime");
  using History = std::map<std::string, std::int64_t>;
  // Copies the loaded pairs into the original container type, so the comparison does not depend on
  // their order.
  EXPECT_EQ(History(loaded.begin(), loaded.end()), history);

  const std::unordered_map<int, float> other{{3, 0.1f}, {-7, 1e-7f}};
  store().SaveDictionary(other, "floats");
  const auto floats = store().LoadDictionary<int, float>("floats");
  using Floats = std::unordered_map<int, float>;
  EXPECT_EQ(Floats(floats.begin(), floats.end()), other);
  // The extra parentheses keep the comma between the template arguments from splitting the macro's
  // argument.
  EXPECT_TRUE((store().LoadDictionary<std::string, int>("missing").empty()));
}

TEST_F(DataManagerTest, WholeFileValuesHaveTheirPlainTextForms) {
  store().Save(5, "int");
  store().Save(std::string("a \"b\""), "string");
  store().Save("literal", "literal");
  store().Save(0.1f, "float");
  store().Save(true, "bool");
  store().Save(std::vector<int>{1, 2, 3}, "list");
  store().Save(std::array<std::string, 2>{"x", "y"}, "array");
  const int cArray[] = {4, 5};
  store().Save(cArray, "carray");
  // Long double and double are stored as bare numbers, with no JSON object around them, unlike
  // int, float and bool.
  store().Save(12.5L, "decimal");
  store().Save(0.1, "double");
  // There are ten million ticks to a second, so 1234567 of them appear as the seven decimals
  // .1234567.
  store().Save(engine::DateTime::FromYmdHms(2024, 2, 29, 23, 59, 58).AddTicks(1234567), "date");
  store().Save(engine::TimeSpanTicks::fromSeconds(90), "span");
  // Despite the name of the call, a single record is written as its own JSON object, without an
  // "array" around it.
  store().SaveArray<QuizRecord>(QuizRecord{"Ann", 3, {0.5f, 0.25f}}, "record");
  // Naming the type picks the general template, so this double is wrapped in "value", while the
  // plain Save(0.1, ...) above writes the bare number.
  store().Save<double>(2.5, "genericDouble");

  const std::vector<std::pair<std::string, std::string>> expected = {
      {"int", R"({"value":5})"},
      {"string", R"({"value":"a \"b\""})"},
      {"literal", R"({"value":"literal"})"},
      {"float", R"({"value":0.1})"},
      {"bool", R"({"value":true})"},
      {"list", R"({"array":[1,2,3]})"},
      {"array", R"({"array":["x","y"]})"},
      {"carray", R"({"array":[4,5]})"},
      {"decimal", "12.5"},
      {"double", "0.1"},
      {"date", R"({"value":"2024-02-29T23:59:58.1234567Z"})"},
      {"span", R"({"value":"00:01:30"})"},
      {"record", R"({"name":"Ann","score":3,"times":[0.5,0.25]})"},
      {"genericDouble", R"({"value":2.5})"},
  };
  for (const auto& [key, text] : expected) EXPECT_EQ(plainOf(key), text) << key;
}

TEST_F(DataManagerTest, WholeFileValuesReadBackEqual) {
  store().Save(-42, "int");
  store().Save(std::string("ä\n\"x\""), "string");
  store().Save(3.4028235e38f, "float");
  store().Save(std::vector<double>{0.1, 1e300, -2.5e-300}, "list");
  store().Save(12.5L, "decimal");
  // Where long double is wider than double, 0.1L differs from 0.1, so it comes back equal only if
  // the full precision is written and read.
  store().Save(0.1L, "decimalTenth");
  store().Save(1.0 / 3.0, "double");
  const auto date = engine::DateTime::FromYmdHms(1999, 12, 31, 1, 2, 3).AddTicks(7);
  store().Save(date, "date");
  // Minus 2 days, 5 seconds and 3 ticks. The text checked below puts the sign first, then days, a
  // dot, the time of day and seven decimals.
  store().Save(engine::TimeSpanTicks{-(engine::TimeSpanTicks::fromSeconds(2 * 86400 + 5).ticks + 3)}, "span");
  // 3e-40f lies below the smallest normal float, so this also checks that subnormal values
  // survive.
  const QuizRecord record{"Bo", 9, {1.25f, 0.1f, 3e-40f}};
  store().Save(record, "record");

  EXPECT_EQ(store().Load<int>("int"), -42);
  EXPECT_EQ(store().Load<std::string>("string"), "ä\n\"x\"");
  EXPECT_EQ(store().Load<float>("float"), 3.4028235e38f);
  EXPECT_EQ(store().LoadList<double>("list"), (std::vector<double>{0.1, 1e300, -2.5e-300}));
  EXPECT_EQ(store().LoadDecimal("decimal"), 12.5L);
  EXPECT_EQ(store().Load<long double>("decimalTenth"), 0.1L);
  EXPECT_EQ(store().LoadDouble("double"), 1.0 / 3.0);
  EXPECT_EQ(store().LoadDateTime("date"), date);
  EXPECT_EQ(store().Load<engine::DateTime>("date"), date);
  EXPECT_EQ(store().LoadTimeSpan("span").ticks, -(2 * 86400 + 5) * engine::TimeSpanTicks::TicksPerSecond - 3);
  EXPECT_EQ(plainOf("span"), R"({"value":"-2.00:00:05.0000003"})");
  EXPECT_EQ(store().Load<QuizRecord>("record"), record);
}

TEST_F(DataManagerTest, MissingFilesGiveEmptyOrDefaultResults) {
  EXPECT_EQ(store().Load<int>("none"), 0);
  EXPECT_EQ(store().Load<std::string>("none"), "");
  EXPECT_TRUE(store().LoadArray<int>("none").empty());
  EXPECT_TRUE(store().LoadList<std::string>("none").empty());
  EXPECT_EQ(store().LoadDecimal("none"), 0.0L);
  EXPECT_EQ(store().LoadDouble("none"), 0.0);
  EXPECT_EQ(store().LoadDateTime("none"), engine::DateTime());
  EXPECT_EQ(store().LoadTimeSpan("none"), engine::TimeSpanTicks());
  EXPECT_FALSE(store().HasKey("none"));
  // A missing file is an ordinary case, so none of these reads may log anything.
  EXPECT_TRUE(log.messages().empty());
}

TEST_F(DataManagerTest, UnparsableNumbersLogAndReadZero) {
  // With a comma in it the text is refused as a whole; it is not read as 12 up to the comma.
  storePlain("decimal", "12,5");
  storePlain("double", "abc");
  EXPECT_EQ(store().LoadDecimal("decimal"), 0.0L);
  EXPECT_EQ(store().LoadDouble("double"), 0.0);
  EXPECT_TRUE(log.contains(engine::LogLevel::Log, "Can't parse to decimal: 12,5"));
  EXPECT_TRUE(log.contains(engine::LogLevel::Log, "Can't parse to double: abc"));
}

TEST_F(DataManagerTest, UnparsableDatesAndSpansReadAsDefaultSilently) {
  // Three ways to fail: a word in place of a date, an hour beyond 23, and JSON that breaks off.
  // Unlike unparsable numbers, they leave no trace in the log.
  storePlain("date", R"({"value":"yesterday"})");
  storePlain("span", R"({"value":"25:00:00"})");
  storePlain("broken", R"({"value":)");
  EXPECT_EQ(store().LoadDateTime("date"), engine::DateTime());
  EXPECT_EQ(store().LoadTimeSpan("span"), engine::TimeSpanTicks());
  EXPECT_EQ(store().LoadDateTime("broken"), engine::DateTime());
  EXPECT_TRUE(log.messages().empty());
}

TEST_F(DataManagerTest, ValueOfAnotherTypeReadsAsDefaultWithWarning) {
  store().Save(std::string("text"), "k");
  EXPECT_EQ(store().Load<int>("k"), 0);
  store().Save(std::vector<std::string>{"a"}, "list");
  EXPECT_TRUE(store().LoadArray<int>("list").empty());
  // One warning for each of the two failed loads, the single value and the array.
  EXPECT_EQ(log.countContaining("Error deserealizing "), 2u);
}

TEST_F(DataManagerTest, HasKeyNeedsAFileWithNonEmptyText) {
  EXPECT_FALSE(store().HasKey("k"));
  store().Save(1, "k");
  EXPECT_TRUE(store().HasKey("k"));
  // An empty text still fills one block of padding, so the file itself is not empty. HasKey goes
  // by the deciphered text and not by the file's size.
  storePlain("empty", "");
  EXPECT_TRUE(std::filesystem::exists(fileOf("empty")));
  EXPECT_FALSE(store().HasKey("empty"));
}

TEST_F(DataManagerTest, FollowsTheDataFolderWhenItChanges) {
  store().SetInt("gamesTotal", 8);
  testing_support::TempFolder other;
  // There is no Dispose here. The store has to notice the new path at its next access, give up the
  // 8 it holds in memory and create its folder in the new place.
  engine::DeviceInfo::setPersistentDataPath(other.path());
  EXPECT_EQ(store().GetInt("gamesTotal", 0), 0);
  EXPECT_TRUE(std::filesystem::is_directory(other.path() / "_Game_data"));
}

}  // namespace
}  // namespace Velquiz
