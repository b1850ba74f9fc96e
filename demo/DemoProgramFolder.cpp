/*
 * Links two programs from one folder into another, stopping at the first that fails; links already
 * made then stay.
 */
#include "DemoProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QStringList DemoProgramFolder::programNames()
{
    return {QStringLiteral("myKornstat"), QStringLiteral("KsSoftwareUpdt")};
}

bool DemoProgramFolder::linkPrograms(const QString &fromDir, const QString &programDir, QString *error)
{
    auto fail = [error](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    for (const QString &name : programNames()) {
        const QFileInfo source(QDir(fromDir).filePath(name));
        if (!source.isFile() || !source.isExecutable())
            return fail(QStringLiteral("%1: no such program").arg(source.absoluteFilePath()));
        const QString target = QDir(programDir).filePath(name);
        // QFile::link never replaces: a link or copy of an earlier run goes first.
        const QFileInfo old(target);
        // exists() follows a link and is false once its target is gone, so isSymLink() is needed
        // to find a dangling link, which would still block the new one.
        if ((old.isSymLink() || old.exists()) && !QFile::remove(target))
            return fail(QStringLiteral("%1: cannot be replaced").arg(target));
        // The source path is absolute because a relative one would be resolved from the folder
        // that holds the link.
        if (!QFile::link(source.absoluteFilePath(), target))
            return fail(QStringLiteral("%1: cannot link %2 there").arg(target, source.absoluteFilePath()));
    }
    return true;
}
