#pragma once

#include <QByteArray>
#include <QString>

// The digest the family stores for the setup database's password: RIPEMD-256
// of the text's Windows-1252 bytes, as standard Base64 (44 characters ending
// in "="). The other programs of the family compare this exact text, so the
// format is fixed, although an unsalted fast hash is weak protection for a
// password.
QString DigestRipeMD256(const QByteArray &ansiText);
// Converts text to Windows-1252 first ('?' for characters it cannot hold).
QString DigestRipeMD256(const QString &text);
