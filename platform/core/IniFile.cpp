#include "IniFile.h"

#include "CodePage.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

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

QString decode(const QByteArray &bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        QStringDecoder utf8(QStringDecoder::Utf8);
        return utf8(bytes.mid(3));
    }
    if (bytes.startsWith("\xFF\xFE")) {
        QStringDecoder utf16(QStringDecoder::Utf16LE);
        return utf16(bytes.mid(2));
    }
    // Files written by older Windows tools are in the ANSI code page; a file
    // that is not valid UTF-8 is taken to be one of those.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    return CodePage::fromCp1252(bytes);
}

// Whole file in memory, edited line by line and written back in one piece.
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
        const QByteArray bytes = file.read(maxBytes + 1);
        if (bytes.size() > maxBytes || file.error() != QFileDevice::NoError)
            return false;
        const QString text = decode(bytes);
        if (text.contains(QLatin1String("\r\n")))
            m_eol = QStringLiteral("\r\n");
        QStringList raw = text.split(QLatin1Char('\n'));
        if (!raw.isEmpty() && raw.back().isEmpty())
            raw.removeLast(); // the final line break ends the last line
        for (QString &r : raw) {
            if (r.endsWith(QLatin1Char('\r')))
                r.chop(1);
            m_lines.append(parseLine(r));
        }
        return true;
    }

    bool save(const QString &path) const
    {
        QString text;
        for (const Line &line : m_lines) {
            text += line.text;
            text += m_eol;
        }
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        const QByteArray bytes = text.toUtf8();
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
            // Keep the key's spelling as the file has it.
            const QString name = m_lines[existing].name;
            m_lines[existing] = parseLine(name + QLatin1Char('=') + value);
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
    QList<Line> m_lines;
    QString m_eol = QStringLiteral("\n");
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
