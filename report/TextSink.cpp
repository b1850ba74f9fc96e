/*
 * Writes report items and line ends to a text file or a string list. Each item is formatted for
 * its destination, and item() answers the part that joins the caller's output line. FileSink
 * writes items as they come and ends the line separately, while ListSink stores nothing until
 * endLine() brings the finished line.
 */
#include "TextSink.h"

namespace ReportText {

QString htmlEscaped(const QString &s)
{
    QString out;
    out.reserve(s.size());
    for (const QChar c : s) {
        switch (c.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '"': out += QLatin1String("&quot;"); break;
        default: out += c;
        }
    }
    return out;
}

// Example: 5" pipe becomes "5"" pipe". A field without special characters is returned unchanged.
QString csvField(const QString &s)
{
    if (!s.contains(QLatin1Char(',')) && !s.contains(QLatin1Char('"')) && !s.contains(QLatin1Char('\r')) &&
        !s.contains(QLatin1Char('\n')))
        return s;
    QString q = s;
    q.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// With a comma as separator, 1,234.50 becomes 1234.50, while Smith, John fails the number test and
// keeps its comma. Spaces around a number are ignored for the test but stay in the result.
QString withoutGroupSeparators(const QString &item, const QLocale &locale)
{
    const QString group = locale.groupSeparator();
    if (group.isEmpty() || !item.contains(group))
        return item;
    QString stripped = item;
    stripped.remove(group);
    bool ok = false;
    locale.toDouble(stripped.trimmed(), &ok);
    return ok ? stripped : item;
}

} // namespace ReportText

TextSink::~TextSink() = default;

FileSink::FileSink(Kind kind, const QString &path, const QLocale &locale)
    : m_kind(kind), m_file(path), m_locale(locale)
{}

FileSink::~FileSink()
{
    m_file.close();
}

bool FileSink::open(bool append, QString *error)
{
    const QIODevice::OpenMode mode =
        append ? (QIODevice::WriteOnly | QIODevice::Append) : (QIODevice::WriteOnly | QIODevice::Truncate);
    if (!m_file.open(mode)) {
        if (error)
            *error = m_file.errorString();
        m_failed = true;
        return false;
    }
    return true;
}

// The first failure is final: later calls return at once and the first error text is kept. The
// flush also brings out errors that buffering would hide.
void FileSink::write(const QString &text)
{
    if (m_failed || text.isEmpty())
        return;
    const QByteArray bytes = text.toUtf8();
    if (m_file.write(bytes) != bytes.size() || !m_file.flush()) {
        m_failed = true;
        m_error = m_file.errorString();
    }
}

QString FileSink::item(const QString &text, const QString &htmlStart, const QString &htmlEnd)
{
    switch (m_kind) {
    case Kind::Plain: write(text); return text;
    case Kind::Csv:
        // A CSV item does not extend the output line; every item, the last
        // one too, is followed by a comma.
        write(ReportText::csvField(ReportText::withoutGroupSeparators(text, m_locale)) + QLatin1Char(','));
        return {};
    case Kind::Html: {
        // Only the text is escaped; the start and end markup is passed through as HTML.
        const QString s = htmlStart + ReportText::htmlEscaped(text.trimmed()) + htmlEnd;
        write(s);
        return s;
    }
    // Nothing is written for this kind, and endLine() skips it too, so the file stays empty.
    case Kind::Wks: return text;
    }
    return text;
}

void FileSink::endLine(const QString &)
{
    if (m_kind != Kind::Wks)
        write(QStringLiteral("\n"));
}

QString ListSink::item(const QString &text, const QString &htmlStart, const QString &htmlEnd)
{
    if (!m_html)
        return text;
    return htmlStart + ReportText::htmlEscaped(text.trimmed()) + htmlEnd;
}

void ListSink::endLine(const QString &outputLine)
{
    m_target->append(outputLine);
}
