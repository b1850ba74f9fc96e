/*
 * Checks a file against a detached signature with OpenSSL's digest-verify calls. verifyFile loads
 * the public key, then the signature, then feeds the file through SHA-256 in blocks and asks for
 * the verdict at the end. Every failure leaves through the fail lambda, which clears OpenSSL's
 * error queue, stores the reason and returns false.
 */
#include "SignatureVerifier.h"

#include <QFile>

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>

namespace SignatureVerifier {

namespace {

// These deleters let unique_ptr release the OpenSSL objects on every early return.
struct BioFree
{
    void operator()(BIO *b) const { BIO_free(b); }
};
struct KeyFree
{
    void operator()(EVP_PKEY *k) const { EVP_PKEY_free(k); }
};
struct CtxFree
{
    void operator()(EVP_MD_CTX *c) const { EVP_MD_CTX_free(c); }
};

// Tested before the file is read into memory; it also keeps the size well within the int that
// BIO_new_mem_buf takes.
constexpr qint64 kMaxKeyBytes = 64 * 1024;
constexpr qint64 kMaxSignatureBytes = 16 * 1024;

} // namespace

bool verifyFile(const QString &filePath, const QString &signaturePath, const QString &publicKeyPemPath,
                QString *error)
{
    auto fail = [error](const QString &why) {
        ERR_clear_error(); // leave nothing behind for the TLS code of this thread
        if (error)
            *error = why;
        return false;
    };
    QFile keyFile(publicKeyPemPath);
    if (!keyFile.open(QIODevice::ReadOnly) || keyFile.size() > kMaxKeyBytes)
        return fail(QStringLiteral("The publisher's key %1 cannot be read").arg(publicKeyPemPath));
    const QByteArray pem = keyFile.readAll();
    // The BIO reads from pem's memory without copying it, so pem must outlive it; being declared
    // earlier, pem is destroyed later.
    std::unique_ptr<BIO, BioFree> bio(BIO_new_mem_buf(pem.constData(), static_cast<int>(pem.size())));
    std::unique_ptr<EVP_PKEY, KeyFree> key(bio ? PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr)
                                               : nullptr);
    if (!key)
        return fail(QStringLiteral("The publisher's key %1 is not a public key").arg(publicKeyPemPath));

    QFile sigFile(signaturePath);
    if (!sigFile.open(QIODevice::ReadOnly) || sigFile.size() > kMaxSignatureBytes)
        return fail(QStringLiteral("The signature %1 cannot be read").arg(signaturePath));
    const QByteArray signature = sigFile.readAll();
    if (signature.isEmpty())
        return fail(QStringLiteral("The signature %1 is empty").arg(signaturePath));

    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("%1 cannot be read").arg(filePath));
    std::unique_ptr<EVP_MD_CTX, CtxFree> ctx(EVP_MD_CTX_new());
    if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, EVP_sha256(), nullptr, key.get()) != 1)
        return fail(QStringLiteral("The signature check cannot start"));
    // Reading in blocks keeps memory use at 64 KiB however large the file is.
    QByteArray buffer(64 * 1024, Qt::Uninitialized);
    for (;;) {
        const qint64 n = file.read(buffer.data(), buffer.size());
        // A read error must stay distinct from the end of the file, or the verdict would be
        // reached on only part of the data.
        if (n < 0)
            return fail(QStringLiteral("%1 cannot be read").arg(filePath));
        if (n == 0)
            break;
        if (EVP_DigestVerifyUpdate(ctx.get(), buffer.constData(), static_cast<size_t>(n)) != 1)
            return fail(QStringLiteral("The signature check failed"));
    }
    const int verdict =
        EVP_DigestVerifyFinal(ctx.get(), reinterpret_cast<const unsigned char *>(signature.constData()),
                              static_cast<size_t>(signature.size()));
    // Only 1 means a match. 0 is a mismatch and a negative value an error, so testing for non-zero
    // would accept errors.
    if (verdict != 1)
        return fail(QStringLiteral("The signature does not match the file"));
    return true;
}

} // namespace SignatureVerifier
