#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace Velquiz {

// Cipher, digest and encoding steps of the game: AES-256-CBC text encryption keyed by a
// password, a file-name-safe Base64, a salted MD5 digest and a password generator.
// Salts and the password alphabet are build settings. Stateless; calls are independent.
class CryptographyManager {
 public:
  static CryptographyManager& instance();

  // Base64 of AES-256-CBC/PKCS#7 ciphertext; key = SHA-256 of the password, IV = 16 zero
  // bytes. Never fails.
  std::string EncryptString(std::string_view plainText, std::string_view password) const;
  // The same into `out`, whose memory is reused (large texts then cost no new pages).
  void EncryptStringInto(std::string_view plainText, std::string_view password, std::string& out) const;

  // EncryptString of a text handed over piece by piece: each piece is enciphered and its
  // Base64 appended to `out` at once, so that a large text is never held whole, in plain or
  // in cipher form. `out` ends as EncryptString of all the pieces once finish() is called.
  class Encryption {
   public:
    Encryption(std::string_view password, std::string& out);
    ~Encryption();
    Encryption(const Encryption&) = delete;
    Encryption& operator=(const Encryption&) = delete;
    void append(std::string_view piece);
    void finish();

   private:
    struct State;
    std::unique_ptr<State> state_;
  };
  // The inverse. Text that is not Base64, or fails the padding check (wrong password,
  // damaged text), gives nullopt: a result the caller has to look at, since failures are
  // not thrown here. Bytes that are not UTF-8 come back as U+FFFD.
  [[nodiscard]] std::optional<std::string> DecryptString(std::string_view cipherText, std::string_view password) const;
  // Standard Base64 of the text with "/" turned into "-", for file names.
  std::string ToBase64(std::string_view str) const;
  // Upper-case hex MD5 of data + the data salt.
  std::string PassCryptography(std::string_view data) const;
  std::string GetSolt() const;
  // 8 characters drawn uniformly from the password alphabet with engine::Random.
  std::string GeneratePassword() const;

 private:
  CryptographyManager();
  // MD5 of the text's ASCII form (every other character becomes "?").
  std::string CalculateMD5Hash(std::string_view input) const;
  static std::string StringComposer(std::span<const unsigned char> hash);

  // Lets the tests reach the digest steps above.
  friend struct CryptographyManagerTestAccess;

  std::string _dataSalt;
  std::string _passwSalt;
  std::string _passwordDictionary;
};

}  // namespace Velquiz
