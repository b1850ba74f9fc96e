// INI reader and writer: a write of one entry into any file reads back, and
// every other entry reads as it did before; a refused write leaves the file
// as it was.
#include "FuzzCheck.h"
#include "IniFile.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QFile>
#include <QTemporaryDir>

#include <map>

namespace {

const QTemporaryDir &folder()
{
    static const QTemporaryDir dir;
    return dir;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every entry as the reader sees it, by lower-cased section and key.
std::map<std::pair<QString, QString>, QString> entries(const IniFile &ini)
{
    std::map<std::pair<QString, QString>, QString> out;
    for (const QString &section : ini.sections())
        for (const QString &key : ini.keys(section))
            out[{section.toLower(), key.toLower()}] = ini.readString(section, key);
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider in(data, size);
    const std::string section = in.ConsumeRandomLengthString(16);
    const std::string key = in.ConsumeRandomLengthString(16);
    const std::string value = in.ConsumeRandomLengthString(32);
    const std::string content = in.ConsumeRemainingBytesAsString();
    const QString path = folder().filePath(QStringLiteral("fuzz.ini"));
    {
        QFile file(path);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "the file can be written");
        file.write(content.data(), qint64(content.size()));
    }
    IniFile ini(path);
    const auto before = entries(ini);
    const QByteArray bytesBefore = readAll(path);
    const QString s = QString::fromUtf8(section).trimmed();
    const QString k = QString::fromUtf8(key).trimmed();
    const QString v = QString::fromUtf8(value);
    if (!ini.writeString(s, k, v)) {
        FUZZ_CHECK(readAll(path) == bytesBefore, "a refused write leaves the file as it was");
        return 0;
    }
    // A value is read trimmed and without one pair of surrounding quotes.
    QString expected = v.trimmed();
    if (expected.size() >= 2 && (expected.front() == u'"' || expected.front() == u'\'') &&
        expected.back() == expected.front())
        expected = expected.mid(1, expected.size() - 2);
    FUZZ_CHECK(ini.readString(s, k, QStringLiteral("\x01missing")) == expected,
               "the written entry reads back");
    auto after = entries(ini);
    after.erase({s.toLower(), k.toLower()});
    auto others = before;
    others.erase({s.toLower(), k.toLower()});
    FUZZ_CHECK(after == others, "every other entry reads as before");
    return 0;
}
