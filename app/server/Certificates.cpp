#include "app/server/Certificates.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <memory>
#include <system_error>

#include "engine/core/PrivateFiles.h"

namespace velquiz_server {
namespace {

// These deleters tie OpenSSL objects and files to unique_ptr, so the early returns below release
// them. unique_ptr skips the deleter for null, so a failed fopen never reaches fclose.
struct KeyFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct CertFree {
  void operator()(X509* cert) const { X509_free(cert); }
};
struct FileClose {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, KeyFree>;
using CertPtr = std::unique_ptr<X509, CertFree>;
using FilePtr = std::unique_ptr<std::FILE, FileClose>;

// 315,360,000 seconds. Leap days are not counted, so this ends a few days short of ten calendar
// years.
constexpr long kValidSeconds = 10L * 365 * 24 * 3600;

// Null when generation fails; the caller must check before using the key.
KeyPtr makeKey() { return KeyPtr(EVP_EC_gen("P-256")); }

bool addExtension(X509* cert, X509* issuer, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  // The context gives the extension code both certificates: "hash" is computed from the subject's
  // key, while "keyid" is taken from the issuer's.
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  if (extension == nullptr) return false;
  const bool added = X509_add_ext(cert, extension, -1) == 1;
  // X509_add_ext stores a copy, so this one is freed whether or not adding worked.
  X509_EXTENSION_free(extension);
  return added;
}

// A certificate for `key` named `commonName`; self-signed when `issuer` is null.
CertPtr makeCertificate(EVP_PKEY* key, const char* commonName, long serial, X509* issuer, EVP_PKEY* issuerKey) {
  CertPtr cert(X509_new());
  if (!cert) return nullptr;
  // The version field counts from zero: 2 means X.509 v3, which extensions require.
  X509_set_version(cert.get(), 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial);
  // Starts an hour in the past so that a client whose clock runs slightly behind does not find the
  // certificate not yet valid.
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), kValidSeconds);
  // The key must be set before the extensions, because the subject key identifier is a hash of it.
  X509_set_pubkey(cert.get(), key);
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("Velquiz local"), -1, -1,
                             0);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
  // Without an issuer the certificate acts as its own. Its subject name has to be complete by now,
  // since the next line copies it as the issuer name.
  X509* signer = issuer != nullptr ? issuer : cert.get();
  X509_set_issuer_name(cert.get(), X509_get_subject_name(signer));
  bool ok = addExtension(cert.get(), signer, NID_subject_key_identifier, "hash");
  if (issuer == nullptr) {
    // pathlen:0 lets this CA sign server certificates but no further CAs beneath it.
    ok = ok && addExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE,pathlen:0") &&
         addExtension(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
  } else {
    // The authority key identifier copies the CA's subject key identifier, so the CA must already
    // carry one. Clients match the host against the alternative names below, so an address not
    // listed there fails verification.
    ok = ok && addExtension(cert.get(), signer, NID_authority_key_identifier, "keyid:always") &&
         addExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:FALSE") &&
         addExtension(cert.get(), signer, NID_key_usage, "critical,digitalSignature,keyEncipherment") &&
         addExtension(cert.get(), signer, NID_ext_key_usage, "serverAuth") &&
         addExtension(cert.get(), signer, NID_subject_alt_name, "IP:127.0.0.1,IP:::1,DNS:localhost");
  }
  if (!ok) return nullptr;
  // Signing comes last because the signature covers every field and extension set above. The
  // result is the signature's length, with 0 meaning failure.
  if (X509_sign(cert.get(), issuerKey != nullptr ? issuerKey : key, EVP_sha256()) == 0) return nullptr;
  return cert;
}

bool writeCertificate(const std::filesystem::path& path, X509* cert) {
  FilePtr file(std::fopen(path.c_str(), "wb"));
  return file && PEM_write_X509(file.get(), cert) == 1;
}

bool writeKey(const std::filesystem::path& path, EVP_PKEY* key) {
  // Made 0600: with fopen's 0644 and a chmod after it, another user could open it in between.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  engine::NarrowToOwner(fd);
  FilePtr file(::fdopen(fd, "wb"));
  if (!file) {
    ::close(fd);
    return false;
  }
  return PEM_write_PrivateKey(file.get(), key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
}

}  // namespace

CertificateFiles CertificatesIn(const std::filesystem::path& folder) {
  return {folder / "ca.pem", folder / "server.pem", folder / "server-key.pem"};
}

bool EnsureCertificates(const std::filesystem::path& folder, std::string& error) {
  const auto files = CertificatesIn(folder);
  std::error_code ec;
  if (std::filesystem::exists(files.caCertificate, ec) && std::filesystem::exists(files.serverCertificate, ec) &&
      std::filesystem::exists(files.serverKey, ec))
    return true;
  if (!engine::MakePrivateFolder(folder, ec)) {
    error = "cannot create " + folder.string() + ": " + ec.message();
    return false;
  }
  auto caKey = makeKey();
  auto serverKey = makeKey();
  if (!caKey || !serverKey) {
    error = "cannot generate keys";
    return false;
  }
  // Serial numbers differ between runs so that a browser or curl never sees two CAs with one id.
  const long serial = static_cast<long>(std::time(nullptr));
  auto ca = makeCertificate(caKey.get(), "Velquiz local CA", serial, nullptr, nullptr);
  auto server = ca ? makeCertificate(serverKey.get(), "localhost", serial + 1, ca.get(), caKey.get()) : nullptr;
  if (!ca || !server) {
    error = "cannot sign the certificates";
    return false;
  }
  if (!writeKey(files.serverKey, serverKey.get()) || !writeCertificate(files.serverCertificate, server.get()) ||
      !writeCertificate(files.caCertificate, ca.get())) {
    error = "cannot write the certificates in " + folder.string();
    return false;
  }
  return true;
}

}  // namespace velquiz_server
