#pragma once

#include <QString>

// Checks that a downloaded file carries the publisher's detached signature:
// SHA-256 signed with the publisher's private key (RSA or EC), as made by
//   openssl dgst -sha256 -sign publisher.key -out KsSetup.exe.sig KsSetup.exe
// and verified against the public key in PEM form.
namespace SignatureVerifier {

// True only when the key loads, the signature file reads and the signature
// matches the file's bytes; otherwise false with the reason.
bool verifyFile(const QString &filePath, const QString &signaturePath, const QString &publicKeyPemPath,
                QString *error = nullptr);

} // namespace SignatureVerifier
