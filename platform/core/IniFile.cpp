#include "IniFile.h"

#include "CodePage.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

#include <algorithm>
#include <limits>
#include <optional>

namespace {

// One line of the file as read, with what it means to a profile reader.
// Lines we do not understand (comments, stray text) are kept verbatim so a
// write never loses what an administrator put there.
struct Line
{
    enum class Kind { Other, Section, Key };
    Kind kind = Kind::Other;
    QString text; // the line as it stands in the file, without its line break
    QString name; // section name, or key name
    QString value;
    // The bytes the line was read from and its line break; a line the
    // program made has none and is encoded when the file is written.
    std::optional<QByteArray> raw;
    QByteArray lineBreak;
};

QString stripQuotes(const QString &value)
{
    if (value.size() >= 2) {
        const QChar first = value.front();
        if ((first == QLatin1Char('"') || first == QLatin1Char('\'')) && value.back() == first)
            return value.mid(1, value.size() - 2);
    }
    return value;
}

Line parseLine(const QString &text)
{
    Line line;
    line.text = text;
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char(';')))
        return line;
    if (trimmed.startsWith(QLatin1Char('['))) {
        const qsizetype close = trimmed.lastIndexOf(QLatin1Char(']'));
        if (close > 0) {
            line.kind = Line::Kind::Section;
            line.name = trimmed.mid(1, close - 1).trimmed();
        }
        return line;
    }
    const qsizetype eq = trimmed.indexOf(QLatin1Char('='));
    if (eq <= 0)
        return line;
    const QString key = trimmed.left(eq).trimmed();
    if (key.isEmpty())
        return line;
    line.kind = Line::Kind::Key;
    line.name = key;
    line.value = stripQuotes(trimmed.mid(eq + 1).trimmed());
    return line;
}

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// How the file's bytes are text. A write keeps the encoding the file has, so
// a program of the family that reads it as UTF-16 still can.
enum class Encoding { Utf8, Utf8Bom, Utf16LE, Utf16BE, Cp1252 };

Encoding detect(const QByteArray &bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return Encoding::Utf8Bom;
    if (bytes.startsWith("\xFF\xFE"))
        return Encoding::Utf16LE;
    if (bytes.startsWith("\xFE\xFF"))
        return Encoding::Utf16BE;
    // Files written by older Windows tools are in the ANSI code page; a file
    // that is not valid UTF-8 is taken to be one of those.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(bytes); // the decoder is lazy: only a conversion decodes
    return utf8.hasError() ? Encoding::Cp1252 : Encoding::Utf8;
}

qsizetype bomSize(Encoding encoding)
{
    switch (encoding) {
    case Encoding::Utf8Bom: return 3;
    case Encoding::Utf16LE:
    case Encoding::Utf16BE: return 2;
    default: return 0;
    }
}

bool isUtf16(Encoding encoding)
{
    return encoding == Encoding::Utf16LE || encoding == Encoding::Utf16BE;
}

QString decodeLine(const QByteArray &bytes, Encoding encoding)
{
    switch (encoding) {
    case Encoding::Utf16LE: return QStringDecoder(QStringDecoder::Utf16LE)(bytes);
    case Encoding::Utf16BE: return QStringDecoder(QStringDecoder::Utf16BE)(bytes);
    case Encoding::Cp1252: return CodePage::fromCp1252(bytes);
    default: return QString::fromUtf8(bytes);
    }
}

// nullopt when the text cannot be held in the encoding: writing it anyway
// would put something else in the file than the caller asked for.
std::optional<QByteArray> encodeLine(const QString &text, Encoding encoding)
{
    switch (encoding) {
    case Encoding::Utf16LE:
    case Encoding::Utf16BE: {
        QStringEncoder encoder(encoding == Encoding::Utf16LE ? QStringEncoder::Utf16LE
                                                             : QStringEncoder::Utf16BE,
                               QStringEncoder::Flag::Stateless);
        QByteArray bytes = encoder(text);
        if (encoder.hasError())
            return std::nullopt;
        return bytes;
    }
    case Encoding::Cp1252: {
        QByteArray bytes = CodePage::toCp1252(text);
        if (CodePage::fromCp1252(bytes) != text)
            return std::nullopt;
        return bytes;
    }
    default: {
        QStringEncoder encoder(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
        QByteArray bytes = encoder(text);
        if (encoder.hasError())
            return std::nullopt;
        return bytes;
    }
    }
}

// Whole file in memory, edited line by line and written back in one piece.
// Lines keep the bytes they were read from: a write changes the bytes of the
// entry it writes and nothing else, even where the file holds characters
// that do not decode.
class IniDocument
{
public:
    // Answers false when the file exists but cannot be read or is too large.
    bool load(const QString &path, qint64 maxBytes)
    {
        m_lines.clear();
        QFile file(path);
        if (!file.exists())
            return true;
        if (file.size() > maxBytes || !file.open(QIODevice::ReadOnly))
            return false;
        // In blocks: every call reads the file anew, and a buffer of the
        // largest size allowed for each small file costs more than the parse.
        QByteArray bytes;
        while (bytes.size() <= maxBytes) {
            const QByteArray block = file.read(std::min<qint64>(64 * 1024, maxBytes + 1 - bytes.size()));
            if (block.isEmpty())
                break;
            bytes += block;
        }
        if (bytes.size() > maxBytes || file.error() != QFileDevice::NoError)
            return false;
        m_encoding = detect(bytes);
        m_bom = bytes.left(bomSize(m_encoding));
        const int unit = unitSize();
        m_brokenTail = (bytes.size() - m_bom.size()) % unit != 0;
        qsizetype start = m_bom.size();
        bool sawCrLf = false;
        while (start < bytes.size()) {
            qsizetype end = start;
            while (end + unit <= bytes.size() && !isUnit(bytes, end, '\n'))
                end += unit;
            const bool hasBreak = end + unit <= bytes.size();
            QByteArray raw = bytes.mid(start, (hasBreak ? end : bytes.size()) - start);
            QByteArray lineBreak = hasBreak ? bytes.mid(end, unit) : QByteArray();
            // A carriage return ends a line only before a line feed.
            if (hasBreak && raw.size() >= unit && isUnit(raw, raw.size() - unit, '\r')) {
                lineBreak.prepend(raw.right(unit));
                raw.chop(unit);
                sawCrLf = true;
            }
            Line line = parseLine(decodeLine(raw, m_encoding));
            line.raw = std::move(raw);
            line.lineBreak = std::move(lineBreak);
            m_lines.append(std::move(line));
            start = hasBreak ? end + unit : bytes.size();
        }
        if (sawCrLf)
            m_eol = QStringLiteral("\r\n");
        return true;
    }

    bool save(const QString &path) const
    {
        // UTF-16 that ends in half a code unit cannot take another line
        // without shifting it out of step: such a file is not written.
        const std::optional<QByteArray> eol = encodeLine(m_eol, m_encoding);
        QByteArray bytes = m_bom;
        if (!eol || m_brokenTail)
            return false;
        for (qsizetype i = 0; i < m_lines.size(); ++i) {
            const Line &line = m_lines[i];
            if (line.raw) {
                bytes += *line.raw;
            } else {
                const std::optional<QByteArray> encoded = encodeLine(line.text, m_encoding);
                if (!encoded)
                    return false;
                bytes += *encoded;
            }
            // Every line but an untouched last one ends with a break.
            const bool last = i + 1 == m_lines.size();
            if (!line.lineBreak.isEmpty())
                bytes += line.lineBreak;
            else if (!last || !line.raw)
                bytes += *eol;
        }
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        if (file.write(bytes) != bytes.size()) {
            file.cancelWriting();
            return false;
        }
        return file.commit();
    }

    // Index of the header of the first section called name, or -1.
    qsizetype findSection(const QString &name) const
    {
        for (qsizetype i = 0; i < m_lines.size(); ++i) {
            if (m_lines[i].kind == Line::Kind::Section && sameName(m_lines[i].name, name))
                return i;
        }
        return -1;
    }

    // One past the last line of the section whose header is at header.
    qsizetype sectionEnd(qsizetype header) const
    {
        qsizetype i = header + 1;
        while (i < m_lines.size() && m_lines[i].kind != Line::Kind::Section)
            ++i;
        return i;
    }

    // Index of the first key called key in the first section called section, or -1.
    // Later sections of the same name are not searched, as Windows does.
    qsizetype findKey(const QString &section, const QString &key) const
    {
        const qsizetype header = findSection(section);
        if (header < 0)
            return -1;
        const qsizetype end = sectionEnd(header);
        for (qsizetype i = header + 1; i < end; ++i) {
            if (m_lines[i].kind == Line::Kind::Key && sameName(m_lines[i].name, key))
                return i;
        }
        return -1;
    }

    QStringList keys(const QString &section) const
    {
        QStringList result;
        const qsizetype header = findSection(section);
        if (header < 0)
            return result;
        const qsizetype end = sectionEnd(header);
        for (qsizetype i = header + 1; i < end; ++i) {
            if (m_lines[i].kind == Line::Kind::Key && !result.contains(m_lines[i].name, Qt::CaseInsensitive))
                result.append(m_lines[i].name);
        }
        return result;
    }

    QStringList sections() const
    {
        QStringList result;
        for (const Line &line : m_lines) {
            if (line.kind == Line::Kind::Section && !result.contains(line.name, Qt::CaseInsensitive))
                result.append(line.name);
        }
        return result;
    }

    std::optional<QString> value(const QString &section, const QString &key) const
    {
        const qsizetype i = findKey(section, key);
        if (i < 0)
            return std::nullopt;
        return m_lines[i].value;
    }

    void setValue(const QString &section, const QString &key, const QString &value)
    {
        const qsizetype existing = findKey(section, key);
        if (existing >= 0) {
            // Keep the key as the file has it, down to its bytes, so a key
            // that holds characters that do not decode is not changed.
            Line &line = m_lines[existing];
            const std::optional<QByteArray> encoded = encodeLine(QLatin1Char('=') + value, m_encoding);
            const std::optional<QByteArray> key = line.raw ? rawKey(*line.raw, line.name) : std::nullopt;
            if (key && encoded) {
                QByteArray raw = *key + *encoded;
                Line updated = parseLine(decodeLine(raw, m_encoding));
                updated.raw = std::move(raw);
                updated.lineBreak = line.lineBreak;
                line = std::move(updated);
                return;
            }
            QByteArray lineBreak = line.lineBreak;
            line = parseLine(line.name + QLatin1Char('=') + value);
            line.lineBreak = std::move(lineBreak);
            return;
        }
        const Line newKey = parseLine(key + QLatin1Char('=') + value);
        const qsizetype header = findSection(section);
        if (header >= 0) {
            // After the section's last non-blank line, so a blank line that
            // separates it from the next section stays where it is.
            qsizetype at = sectionEnd(header);
            while (at > header + 1 && m_lines[at - 1].text.trimmed().isEmpty())
                --at;
            m_lines.insert(at, newKey);
            return;
        }
        if (!m_lines.isEmpty() && !m_lines.back().text.trimmed().isEmpty())
            m_lines.append(parseLine(QString()));
        m_lines.append(parseLine(QLatin1Char('[') + section + QLatin1Char(']')));
        m_lines.append(newKey);
    }

    bool removeKey(const QString &section, const QString &key)
    {
        const qsizetype i = findKey(section, key);
        if (i < 0)
            return false;
        m_lines.removeAt(i);
        return true;
    }

    // Removes every section of that name with all its lines.
    bool removeSection(const QString &section)
    {
        bool removed = false;
        qsizetype header;
        while ((header = findSection(section)) >= 0) {
            m_lines.remove(header, sectionEnd(header) - header);
            removed = true;
        }
        return removed;
    }

private:
    int unitSize() const { return isUtf16(m_encoding) ? 2 : 1; }

    // Whether the code unit at a byte position is the ASCII character c.
    bool isUnit(const QByteArray &bytes, qsizetype at, char c) const
    {
        if (!isUtf16(m_encoding))
            return bytes[at] == c;
        const int low = m_encoding == Encoding::Utf16BE ? 1 : 0;
        return bytes[at + low] == c && bytes[at + 1 - low] == '\0';
    }

    // The bytes of a key line's name, blanks around it left out; nullopt when
    // they do not read as name.
    std::optional<QByteArray> rawKey(const QByteArray &raw, const QString &name) const
    {
        const int unit = unitSize();
        const qsizetype eq = findUnit(raw, '=');
        if (eq < 0)
            return std::nullopt;
        auto isBlank = [&](qsizetype at) {
            for (const char c : {' ', '\t', '\v', '\f', '\r'})
                if (isUnit(raw, at, c))
                    return true;
            return false;
        };
        qsizetype begin = 0;
        qsizetype end = eq;
        while (begin < end && isBlank(begin))
            begin += unit;
        while (end > begin && isBlank(end - unit))
            end -= unit;
        QByteArray key = raw.mid(begin, end - begin);
        if (decodeLine(key, m_encoding) != name)
            return std::nullopt;
        return key;
    }

    // Byte position of the first code unit that is c, or -1.
    qsizetype findUnit(const QByteArray &bytes, char c) const
    {
        const int unit = unitSize();
        for (qsizetype at = 0; at + unit <= bytes.size(); at += unit)
            if (isUnit(bytes, at, c))
                return at;
        return -1;
    }

    QList<Line> m_lines;
    QString m_eol = QStringLiteral("\n");
    Encoding m_encoding = Encoding::Utf8;
    QByteArray m_bom;
    bool m_brokenTail = false;
};

// A name that would split into another line, or a key that would read back
// differently, would corrupt the file: such writes are refused.
bool writable(const QString &section, const QString &key, const QString &value)
{
    auto hasBreak = [](const QString &s) {
        return s.contains(QLatin1Char('\n')) || s.contains(QLatin1Char('\r'));
    };
    const QString trimmedKey = key.trimmed();
    if (section.trimmed().isEmpty() || trimmedKey.isEmpty())
        return false;
    if (hasBreak(section) || hasBreak(key) || hasBreak(value))
        return false;
    if (section.contains(QLatin1Char(']')) || key.contains(QLatin1Char('=')))
        return false;
    return !trimmedKey.startsWith(QLatin1Char(';')) && !trimmedKey.startsWith(QLatin1Char('['));
}

// Value of c as a digit in base 10 or 16; -1 when it is none.
int digitValue(QChar c, int base)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (base == 16 && u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (base == 16 && u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

} // namespace

// Delphi StrToIntDef: optional sign, then decimal digits or hex after "$" or
// "0x". Hex may use all 32 bits ("$FFFFFFFF" is -1); decimal must fit an
// Integer.
std::optional<int> IniFile::parseInteger(const QString &text)
{
    QStringView s = QStringView(text).trimmed();
    bool negative = false;
    if (!s.isEmpty() && (s.front() == u'-' || s.front() == u'+')) {
        negative = s.front() == u'-';
        s = s.mid(1);
    }
    int base = 10;
    if (s.startsWith(u'$')) {
        base = 16;
        s = s.mid(1);
    } else if (s.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        base = 16;
        s = s.mid(2);
    }
    if (s.isEmpty())
        return std::nullopt;
    const quint64 limit = base == 16 ? 0xFFFFFFFFull : (negative ? 2147483648ull : 2147483647ull);
    quint64 magnitude = 0;
    for (const QChar c : s) {
        const int digit = digitValue(c, base);
        if (digit < 0)
            return std::nullopt;
        magnitude = magnitude * static_cast<quint64>(base) + static_cast<quint64>(digit);
        if (magnitude > limit)
            return std::nullopt;
    }
    const auto bits = static_cast<quint32>(magnitude);
    return static_cast<int>(negative ? ~bits + 1u : bits);
}

IniFile::IniFile(QString path) : m_path(std::move(path))
{}

bool IniFile::exists() const
{
    return QFileInfo(m_path).isFile();
}

QString IniFile::readString(const QString &section, const QString &key, const QString &defaultValue) const
{
    IniDocument doc;
    if (!doc.load(m_path, m_maxBytes))
        return defaultValue;
    return doc.value(section, key).value_or(defaultValue);
}

int IniFile::readInteger(const QString &section, const QString &key, int defaultValue) const
{
    IniDocument doc;
    if (!doc.load(m_path, m_maxBytes))
        return defaultValue;
    const std::optional<QString> text = doc.value(section, key);
    return text ? parseInteger(*text).value_or(defaultValue) : defaultValue;
}

bool IniFile::readBool(const QString &section, const QString &key, bool defaultValue) const
{
    IniDocument doc;
    if (!doc.load(m_path, m_maxBytes))
        return defaultValue;
    const std::optional<QString> text = doc.value(section, key);
    const std::optional<int> number = text ? parseInteger(*text) : std::nullopt;
    return number ? *number != 0 : defaultValue;
}

bool IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    if (!writable(section, key, value))
        return false;
    IniDocument doc;
    if (!doc.load(m_path, m_maxBytes))
        return false;
    doc.setValue(section.trimmed(), key.trimmed(), value);
    return doc.save(m_path);
}

bool IniFile::writeInteger(const QString &section, const QString &key, int value)
{
    return writeString(section, key, QString::number(value));
}

bool IniFile::writeBool(const QString &section, const QString &key, bool value)
{
    return writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool IniFile::sectionExists(const QString &section) const
{
    return !keys(section).isEmpty();
}

bool IniFile::valueExists(const QString &section, const QString &key) const
{
    IniDocument doc;
    return doc.load(m_path, m_maxBytes) && doc.findKey(section, key) >= 0;
}

QStringList IniFile::sections() const
{
    IniDocument doc;
    if (!doc.load(m_path, m_maxBytes))
        return {};
    return doc.sections();
}

QStringList IniFile::keys(const QString &section) const
{
    IniDocument doc;
    if (!doc.load(m_path, m_maxBytes))
        return {};
    return doc.keys(section);
}

bool IniFile::deleteKey(const QString &section, const QString &key)
{
    IniDocument doc;
    if (!doc.load(m_path, m_maxBytes))
        return false;
    if (!doc.removeKey(section, key))
        return true; // nothing to delete; the file stays untouched
    return doc.save(m_path);
}

bool IniFile::eraseSection(const QString &section)
{
    IniDocument doc;
    if (!doc.load(m_path, m_maxBytes))
        return false;
    if (!doc.removeSection(section))
        return true;
    return doc.save(m_path);
}
