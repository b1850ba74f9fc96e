// The update description (ZephSoftwareUpdateInfo.ini): any file reads
// without harm, and what a description file states is what it reads as.
#include "FuzzCheck.h"
#include "IniFile.h"
#include "UpdateDescription.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

// The folder is created on the first call and then shared by all inputs of the process, so each
// input works on the same path and must not rely on what the previous one left there. The static
// object removes it when it is destroyed at normal exit.
const QTemporaryDir &folder()
{
    static const QTemporaryDir dir;
    return dir;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // Truncate drops the content of the previous input; an empty byte array therefore leaves an
    // empty file.
    FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "the file can be written");
    file.write(bytes);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider in(data, size);
    const QString path = folder().filePath(QStringLiteral("ZephSoftwareUpdateInfo.ini"));
    if (in.ConsumeBool()) {
        // Any bytes: the fields are what the INI reader finds there.
        const std::string bytes = in.ConsumeRemainingBytesAsString();
        // The length is passed explicitly so that zero bytes inside the input reach the file
        // instead of ending it.
        writeFile(path, QByteArray(bytes.data(), qsizetype(bytes.size())));
        UpdateDescription d;
        d.read(path);
        // A second reader over the same file supplies the expected values. The defaults must agree
        // as well: where the file has no Size, readInteger is told to answer 0 and the description
        // has to hold 0 too.
        const IniFile ini(path);
        FUZZ_CHECK(d.localInstallUrl ==
                       ini.readString(QStringLiteral("LocalInstall"), QStringLiteral("Install")),
                   "the local installer's address");
        FUZZ_CHECK(d.localInstallSize ==
                       ini.readInteger(QStringLiteral("LocalInstall"), QStringLiteral("Size"), 0),
                   "the local installer's size");
        FUZZ_CHECK(d.latestVersion == ini.readString(QStringLiteral("KsUpdate"), QStringLiteral("Version")),
                   "the version");
        return 0;
    }
    // A description written entry by entry reads back as written.
    writeFile(path, QByteArray());
    // The file was emptied just before, so entries of an earlier input cannot satisfy or upset the
    // checks below.
    IniFile ini(path);
    const int installSize = in.ConsumeIntegral<int>();
    const QString url = QString::fromUtf8(in.ConsumeRandomLengthString(40)).trimmed();
    const QString version = QString::fromUtf8(in.ConsumeRandomLengthString(16)).trimmed();
    // This takes whatever bytes are left, so it has to come after the integer and the two bounded
    // strings.
    const QString readMe = QString::fromUtf8(in.ConsumeRemainingBytesAsString()).trimmed();
    // Leaves out texts that the check does not cover: those with a line break, and those wrapped
    // in a matching pair of quotes. "abc" with both quotes is refused, while a lone quote or one
    // without its partner at the other end passes.
    auto plain = [](const QString &text) {
        return !text.contains(u'\n') && !text.contains(u'\r') &&
               !(text.size() >= 2 && (text.front() == u'"' || text.front() == u'\'') &&
                 text.back() == text.front());
    };
    if (!plain(url) || !plain(version) || !plain(readMe))
        return 0;
    FUZZ_CHECK(ini.writeInteger(QStringLiteral("LocalInstall"), QStringLiteral("Size"), installSize),
               "Size is written");
    FUZZ_CHECK(ini.writeString(QStringLiteral("LocalInstall"), QStringLiteral("Install"), url),
               "Install is written");
    FUZZ_CHECK(ini.writeString(QStringLiteral("KsUpdate"), QStringLiteral("Version"), version),
               "Version is written");
    FUZZ_CHECK(ini.writeString(QStringLiteral("KsUpdate"), QStringLiteral("ReadMe"), readMe),
               "ReadMe is written");
    UpdateDescription d;
    // The description gets only the path, so the four entries must already be visible in the file
    // while ini is still alive.
    d.read(path);
    FUZZ_CHECK(d.localInstallSize == installSize, "Size reads back");
    FUZZ_CHECK(d.localInstallUrl == url, "Install reads back");
    FUZZ_CHECK(d.latestVersion == version, "Version reads back");
    FUZZ_CHECK(d.readMeUrl == readMe, "ReadMe reads back");
    FUZZ_CHECK(d.networkInstallUrl.isEmpty() && d.networkInstallSize == 0,
               "absent entries keep their defaults");
    return 0;
}
