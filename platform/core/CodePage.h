#pragma once

#include <QByteArray>
#include <QString>

// Windows-1252 ("ANSI") text, as the family's programs stored and hashed it.
namespace CodePage {

// Characters that cp1252 cannot hold become '?'.
QByteArray toCp1252(const QString &text);
QString fromCp1252(const QByteArray &bytes);

} // namespace CodePage
