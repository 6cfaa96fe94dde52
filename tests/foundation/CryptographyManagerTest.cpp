/*
 * Checks the text cipher, Base64 and MD5 forms, and password generator of CryptographyManager.
 * Known cipher texts made with the openssl tool are compared in both directions, which ties the
 * results to standard AES-256-CBC and not just to the class's own inverse. Other tests cover
 * refused input, malformed UTF-8 and long texts. Salts and the password alphabet are read from the
 * settings, so the checks follow whatever values the build has.
 */
#include "game/foundation/CryptographyManager.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/settings/Settings.h"

namespace Velquiz {

// Forwards to two functions of CryptographyManager. It stands outside the unnamed namespace so
// that code elsewhere can name it, as a friend declaration has to.
struct CryptographyManagerTestAccess {
  static std::string StringComposer(std::vector<unsigned char> bytes) {
    return CryptographyManager::StringComposer(bytes);
  }
  static std::string CalculateMD5Hash(std::string_view input) {
    return CryptographyManager::instance().CalculateMD5Hash(input);
  }
};

namespace {

using Access = CryptographyManagerTestAccess;

const CryptographyManager& crypto() { return CryptographyManager::instance(); }

// Cipher texts made with `openssl enc -aes-256-cbc -K <sha256 of password> -iv 0 -base64`.
struct KnownCipher {
  std::string plain;
  std::string password;
  std::string cipher;
};

class KnownCipherTest : public ::testing::TestWithParam<KnownCipher> {};

TEST_P(KnownCipherTest, MatchesStandardAesCbcBothWays) {
  const auto& c = GetParam();
  EXPECT_EQ(crypto().EncryptString(c.plain, c.password), c.cipher);
  EXPECT_EQ(crypto().DecryptString(c.cipher, c.password), c.plain);
}

INSTANTIATE_TEST_SUITE_P(CryptographyManager, KnownCipherTest,
                         ::testing::Values(KnownCipher{"hello", "pw", "rUrLfK9Nhm4qTGguGySECA=="},
                                           KnownCipher{
                                               "Привет, мир! {\"array\":[1]}", "pw",
                                               "MPfE8/eEQCcr22TSArwaiQCJ/mF99GVvfd/sNKaxv3s/admKX3/hgYt/hyFMcOEZ"},
                                           // An empty text is one block of padding; an empty password is still a key.
                                           KnownCipher{"", "pw", "VK9/ZqijWOD3D4FqUh19OQ=="},
                                           KnownCipher{"x", "", "c642srIu1tZ0rl4TXl+gVg=="}));

TEST(CryptographyManager, EmptyTextGivesTwentyFourCharacters) {
  const auto cipher = crypto().EncryptString("", "device");
  // Padding adds at least one byte, so an empty text fills one block of 16 bytes. Base64 writes
  // that as 6 groups of 4 characters.
  EXPECT_EQ(cipher.size(), 24u);
  EXPECT_EQ(crypto().DecryptString(cipher, "device"), "");
}

// The output depends on text and password alone, with nothing random in it, so repeated calls can
// be compared directly.
TEST(CryptographyManager, SameInputGivesSameCipherText) {
  EXPECT_EQ(crypto().EncryptString("counter=7", "id"), crypto().EncryptString("counter=7", "id"));
  EXPECT_NE(crypto().EncryptString("counter=7", "id"), crypto().EncryptString("counter=7", "id2"));
}

TEST(CryptographyManager, DecryptStringRefusesWhatItCannotDecipher) {
  const std::string good = crypto().EncryptString("some stored value", "right");
  // The good text has 17 bytes, so its cipher is 32 bytes or 44 characters. Cutting 4 characters
  // leaves 30 bytes, which is not a whole number of blocks. "YWJj" is only 3 bytes.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {good, "wrong"},                                        // padding check fails
      {"not base64 at all!", "right"},                        // not Base64
      {"YWJj", "right"},                                      // Base64, but not whole blocks
      {good.substr(0, good.size() - 4), "right"},             // truncated
      {"", "right"},                                          // nothing
      {"VK9/ZqijWOD3D4FqUh19OQ==" + std::string("A"), "pw"},  // trailing garbage
      {"VK9/Zq=jWOD3D4FqUh19OQ==", "pw"},                     // padding in the middle
  };
  // A refusal is an empty optional and not an empty string, which keeps it apart from a stored
  // text that really was empty.
  for (const auto& [cipher, password] : cases)
    EXPECT_EQ(crypto().DecryptString(cipher, password), std::nullopt) << cipher << " / " << password;
}

TEST(CryptographyManager, DecryptStringSkipsLineBreaksLikeBase64Readers) {
  EXPECT_EQ(crypto().DecryptString("rUrLfK9Nhm4q\nTGguGySECA==\n", "pw"), "hello");
}

TEST(CryptographyManager, BytesThatAreNotUtf8ComeBackAsReplacementCharacters) {
  // The literal is split after FF because the letter b is a hex digit and would be read as part of
  // the escape.
  const auto cipher = crypto().EncryptString(std::string("a\xFF"
                                                         "b\xEF\xBF\xBD"),
                                             "pw");
  EXPECT_EQ(crypto().DecryptString(cipher, "pw"),
            "a\xEF\xBF\xBD"
            "b\xEF\xBF\xBD");
}

TEST(CryptographyManager, LongTextsRoundTrip) {
  // Longer than the pieces handed to OpenSSL at a time, and not a multiple of 3 or 16.
  std::string text(3 * 1024 * 1024 + 5, '\0');
  for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>('a' + i % 26);
  const auto cipher = crypto().EncryptString(text, "pw");
  // The text has 3145733 bytes. Padding takes it to 196609 blocks, or 3145744 bytes, and Base64
  // rounds up to 1048582 groups, or 4194328 characters.
  const std::size_t cipherBytes = (text.size() / 16 + 1) * 16;
  EXPECT_EQ(cipher.size(), 4 * ((cipherBytes + 2) / 3));
  EXPECT_EQ(crypto().DecryptString(cipher, "pw"), text);
}

// The data store names its files with this form, where a slash would be taken as a folder
// separator.
TEST(CryptographyManager, ToBase64IsStandardWithSlashTurnedIntoDash) {
  EXPECT_EQ(crypto().ToBase64("abc"), "YWJj");
  EXPECT_EQ(crypto().ToBase64("???"), "Pz8-");   // standard form "Pz8/"
  EXPECT_EQ(crypto().ToBase64("\xFB"), "+w==");  // "+" and "=" stay
  EXPECT_EQ(crypto().ToBase64("_dictInt"), "X2RpY3RJbnQ=");
  EXPECT_EQ(crypto().ToBase64("_dictStr"), "X2RpY3RTdHI=");
  EXPECT_EQ(crypto().ToBase64("questionTime"), "cXVlc3Rpb25UaW1l");
  EXPECT_EQ(crypto().ToBase64(""), "");
}

TEST(CryptographyManager, StringComposerWritesUpperCaseHexPairs) {
  EXPECT_EQ(Access::StringComposer({0x0A, 0xFF}), "0AFF");
  EXPECT_EQ(Access::StringComposer({}), "");
}

// Replacement goes by character and not by byte: "é" has two bytes in UTF-8 and the emoji four,
// yet each becomes a single question mark.
TEST(CryptographyManager, Md5OfTheAsciiFormWithQuestionMarksForOtherCharacters) {
  EXPECT_EQ(Access::CalculateMD5Hash("abc"), "900150983CD24FB0D6963F7D28E17F72");
  EXPECT_EQ(Access::CalculateMD5Hash("é"), "D1457B72C3FB323A2671125AEF3EAB5D");   // MD5("?")
  EXPECT_EQ(Access::CalculateMD5Hash("😀a"), "52B270BA4E30738ED9AA4FAA8E801972");  // MD5("?a")
}

TEST(CryptographyManager, SaltsAndAlphabetComeFromTheBuildSettings) {
  const std::string dataSalt = engine::Settings::getString("cryptoDataSalt");
  ASSERT_EQ(dataSalt.size(), 7u);
  // The salt goes after the text, and the hash is taken over both together.
  EXPECT_EQ(crypto().PassCryptography("player"), Access::CalculateMD5Hash("player" + dataSalt));
  EXPECT_EQ(crypto().GetSolt(), engine::Settings::getString("cryptoPasswordSalt"));
  EXPECT_EQ(crypto().GetSolt().size(), 4u);
}

TEST(CryptographyManager, GeneratePasswordDrawsEightCharactersUniformlyFromTheAlphabet) {
  const std::string alphabet = engine::Settings::getString("cryptoPasswordAlphabet");
  ASSERT_EQ(alphabet.size(), 61u);
  engine::Random::initState(7);
  // Holds the distinct characters drawn. Its size can equal the alphabet's only if the alphabet
  // repeats no character. With 8000 draws, each of the 61 comes up about 131 times on average.
  std::set<char> seen;
  for (int i = 0; i < 1000; ++i) {
    const auto password = crypto().GeneratePassword();
    ASSERT_EQ(password.size(), 8u);
    for (char c : password) {
      ASSERT_NE(alphabet.find(c), std::string::npos) << c;
      seen.insert(c);
    }
  }
  // 8000 draws over 61 characters: every one of them, including both ends, comes up.
  EXPECT_EQ(seen.size(), alphabet.size());
  // The same seed must give the same password again, so the draws have to come from
  // engine::Random.
  engine::Random::initState(7);
  const auto first = crypto().GeneratePassword();
  engine::Random::initState(7);
  EXPECT_EQ(crypto().GeneratePassword(), first);
}

}  // namespace
}  // namespace Velquiz
