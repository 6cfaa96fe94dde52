#pragma once

#include <filesystem>
#include <string>

namespace velquiz_server {

// The files of a local certificate authority and of the server certificate it signed.
struct CertificateFiles {
  std::filesystem::path caCertificate;      // what clients trust ("caFile" of the game)
  std::filesystem::path serverCertificate;  // for 127.0.0.1 and localhost
  std::filesystem::path serverKey;
};

// The certificate files kept in `folder` ("ca.pem", "server.pem", "server-key.pem").
CertificateFiles CertificatesIn(const std::filesystem::path& folder);

// Makes a new CA and a server certificate signed by it in `folder` unless all three files are
// already there. The CA's key is thrown away: nothing else can ever be signed with it.
// False, with `error` set, when the files cannot be made.
bool EnsureCertificates(const std::filesystem::path& folder, std::string& error);

}  // namespace velquiz_server
