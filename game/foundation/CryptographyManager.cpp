/*
 * Turns text into Base64 of AES-256-CBC ciphertext and back, and makes digests, file-name
 * encodings and passwords. Encrypting has one path: EncryptString calls EncryptStringInto, which
 * drives an Encryption, whose State enciphers piece by piece and appends the Base64 to the
 * caller's string. Decrypting takes the whole text at once through unbase64, cipher and utf8Text.
 * Both directions derive the key with keyOf and use the same kind of IV, so a change to one must
 * be made to the other, or stored texts can no longer be read.
 */
#include "game/foundation/CryptographyManager.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include <openssl/evp.h>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/settings/Settings.h"
#include "engine/text/Utf8.h"

namespace Velquiz {
namespace {

using Bytes = std::vector<unsigned char>;

struct CipherContextFree {
  void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

// The AES block in bytes, which is also the IV length and the most that padding adds to a text.
constexpr std::size_t BlockSize = 16;
constexpr int PasswordLength = 8;
// OpenSSL counts lengths in int; large texts go through in pieces of this size.
constexpr std::size_t Piece = std::size_t{1} << 20;

const unsigned char* bytesOf(std::string_view text) { return reinterpret_cast<const unsigned char*>(text.data()); }

struct CipherFree {
  void operator()(EVP_CIPHER* cipher) const { EVP_CIPHER_free(cipher); }
};
struct DigestFree {
  void operator()(EVP_MD* digest) const { EVP_MD_free(digest); }
};

// Fetched once: looking an algorithm up on every call costs more than a short text's work.
const EVP_CIPHER* aes256cbc() {
  // A failed fetch is kept as well: the pointer then stays null for the rest of the run, so
  // callers test it before use.
  static const std::unique_ptr<EVP_CIPHER, CipherFree> cipher(EVP_CIPHER_fetch(nullptr, "AES-256-CBC", nullptr));
  return cipher.get();
}
const EVP_MD* sha256() {
  static const std::unique_ptr<EVP_MD, DigestFree> digest(EVP_MD_fetch(nullptr, "SHA256", nullptr));
  return digest.get();
}
const EVP_MD* md5() {
  static const std::unique_ptr<EVP_MD, DigestFree> digest(EVP_MD_fetch(nullptr, "MD5", nullptr));
  return digest.get();
}

// A SHA-256 digest is 32 bytes, just the size of an AES-256 key, so a password of any length fits.
std::array<unsigned char, 32> keyOf(std::string_view password) {
  std::array<unsigned char, 32> key{};
  unsigned int length = 0;
  EVP_Digest(password.data(), password.size(), key.data(), &length, sha256(), nullptr);
  return key;
}

// Standard Base64 with "=" padding. Each 12 bits of input map to two output characters
// through one table, which is several times quicker than OpenSSL's byte-at-a-time encoder.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The Base64 of `groups` whole 3-byte groups, 4 characters each from `to` on; the end.
char* base64Groups(const unsigned char* data, std::size_t groups, char* to) {
  static const auto kPairs = [] {
    std::array<char, 2 * 4096> pairs{};
    // Entry i holds the two characters of the 12-bit value i. For i = 77, i >> 6 is 1 and i & 63
    // is 13, which gives "BN".
    for (std::size_t i = 0; i < 4096; ++i) {
      pairs[2 * i] = kAlphabet[i >> 6];
      pairs[2 * i + 1] = kAlphabet[i & 63];
    }
    return pairs;
  }();
  for (const unsigned char* end = data + 3 * groups; data != end; data += 3, to += 4) {
    // Three bytes make 24 bits, read as two table entries. "Man" is 0x4D616E: 0x4D6 gives "TW" and
    // 0x16E gives "Fu".
    const std::uint32_t bits = (std::uint32_t{data[0]} << 16) | (std::uint32_t{data[1]} << 8) | data[2];
    std::memcpy(to, &kPairs[2 * (bits >> 12)], 2);
    std::memcpy(to + 2, &kPairs[2 * (bits & 0xFFF)], 2);
  }
  return to;
}

// The last one or two bytes as four characters with their "=" padding.
void base64Tail(const unsigned char* data, std::size_t rest, char* to) {
  // data[1] is read only if it exists; missing bits count as zero. The single byte 0x4D becomes
  // "TQ==", and 0x4D 0x61 becomes "TWE=".
  const std::uint32_t bits = (std::uint32_t{data[0]} << 16) | (rest > 1 ? std::uint32_t{data[1]} << 8 : 0);
  to[0] = kAlphabet[bits >> 18];
  to[1] = kAlphabet[(bits >> 12) & 63];
  to[2] = rest > 1 ? kAlphabet[(bits >> 6) & 63] : '=';
  to[3] = '=';
}

void base64Into(const unsigned char* data, std::size_t size, std::string& out) {
  // Rounded up to whole groups, so the size is exact: 4 bytes need 8 characters, and empty input
  // needs none.
  out.resize(4 * ((size + 2) / 3));
  char* to = base64Groups(data, size / 3, out.data());
  if (const std::size_t rest = size % 3; rest > 0) base64Tail(data + size - rest, rest, to);
}

std::string base64(const unsigned char* data, std::size_t size) {
  std::string out;
  base64Into(data, size, out);
  return out;
}

bool isBase64Char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

// Strict standard Base64: white space is skipped, "=" only as the last one or two
// characters, length a multiple of four.
std::optional<Bytes> unbase64(std::string_view text) {
  std::string compact;
  compact.reserve(text.size());
  for (char c : text)
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') compact += c;
  if (compact.size() % 4 != 0) return std::nullopt;
  // Counts two trailing "=" at most. A third one, or one further inside, is left for the alphabet
  // check below, which refuses it.
  std::size_t padding = 0;
  while (padding < 2 && padding < compact.size() && compact[compact.size() - 1 - padding] == '=') ++padding;
  for (std::size_t i = 0; i + padding < compact.size(); ++i)
    if (!isBase64Char(compact[i])) return std::nullopt;
  // Room for three bytes per four characters, as EVP_DecodeBlock writes them even for padding.
  // "TWE=" decodes to three bytes, of which the last resize keeps two.
  Bytes out(compact.size() / 4 * 3);
  std::size_t written = 0;
  // A multiple of four, so that no group is split between two calls and padding can only be in the
  // last piece.
  constexpr std::size_t piece = 4 * (Piece / 4);
  for (std::size_t at = 0; at < compact.size(); at += piece) {
    const auto n = std::min(piece, compact.size() - at);
    const int produced = EVP_DecodeBlock(out.data() + written, bytesOf(compact) + at, static_cast<int>(n));
    if (produced < 0) return std::nullopt;
    written += static_cast<std::size_t>(produced);
  }
  // EVP_DecodeBlock counts the padding as zero bytes.
  out.resize(written - padding);
  return out;
}

// Runs the whole input through an initialised cipher context; nullopt when it refuses
// (for deciphering, a failed padding check).
bool runCipherInto(EVP_CIPHER_CTX* context, const unsigned char* data, std::size_t size, Bytes& out) {
  // The extra block is room for the padding that enciphering adds; the resize at the end cuts the
  // buffer to what was really written.
  out.resize(size + BlockSize);
  std::size_t written = 0;
  for (std::size_t at = 0; at < size; at += Piece) {
    const auto n = std::min(Piece, size - at);
    int produced = 0;
    if (EVP_CipherUpdate(context, out.data() + written, &produced, data + at, static_cast<int>(n)) != 1) return false;
    written += static_cast<std::size_t>(produced);
  }
  int produced = 0;
  // Deciphering holds the last block back until this call, so a bad padding shows only after
  // earlier blocks were written to `out`. On false its content must not be used; cipher() drops
  // it.
  if (EVP_CipherFinal_ex(context, out.data() + written, &produced) != 1) return false;
  out.resize(written + static_cast<std::size_t>(produced));
  return true;
}

bool cipherInto(bool encrypt, std::string_view password, const unsigned char* data, std::size_t size, Bytes& out) {
  const auto key = keyOf(password);
  const std::array<unsigned char, BlockSize> iv{};
  CipherContext context(EVP_CIPHER_CTX_new());
  if (!context || !aes256cbc() ||
      EVP_CipherInit_ex2(context.get(), aes256cbc(), key.data(), iv.data(), encrypt ? 1 : 0, nullptr) != 1)
    return false;
  return runCipherInto(context.get(), data, size, out);
}

std::optional<Bytes> cipher(bool encrypt, std::string_view password, const unsigned char* data, std::size_t size) {
  Bytes out;
  if (!cipherInto(encrypt, password, data, size, out)) return std::nullopt;
  return out;
}

// Decodes bytes as UTF-8 the forgiving way: malformed sequences become U+FFFD.
std::string utf8Text(const Bytes& bytes) {
  const std::string_view raw(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  // Stored texts are almost always plain ASCII JSON: copy those runs whole.
  std::size_t pos = 0;
  while (pos < raw.size() && static_cast<unsigned char>(raw[pos]) < 0x80) ++pos;
  std::string out(raw.substr(0, pos));
  if (pos == raw.size()) return out;
  out.reserve(raw.size());
  while (pos < raw.size()) {
    const std::size_t start = pos;
    const char32_t codePoint = engine::DecodeUtf8(raw, pos);
    // A decoded U+FFFD may stand for damaged bytes or be a real character of the text. The bytes
    // consumed tell which: EF BF BD is copied, other sequences are replaced.
    if (codePoint == 0xFFFD && raw.substr(start, pos - start) != "\xEF\xBF\xBD") {
      engine::AppendUtf8(out, 0xFFFD);
    } else {
      out.append(raw.substr(start, pos - start));
    }
  }
  return out;
}

std::string setting(const char* key) {
  std::string value = engine::Settings::getString(key);
  // Logged but not fatal: the object is still built, with an empty value in that place.
  if (value.empty()) engine::Log::error(std::string("CryptographyManager: the setting ") + key + " is missing");
  return value;
}

}  // namespace

// Built on the first call, so the settings have to be available by then; later changes to them are
// not picked up.
CryptographyManager& CryptographyManager::instance() {
  static CryptographyManager shared;
  return shared;
}

CryptographyManager::CryptographyManager()
    : _dataSalt(setting("cryptoDataSalt")),
      _passwSalt(setting("cryptoPasswordSalt")),
      _passwordDictionary(setting("cryptoPasswordAlphabet")) {}

std::string CryptographyManager::EncryptString(std::string_view plainText, std::string_view password) const {
  std::string out;
  EncryptStringInto(plainText, password, out);
  return out;
}

void CryptographyManager::EncryptStringInto(std::string_view plainText, std::string_view password,
                                            std::string& out) const {
  out.clear();
  // Covers the text plus a full block of padding, so `out` need not grow on the way. A 16-byte
  // text has 32 bytes of ciphertext, and 4 * ((16 + 16 + 2) / 3) = 44 characters hold it.
  out.reserve(4 * ((plainText.size() + BlockSize + 2) / 3));
  Encryption encryption(password, out);
  encryption.append(plainText);
  encryption.finish();
}

// Plain text goes through the cipher in pieces that stay in the cache together with their
// ciphertext; the ciphertext's last one or two bytes of an incomplete Base64 group wait at
// the start of the buffer for the next piece.
struct CryptographyManager::Encryption::State {
  static constexpr std::size_t kPiece = 16 * 1024;
  // The caller's string, not a copy: it must live until finish() has returned.
  std::string& out;
  CipherContext context;
  bool failed = false;
  // Bytes at the start of `buffer` still waiting for their Base64 group: 0, 1 or 2 between calls.
  std::size_t carried = 0;
  // Sized for the worst case: two carried bytes, a full piece, and a block that the cipher held
  // back or adds as padding.
  std::array<unsigned char, 2 + kPiece + BlockSize> buffer{};

  State(std::string_view password, std::string& text) : out(text), context(EVP_CIPHER_CTX_new()) {
    const auto key = keyOf(password);
    const std::array<unsigned char, BlockSize> iv{};
    if (!context || !aes256cbc() ||
        EVP_EncryptInit_ex2(context.get(), aes256cbc(), key.data(), iv.data(), nullptr) != 1)
      fail();
  }

  // Base64 of the carried bytes and `produced` new ones, but for an incomplete last group.
  void encode(std::size_t produced) {
    // A first full piece gives 16384 bytes: 5461 groups are encoded and 1 byte is carried. The
    // next one makes 16385, and 2 are carried.
    const std::size_t size = carried + produced;
    const std::size_t groups = size / 3;
    const std::size_t start = out.size();
    out.resize(start + 4 * groups);
    base64Groups(buffer.data(), groups, out.data() + start);
    carried = size - 3 * groups;
    // With no whole group, source and destination are the same bytes, which memmove allows and
    // memcpy does not.
    std::memmove(buffer.data(), buffer.data() + 3 * groups, carried);
  }

  void fail() {
    if (failed) return;
    // Only a broken crypto library gets here.
    engine::Log::error("CryptographyManager: encryption failed");
    failed = true;
  }
};

CryptographyManager::Encryption::Encryption(std::string_view password, std::string& out)
    : state_(std::make_unique<State>(password, out)) {}

CryptographyManager::Encryption::~Encryption() = default;

void CryptographyManager::Encryption::append(std::string_view piece) {
  auto& s = *state_;
  // A short piece may add nothing to `out` yet, because the context keeps an incomplete block
  // until more text or finish() completes it. After a failure, further pieces are ignored.
  while (!piece.empty() && !s.failed) {
    const std::size_t n = std::min(piece.size(), State::kPiece);
    int produced = 0;
    // Writes behind the carried bytes, so that encode() finds one unbroken run.
    if (EVP_EncryptUpdate(s.context.get(), s.buffer.data() + s.carried, &produced, bytesOf(piece),
                          static_cast<int>(n)) != 1)
      return s.fail();
    s.encode(static_cast<std::size_t>(produced));
    piece.remove_prefix(n);
  }
}

// Call it once, after the last append(): the final block and the carried bytes reach `out` only
// here, and the destructor does not do it.
void CryptographyManager::Encryption::finish() {
  auto& s = *state_;
  int produced = 0;
  if (!s.failed && EVP_EncryptFinal_ex(s.context.get(), s.buffer.data() + s.carried, &produced) != 1) s.fail();
  if (s.failed) {
    // Empties the whole string, including what earlier pieces added, so that no cut-off ciphertext
    // is left behind.
    s.out.clear();
    return;
  }
  s.encode(static_cast<std::size_t>(produced));
  // Padding has to wait until now, since "=" may stand only at the end of the Base64.
  if (s.carried > 0) {
    const std::size_t start = s.out.size();
    s.out.resize(start + 4);
    base64Tail(s.buffer.data(), s.carried, s.out.data() + start);
  }
}

std::optional<std::string> CryptographyManager::DecryptString(std::string_view cipherText,
                                                              std::string_view password) const {
  const auto raw = unbase64(cipherText);
  // Padding makes ciphertext at least one block long, even for an empty text, and always a
  // multiple of 16. An empty input is therefore refused, while an encrypted empty text comes back
  // as an empty string.
  if (!raw || raw->empty() || raw->size() % BlockSize != 0) return std::nullopt;
  const auto plain = cipher(false, password, raw->data(), raw->size());
  if (!plain) return std::nullopt;
  return utf8Text(*plain);
}

std::string CryptographyManager::ToBase64(std::string_view str) const {
  std::string out = base64(bytesOf(str), str.size());
  // After this the text is no longer standard Base64, and unbase64 would refuse its "-".
  for (auto& c : out)
    if (c == '/') c = '-';
  return out;
}

std::string CryptographyManager::PassCryptography(std::string_view data) const {
  // The salt goes behind the data and through the same ASCII step.
  return CalculateMD5Hash(std::string(data) + _dataSalt);
}

std::string CryptographyManager::CalculateMD5Hash(std::string_view input) const {
  std::string ascii;
  ascii.reserve(input.size());
  for (std::size_t pos = 0; pos < input.size();) {
    const char32_t codePoint = engine::DecodeUtf8(input, pos);
    // One "?" for each decoded character, not each byte: "é" takes two bytes in UTF-8 but gives a
    // single "?".
    ascii += codePoint < 0x80 ? static_cast<char>(codePoint) : '?';
  }
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int length = 0;
  EVP_Digest(ascii.data(), ascii.size(), digest.data(), &length, md5(), nullptr);
  // The array has room for the largest digest OpenSSL knows; `length` limits the text to MD5's 16
  // bytes, or 32 digits.
  return StringComposer(std::span<const unsigned char>(digest.data(), length));
}

std::string CryptographyManager::StringComposer(std::span<const unsigned char> hash) {
  static constexpr char digits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(hash.size() * 2);
  for (const unsigned char b : hash) {
    // High half first, and small values keep their zero: 0x0F becomes "0F".
    out += digits[b >> 4];
    out += digits[b & 0x0F];
  }
  return out;
}

std::string CryptographyManager::GetSolt() const { return _passwSalt; }

std::string CryptographyManager::GeneratePassword() const {
  // Without an alphabet there is no character to draw, so the password is empty.
  if (_passwordDictionary.empty()) return {};
  const int size = static_cast<int>(_passwordDictionary.size());
  std::string out;
  for (int i = 0; i < PasswordLength; ++i)
    out += _passwordDictionary[static_cast<std::size_t>(engine::Random::range(0, size))];
  return out;
}

}  // namespace Velquiz
