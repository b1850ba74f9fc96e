#pragma once

#include <QString>

// Passwords and access keys live in QStrings only while they are needed.
// Before such a string is dropped its characters are overwritten, so the
// freed heap block does not keep the secret. Copies that callers made of it
// (implicit sharing) are theirs to drop.
namespace SecretText {

// A copy that shares no buffer with source, so that wipe() reaches the only
// copy this object holds.
inline QString ownCopy(const QString &source)
{
    return source.isEmpty() ? QString() : QString(source.constData(), source.size());
}

inline void wipe(QString &secret)
{
    if (secret.isEmpty()) {
        secret.clear();
        return;
    }
    secret.fill(QChar(0)); // detaches first when shared: only our buffer is overwritten
    secret.clear();
}

// The form in which a secret appears in any text output.
inline QString masked(const QString &secret)
{
    return secret.isEmpty() ? QString() : QStringLiteral("****");
}

} // namespace SecretText
