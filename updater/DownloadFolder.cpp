/*
 * Prepares a per-user folder under the temporary directory and hands back its path with a closing
 * slash. privateFolder creates or adopts the folder, then tests its type, owner and mode in that
 * order; choose turns an empty result into the fallback path.
 */
#include "DownloadFolder.h"

#include "Paths.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace DownloadFolder {

QString privateFolder(const QString &tempDir, QString *error)
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return QString();
    };
    if (tempDir.isEmpty())
        return fail(QStringLiteral("no temporary folder"));
    const QString folder = Paths::withTrailingSlash(tempDir) +
                           QStringLiteral("KsSoftwareUpdt-%1").arg(static_cast<qulonglong>(::getuid()));
    const QByteArray native = QFile::encodeName(folder);
    // EEXIST is accepted because an earlier run may have left the folder there; the tests below
    // then decide whether it can be used.
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    struct stat st = {};
    // lstat: a symbolic link planted under our name is refused, not followed.
    if (::lstat(native.constData(), &st) != 0)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    if (!S_ISDIR(st.st_mode))
        return fail(QStringLiteral("%1 is not a folder").arg(folder));
    if (st.st_uid != ::getuid())
        return fail(QStringLiteral("%1 belongs to another user").arg(folder));
    // mkdir's mode counts only for a new folder, so an existing one with, say, 0755 is narrowed
    // here.
    if ((st.st_mode & 0777) != 0700 && ::chmod(native.constData(), 0700) != 0)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    return folder + QLatin1Char('/');
}

QString choose(const QString &fallback)
{
    const QString folder = privateFolder(Paths::tempDir());
    return folder.isEmpty() ? Paths::withTrailingSlash(fallback) : folder;
}

} // namespace DownloadFolder
