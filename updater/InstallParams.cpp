/*
 * Builds the installer's parameter text from a set of values and saves it in a given folder. text
 * flattens each value to one line and encodes the whole as UTF-8; write stores that through
 * QSaveFile.
 */
#include "InstallParams.h"

#include <QDir>
#include <QSaveFile>

namespace InstallParams {

namespace {

// Each break character becomes one blank, so "A\r\nB" turns into "A", two blanks and "B".
QString oneLine(QString value)
{
    for (QChar &c : value) {
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    }
    return value;
}

} // namespace

QByteArray text(const Values &v)
{
    const QString lines = QStringLiteral("NO_UI=1\r\n") + QStringLiteral("COMPANY=") + oneLine(v.business) +
                          QStringLiteral("\r\nSERIALNUMBER=") + oneLine(v.serialNumber) +
                          QStringLiteral("\r\nMAINDIR=") + oneLine(v.programFolder) +
                          QStringLiteral("\r\nNAME=") + oneLine(v.userName) + QStringLiteral("\r\n");
    return lines.toUtf8();
}

bool write(const QString &folder, const Values &values, QString *error)
{
    QSaveFile file(QDir(folder).filePath(QLatin1String(kFileName)));
    // The steps stop at the first failure, and without a commit QSaveFile leaves an existing file
    // untouched.
    if (!file.open(QIODevice::WriteOnly) || file.write(text(values)) < 0 || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace InstallParams
