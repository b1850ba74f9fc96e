/*
 * Works out each folder from its environment variable first, then from the system's or Qt's
 * answer, with a fallback where that is not an absolute path. Folder results end in a slash, so a
 * file name can be appended directly. Nothing is cached or created here: a changed variable counts
 * from the next call.
 */
#include "Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <unistd.h>

namespace {

QString fromEnvironment(const char *name)
{
    const QString value = qEnvironmentVariable(name).trimmed();
    // Must come before QDir, which takes an empty path as the current folder; callers read the
    // empty result as "not moved". A relative value is resolved: "data" in /home/u gives
    // "/home/u/data/".
    if (value.isEmpty())
        return {};
    return Paths::withTrailingSlash(QDir(value).absolutePath());
}

QString absoluteOr(const QString &candidate, const QString &fallback)
{
    if (!candidate.isEmpty() && QDir::isAbsolutePath(candidate))
        return Paths::withTrailingSlash(QDir::cleanPath(candidate));
    return Paths::withTrailingSlash(QDir(fallback).absolutePath());
}

} // namespace

namespace Paths {

QString withTrailingSlash(const QString &dir)
{
    QString result = dir;
    // Stopping at one character keeps the root: "/" stays "/", while "/tmp//" becomes "/tmp/".
    while (result.size() > 1 && result.endsWith(QLatin1Char('/')))
        result.chop(1);
    if (!result.endsWith(QLatin1Char('/')))
        result.append(QLatin1Char('/'));
    return result;
}

QString executablePath()
{
    // Qt knows the file path only once the application object exists; before that the kernel's
    // link to the running program is read.
    if (QCoreApplication::instance())
        return QCoreApplication::applicationFilePath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
}

QString programDir()
{
    const QString moved = fromEnvironment("ZEPH_PROGRAM_DIR");
    if (!moved.isEmpty())
        return moved;
    if (QCoreApplication::instance())
        return withTrailingSlash(QCoreApplication::applicationDirPath());
    return absoluteOr(QFileInfo(executablePath()).absolutePath(), QDir::currentPath());
}

QString commonDataDir()
{
    const QString moved = fromEnvironment("ZEPH_COMMON_DIR");
    if (!moved.isEmpty())
        return moved;
    // A packaged installation may provide a folder shared by every user.
    const QString shared = QStringLiteral("/var/lib/zeph");
    const QByteArray sharedNative = QFile::encodeName(shared);
    // A shared folder this user cannot write to is passed over for the user's own data folder.
    if (QFileInfo(shared).isDir() && ::access(sharedNative.constData(), W_OK) == 0)
        return withTrailingSlash(shared);
    return absoluteOr(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation),
                      QDir::homePath() + QStringLiteral("/.local/share"));
}

QString personalDir()
{
    const QString moved = fromEnvironment("ZEPH_PERSONAL_DIR");
    if (!moved.isEmpty())
        return moved;
    return absoluteOr(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
                      QDir::homePath() + QStringLiteral("/Documents"));
}

QString tempDir()
{
    const QString moved = fromEnvironment("ZEPH_TEMP_DIR");
    if (!moved.isEmpty())
        return moved;
    return absoluteOr(QDir::tempPath(), QStringLiteral("/tmp"));
}

QString findCaseInsensitive(const QString &dir, const QString &name)
{
    const QString base = withTrailingSlash(dir);
    const QString exact = base + name;
    if (QFileInfo::exists(exact))
        return exact;
    // Hidden and System make dot files and broken links count too. Sorting by name settles which
    // entry wins when several differ only in case.
    const QStringList entries = QDir(base).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return base + entry;
    }
    return exact;
}

bool existsCaseInsensitive(const QString &dir, const QString &name)
{
    // The search returns a path even when nothing matched, so the result has to be tested again.
    return QFileInfo::exists(findCaseInsensitive(dir, name));
}

} // namespace Paths
