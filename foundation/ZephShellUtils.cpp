/*
 * Independent helpers for command-line values, opening files, copying, deleting by mask and the
 * login name; they share no state between calls. Failures are reported by a false or empty result,
 * or not at all in ShellOpen and DeleteFilesByMask. Programs and documents are started through
 * ProcessLauncher, while file work goes through Qt with a few POSIX calls where Qt's behaviour is
 * not enough.
 */
#include "ZephShellUtils.h"

#include "CommandLine.h"
#include "ProcessLauncher.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QUrl>

#include <cstdio>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace {

bool matchPieces(const QStringList &pieces, const QString &Prefix, QString &Value)
{
    // The loop runs to the end so that a later match overwrites an earlier one. A piece equal to
    // Prefix counts as found with an empty Value.
    bool found = false;
    for (const QString &piece : pieces) {
        if (piece.startsWith(Prefix, Qt::CaseInsensitive)) {
            Value = piece.mid(Prefix.size());
            found = true;
        }
    }
    return found;
}

// Windows masks know only * and ?; brackets are plain characters there.
QString windowsMaskToQt(const QString &mask)
{
    // In a Qt wildcard "*.*" needs a dot and would miss a file such as "README".
    if (mask == QLatin1String("*.*"))
        return QStringLiteral("*");
    // Each bracket becomes a set holding just itself: "a[1].txt" turns into "a[[]1[]].txt".
    QString out;
    for (const QChar c : mask) {
        if (c == QLatin1Char('['))
            out += QStringLiteral("[[]");
        else if (c == QLatin1Char(']'))
            out += QStringLiteral("[]]");
        else
            out += c;
    }
    return out;
}

} // namespace

bool GetCommandLineValue(const CommandLine &commandLine, const QString &Protocol, const QString &Prefix,
                         QString &Value)
{
    Value.clear();
    if (commandLine.parameters().isEmpty())
        return false;
    // Percent escapes only: a '+' in a ticket is a '+'.
    const QString decoded = QUrl::fromPercentEncoding(commandLine.wholeLine().toUtf8());
    // A single encoded argument can hold several values, so it is split after decoding:
    // "p:%20tlplus:42" yields "p:" and "tlplus:42".
    if (decoded.contains(Protocol, Qt::CaseInsensitive)) {
        static const QRegularExpression splitters(QStringLiteral("[ \"]"));
        return matchPieces(decoded.split(splitters), Prefix, Value);
    }
    return matchPieces(commandLine.parameters(), Prefix, Value);
}

bool GetCommandLineValue(const QString &Protocol, const QString &Prefix, QString &Value)
{
    return GetCommandLineValue(CommandLine::fromApplication(), Protocol, Prefix, Value);
}

void ShellOpen(const QString &FileName, const QString &Parameters, const QString &Directory)
{
    if (FileName.isEmpty())
        return;
    QString target = FileName;
    // A name not found in Directory stays as given. This also lets web addresses through, since
    // they count as relative paths.
    if (QDir::isRelativePath(FileName) && !Directory.isEmpty()) {
        const QFileInfo inFolder(QDir(Directory), FileName);
        if (inFolder.exists())
            target = inFolder.absoluteFilePath();
    }
    ProcessLauncher &launcher = ProcessLauncher::current();
    const QFileInfo info(target);
    // Folders usually carry the execute bit too, so isFile() keeps them out of this branch.
    if (info.isFile() && info.isExecutable()) {
        if (launcher.startDetached(info.absoluteFilePath(), QProcess::splitCommand(Parameters), Directory))
            return;
        // Files on some mounted volumes all carry the execute bit; one that
        // does not start is most likely a document.
    }
    launcher.openDocument(target);
}

bool CopyOneFile(const QString &Source, const QString &Dest, bool bFailIfExists)
{
    const QFileInfo sourceInfo(Source);
    if (!sourceInfo.isFile() || Dest.isEmpty())
        return false;
    const QFileInfo destInfo(Dest);
    if (destInfo.isDir())
        return false;
    // exists() follows links and is false for a dangling one, so the link itself is tested as
    // well.
    if (bFailIfExists && (destInfo.exists() || destInfo.isSymLink()))
        return false;

    QFile in(Source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    // The temporary file sits in the same folder because a rename is atomic only within one file
    // system. Until it is renamed, each early return lets its destructor delete it.
    QTemporaryFile tmp(destInfo.absolutePath() + QStringLiteral("/.") + destInfo.fileName() +
                       QStringLiteral(".XXXXXX"));
    if (!tmp.open())
        return false;
    std::vector<char> buffer(1 << 16);
    for (;;) {
        const qint64 got = in.read(buffer.data(), static_cast<qint64>(buffer.size()));
        if (got < 0)
            return false;
        if (got == 0)
            break;
        if (tmp.write(buffer.data(), got) != got)
            return false;
    }
    // Buffered data must reach the system before the time is set, as a later write would change
    // it, and before fsync, which sees only what the system has.
    if (!tmp.flush())
        return false;
    // Like a copy in the file manager: same permissions and modification time.
    tmp.setPermissions(sourceInfo.permissions());
    tmp.setFileTime(sourceInfo.lastModified(), QFileDevice::FileModificationTime);
    // The data is forced to disk before the rename, so a crash should not leave Dest naming an
    // incomplete file.
    if (::fsync(tmp.handle()) != 0)
        return false;
    tmp.close();

    bool moved = false;
    if (bFailIfExists) {
        // Does not replace a file that appeared meanwhile.
        moved = QFile::rename(tmp.fileName(), Dest);
    } else {
        // Unlike QFile::rename, this replaces an existing Dest in one step. If Dest is a link, the
        // link is replaced, not its target.
        moved = std::rename(QFile::encodeName(tmp.fileName()).constData(),
                            QFile::encodeName(destInfo.absoluteFilePath()).constData()) == 0;
    }
    // The file now belongs to Dest; the destructor must no longer remove it.
    if (moved)
        tmp.setAutoRemove(false);
    return moved;
}

void DeleteFilesByMask(const QString &Folder, const QString &Mask)
{
    if (Mask.isEmpty() || Mask.contains(QLatin1Char('/')))
        return;
    // An empty Folder means the current directory.
    QDir dir(Folder.isEmpty() ? QStringLiteral(".") : Folder);
    if (!dir.exists())
        return;
    // Name filters ignore case by default. Hidden files are included, subfolders are not entered.
    const QStringList names = dir.entryList(
        {windowsMaskToQt(Mask)}, QDir::Files | QDir::Hidden | QDir::NoSymLinks | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        const QFileInfo info(dir, name);
        // Checked again, since an entry may have changed after the listing.
        if (info.isFile() && !info.isSymLink())
            QFile::remove(info.absoluteFilePath());
    }
}

QString GetWindowsUserName()
{
    const uid_t uid = ::geteuid();
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf answers -1 when the system states no limit.
    if (size <= 0)
        size = 16384;
    std::vector<char> buffer(static_cast<std::size_t>(size));
    passwd entry{};
    passwd *result = nullptr;
    // A user without an entry gives 0 with a null result, so both are tested. pw_name points into
    // buffer and is copied before that goes away.
    if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &result) == 0 && result && result->pw_name)
        return QString::fromLocal8Bit(result->pw_name);
    return QString();
}
