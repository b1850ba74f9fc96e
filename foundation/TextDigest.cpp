/*
 * Hashes the bytes with Crypto++ and encodes the raw digest as Base64; the text overload converts
 * its input and passes it on.
 */
#include "TextDigest.h"

#include "CodePage.h"

#include <cryptopp/ripemd.h>

QString DigestRipeMD256(const QByteArray &ansiText)
{
    CryptoPP::RIPEMD256 hash;
    // The buffer needs its full size beforehand, as CalculateDigest() writes straight into it.
    QByteArray digest(static_cast<int>(CryptoPP::RIPEMD256::DIGESTSIZE), '\0');
    hash.CalculateDigest(reinterpret_cast<CryptoPP::byte *>(digest.data()),
                         reinterpret_cast<const CryptoPP::byte *>(ansiText.constData()),
                         static_cast<size_t>(ansiText.size()));
    return QString::fromLatin1(digest.toBase64());
}

QString DigestRipeMD256(const QString &text)
{
    return DigestRipeMD256(CodePage::toCp1252(text));
}
