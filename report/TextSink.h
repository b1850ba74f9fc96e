#pragma once

#include <QFile>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <memory>

// Text helpers shared by the text destinations and the column layouts.
namespace ReportText {

// & < > " as HTML entities.
QString htmlEscaped(const QString &s);
// One CSV field as RFC 4180 quotes it: in double quotes, with quotes
// doubled, when it holds a comma, a quote, CR or LF.
QString csvField(const QString &s);
// item without the locale's group separators when it reads as a number,
// otherwise unchanged (text keeps its dots and commas).
QString withoutGroupSeparators(const QString &item, const QLocale &locale);

} // namespace ReportText

// The text back end of the report writer: where one item and one line end
// go for a text destination. item() answers what the item adds to the
// writer's output line.
class TextSink
{
public:
    virtual ~TextSink();
    virtual QString item(const QString &text, const QString &htmlStart, const QString &htmlEnd) = 0;
    virtual void endLine(const QString &outputLine) = 0;
    // A write failed; nothing more is written.
    virtual bool failed() const { return false; }
    virtual QString errorString() const { return {}; }
};

// A text file (plain, CSV, HTML or the empty WKS file). Every item is
// flushed at once, as the reports were written for readers that follow the
// file while it grows.
class FileSink : public TextSink
{
public:
    enum class Kind { Plain, Csv, Html, Wks };
    FileSink(Kind kind, const QString &path, const QLocale &locale);
    ~FileSink() override;

    // Opens the file (appending or emptying it); false with the reason.
    bool open(bool append, QString *error);
    QString item(const QString &text, const QString &htmlStart, const QString &htmlEnd) override;
    void endLine(const QString &outputLine) override;
    bool failed() const override { return m_failed; }
    QString errorString() const override { return m_error; }

private:
    void write(const QString &text);

    Kind m_kind;
    QFile m_file;
    QLocale m_locale;
    bool m_failed = false;
    QString m_error;
};

// Lines into a list: the screen lines, or the HTML list of the report
// contents (items wrapped in their markup, text escaped).
class ListSink final : public TextSink
{
public:
    ListSink(QStringList *target, bool html) : m_target(target), m_html(html) {}
    QString item(const QString &text, const QString &htmlStart, const QString &htmlEnd) override;
    void endLine(const QString &outputLine) override;

private:
    QStringList *m_target;
    bool m_html;
};

// Destinations that keep only the output line (fancy screen, report-builder
// printer).
class NullSink final : public TextSink
{
public:
    QString item(const QString &text, const QString &, const QString &) override { return text; }
    void endLine(const QString &) override {}
};
