// The description of the group of farms a benchmark report was made from.
#include "myKornstatCustRepEng.h"

#include "KornstatText.h"
#include "ZephTextUtils.h"

#include <QLocale>

#include <map>

namespace {

// Turns the semicolon-separated description of a report's query into a two-column table, followed
// by a suggested citation. WriteReportQuery reads a code, then the tokens that belong to it, and
// writes a section heading, a labelled row or nothing; date codes are kept for the citation.
// WriteQueryCell and WriteCounties fill the value column, splitting long or multi-part values into
// lines. HTML destinations get one cell with breaks inside it, while the others get separate
// lines.
const QString kH1Start = QStringLiteral(
    "<tr> <td valign=top width=\"300\"> <font face=\"arial\" size=\"2\" font color=#000000><b>");
const QString kH1End = QStringLiteral("</b> </td>");
const QString kH2Start = QStringLiteral("<tr> <td valign=top width=\"300\"> <font face=\"arial\" size=\"2\" "
                                        "font color=#000000>&nbsp;&nbsp;&nbsp;&nbsp;");
const QString kH2End = QStringLiteral("</td>");
const QString kH3Start =
    QStringLiteral("<td width=\"500\" > <font face=\"arial\" size=\"2\" font color=#000000>");
const QString kH3End = QStringLiteral("</td>");
// Separates the parts inside one value. The split on it is case-sensitive, so another spelling of
// the tag stays in the text.
const QString kBreak = QStringLiteral("<Br>");

constexpr int kLabelWidth = 30;
constexpr int kCountyLineLength = 50;

// Maps a field code to its row label. The texts are only marked for translation here and are
// translated when a row is written, so the table can be built once and still follow the language
// in use. Codes absent from it produce no row.
const std::map<int, const char *> &fieldLabels()
{
    static const std::map<int, const char *> labels = {
        {2, QT_TRANSLATE_NOOP("kornstat", "   State:")},
        {3, QT_TRANSLATE_NOOP("kornstat", "   Association:")},
        {4, QT_TRANSLATE_NOOP("kornstat", "   Region:")},
        {5, QT_TRANSLATE_NOOP("kornstat", "   County(s):")},
        {51, QT_TRANSLATE_NOOP("kornstat", "   Year(s):")},
        {103, QT_TRANSLATE_NOOP("kornstat", "   Farm type:")},
        {104, QT_TRANSLATE_NOOP("kornstat", "   Total crop acres:")},
        {105, QT_TRANSLATE_NOOP("kornstat", "   Gross farm income:")},
        {106, QT_TRANSLATE_NOOP("kornstat", "   Net farm income:")},
        {107, QT_TRANSLATE_NOOP("kornstat", "   Total farm assets:")},
        {108, QT_TRANSLATE_NOOP("kornstat", "   Debt to asset ratio:")},
        {109, QT_TRANSLATE_NOOP("kornstat", "   Age of operator:")},
        {110, QT_TRANSLATE_NOOP("kornstat", "   Number of years farming:")},
        {131, QT_TRANSLATE_NOOP("kornstat", "   Special sorts included:")},
        {231, QT_TRANSLATE_NOOP("kornstat", "   Special sorts included:")},
        {331, QT_TRANSLATE_NOOP("kornstat", "   Special sorts included:")},
        {132, QT_TRANSLATE_NOOP("kornstat", "   Special sorts excluded:")},
        {232, QT_TRANSLATE_NOOP("kornstat", "   Special sorts excluded:")},
        {332, QT_TRANSLATE_NOOP("kornstat", "   Special sorts excluded:")},
        {202, QT_TRANSLATE_NOOP("kornstat", "   Crop name:")},
        {203, QT_TRANSLATE_NOOP("kornstat", "   Cost of production:")},
        {309, QT_TRANSLATE_NOOP("kornstat", "   Cost of production:")},
        {204, QT_TRANSLATE_NOOP("kornstat", "   Crop tenure type:")},
        {205, QT_TRANSLATE_NOOP("kornstat", "   Net return per acre:")},
        {206, QT_TRANSLATE_NOOP("kornstat", "   Enterprise size:")},
        {207, QT_TRANSLATE_NOOP("kornstat", "   Farming practice:")},
        {208, QT_TRANSLATE_NOOP("kornstat", "   Tillage system:")},
        {209, QT_TRANSLATE_NOOP("kornstat", "   Row width:")},
        {210, QT_TRANSLATE_NOOP("kornstat", "   GMO technology:")},
        {211, QT_TRANSLATE_NOOP("kornstat", "   Organic transition:")},
        {212, QT_TRANSLATE_NOOP("kornstat", "   Manure applied:")},
        {213, QT_TRANSLATE_NOOP("kornstat", "   Cover crop:")},
        {214, QT_TRANSLATE_NOOP("kornstat", "   Grown after cover crop:")},
        {215, QT_TRANSLATE_NOOP("kornstat", "   Previous Crop:")},
        {301, QT_TRANSLATE_NOOP("kornstat", "   Livestock name:")},
        {302, QT_TRANSLATE_NOOP("kornstat", "   Livestock unit:")},
        {303, QT_TRANSLATE_NOOP("kornstat", "   Net return per unit:")},
        {305, QT_TRANSLATE_NOOP("kornstat", "   Gender:")},
        {306, QT_TRANSLATE_NOOP("kornstat", "   Shared:")},
        {307, QT_TRANSLATE_NOOP("kornstat", "   Contract Production:")},
    };
    return labels;
}

// Meant for codes that pass isSection, which leaves 300 as the one reaching the default. A new
// section code has to be added in both functions, or it gets the livestock title.
QString sectionText(int code)
{
    switch (code) {
    case 1: return KornstatText::tr(". Location");
    case 101: return KornstatText::tr(". Farm Characteristics");
    case 201: return KornstatText::tr(". Crop Characteristics");
    default: return KornstatText::tr(". Livestock Characteristics");
    }
}

bool isSection(int code)
{
    return code == 1 || code == 101 || code == 201 || code == 300;
}

// The ";"-separated tokens of a description, each trimmed, read one by one.
class QueryTokens
{
public:
    explicit QueryTokens(const QString &text) : m_parts(text.split(QLatin1Char(';'))) {}
    // Answers an empty string past the end, which looks the same as an empty token. The reading
    // loop stops at an empty code, so a trailing semicolon does no harm, but an empty code in the
    // middle ends the reading there. An empty value is simply taken as a blank value.
    QString next() { return m_index < m_parts.size() ? m_parts.at(m_index++).trimmed() : QString(); }

private:
    QStringList m_parts;
    qsizetype m_index = 0;
};

} // namespace

// Reads the description in one pass. "1;2;Ohio;10;6" gives the heading "2. Location", a State row
// with Ohio, and month 6 for the citation. A bad token ends only the reading: the panel text and
// the citation are still written, and the result is false.
bool TmyKornstatCustRepEng::WriteReportQuery(const QString &querydesc, int optionrecnum)
{
    // A row takes two calls: the label with writeln false leaves the line open, and the value with
    // writeln true ends it.
    const auto item = [&](bool writeln, const QString &text, const QString &start, const QString &end) {
        WriteOutput(writeln, m_mainFont, m_fontSize, {}, jLeft, -1, -1, 0, NoSpecialHeader, text, start, end);
    };
    item(false, QString(), QStringLiteral("<div align=\"center\"> <center> <table>"), QString());
    item(false, LeftJustify(KornstatText::tr("1. Report number"), kLabelWidth, false), kH1Start, kH1End);
    item(true, QString::number(optionrecnum), kH3Start, kH3End);

    // The report number row above is already numbered 1, so the first section in the description
    // becomes 2.
    int section = 1;
    int month = 0, day = 0, year = 0;
    bool complete = true;
    QueryTokens tokens(querydesc);
    for (QString codeToken = tokens.next(); !codeToken.isEmpty(); codeToken = tokens.next()) {
        bool ok = false;
        const int code = codeToken.toInt(&ok);
        if (!ok) {
            // The description comes with the request: a bad token ends the
            // table where it stands instead of the whole report.
            addContents(QStringLiteral("--Exception in WriteReportQuery [%1]")
                            .arg(KornstatText::tr("\"%1\" is not a code.").arg(codeToken)));
            complete = false;
            break;
        }
        // The order of these two reads matters. Code 304 is followed by its unit and then its
        // value, a section code by nothing, and any other code by one value. Reading the value
        // before the code is recognised keeps the tokens aligned even when the code is unknown and
        // nothing is written for it.
        const QString unit = code == 304 ? tokens.next() : QString();
        const QString value = isSection(code) ? QString() : tokens.next();
        if (isSection(code)) {
            ++section;
            item(false, LeftJustify(QString::number(section) + sectionText(code), kLabelWidth, false),
                 kH1Start, kH1End);
            // A section has no value, but the empty cell completes the row and ends the line.
            item(true, QString(), kH3Start, kH3End);
        } else if (code >= 10 && code <= 12) {
            // Codes 10, 11 and 12 carry month, day and year. They write no row and may come in any
            // order, since they are used after the loop.
            const int number = value.toInt(&ok);
            if (!ok) {
                addContents(QStringLiteral("--Exception in WriteReportQuery [%1]")
                                .arg(KornstatText::tr("\"%1\" is not a number.").arg(value)));
                complete = false;
                break;
            }
            (code == 10 ? month : code == 11 ? day : year) = number;
        } else if (code == 304) {
            item(false,
                 LeftJustify(KornstatText::tr("   Enterprise size (%1):").arg(unit.trimmed()), kLabelWidth,
                             false),
                 kH2Start, kH2End);
            WriteQueryCell(value, -1);
        } else if (const auto it = fieldLabels().find(code); it != fieldLabels().end()) {
            item(false, LeftJustify(KornstatText::tr(it->second), kLabelWidth, false), kH2Start, kH2End);
            if (code == 5)
                WriteCounties(value, -1);
            else
                WriteQueryCell(value, -1);
        }
    }

    // Continues the numbering of the sections above: after two sections in the description this
    // one is number 4.
    if (m_panelDataReport) {
        ++section;
        item(false,
             LeftJustify(QString::number(section) + KornstatText::tr(". Panel Data Report"), kLabelWidth,
                         false),
             kH1Start, kH1End);
        item(true, QString(), kH3Start, kH3End);
        item(true, KornstatText::tr("This report was generated from a list of farms that matched"), kH2Start,
             kH2End);
        item(true,
             KornstatText::tr("all of the above locations and characteristics in %1 and")
                 .arg(m_panelDataFarmYr),
             kH2Start, kH2End);
        item(true,
             KornstatText::tr("had data every year from %1 to %2.")
                 .arg(m_panelDataRepYr1)
                 .arg(m_panelDataRepYrX),
             kH2Start, kH2End);
    }

    const QString closeRow = QStringLiteral("</td> </tr>");
    WriteOutput(true, m_mainFont, m_fontSize, {}, jLeft, -1, -1, 0, NoSpecialHeader, QString(),
                QStringLiteral("</table>"));
    WriteOutput(true, m_mainFont, m_fontSize, {}, jLeft, -1, -1, 0, NoSpecialHeader, QString(), m_htmColSpan,
                closeRow);
    WriteOutput(true, m_mainFont, m_fontSize, {}, jLeft, -1, -1, 0, NoSpecialHeader,
                KornstatText::tr("Suggested citation:"), m_htmColSpan, closeRow);
    // A month outside 1 to 12, including the initial 0, gives an empty name. Valid months are
    // named in the default locale.
    const QString monthName =
        month >= 1 && month <= 12 ? QLocale().monthName(month, QLocale::LongFormat) : QString();
    // Indented a quarter inch from the margin, where the citation belongs.
    WriteOutput(true, m_mainFont, m_fontSize, {}, jLeft, 0.25, -1, 0, NoSpecialHeader,
                KornstatText::tr("Kornstat (%1). Zeph Farm Business Centre, Zeph University.").arg(year),
                m_htmColSpan, closeRow);
    WriteOutput(
        true, m_mainFont, m_fontSize, {}, jLeft, 0.25, -1, 0, NoSpecialHeader,
        KornstatText::tr("Retrieved from https://kornstat.zeph.example (originally created  %1 %2, %3).")
            .arg(monthName)
            .arg(day)
            .arg(year),
        m_htmColSpan, closeRow);
    return complete;
}

// Writes the value beside a label already on the open line. An empty string still splits into one
// empty part, so the line is ended in that case too.
void TmyKornstatCustRepEng::WriteQueryCell(const QString &the_str, double labelwidth)
{
    const bool html = m_dest == rdHtmlFile || m_dest == rdHtmlList;
    const QStringList parts = the_str.split(kBreak);
    if (html) {
        // One cell; every part is escaped by the writer and the breaks stay
        // markup between them.
        for (qsizetype i = 0; i < parts.size(); ++i) {
            // The cell opens with the first part and closes with the last. Two parts give start
            // and first text, then a break, second text and end; a single part gets both start and
            // end in one write. The label width plays no role here.
            const bool last = i == parts.size() - 1;
            WriteOutput(last, m_mainFont, m_fontSize, {}, jLeft, -1, -1, 0, NoSpecialHeader, parts.at(i),
                        i == 0 ? kH3Start : QStringLiteral("<br>"), last ? kH3End : QString());
        }
        return;
    }
    for (const QString &part : parts)
        WriteOutput(true, m_mainFont, m_fontSize, {}, jLeft, labelwidth, -1, 0, NoSpecialHeader,
                    part.trimmed(), kH3Start, kH3End);
}

// Wraps a comma-separated list at 50 characters for destinations that do not wrap it themselves;
// HTML takes the list as one cell.
void TmyKornstatCustRepEng::WriteCounties(const QString &the_str, double labelwidth)
{
    if (m_dest == rdHtmlFile || m_dest == rdHtmlList) {
        WriteQueryCell(the_str, labelwidth);
        return;
    }
    QStringList lines;
    QString line;
    for (const QString &raw : the_str.split(QLatin1Char(','))) {
        const QString name = raw.trimmed();
        // Blank names, as from a doubled or trailing comma, are dropped so that no empty entry is
        // printed.
        if (name.isEmpty())
            continue;
        // The 2 stands for the comma and blank before the name. A line of 40 characters still
        // takes a name of 8, making exactly 50, while a name of 9 starts a new line. The test for
        // an empty line lets a name longer than the limit stand alone without first adding a blank
        // line.
        if (!line.isEmpty() && line.length() + name.length() + 2 > kCountyLineLength) {
            lines.append(line);
            line.clear();
        }
        line += line.isEmpty() ? name : QStringLiteral(", ") + name;
    }
    // Adds the last line, which the loop leaves pending. With no names at all it adds one empty
    // line, so that the label's open line is still ended.
    if (!line.isEmpty() || lines.isEmpty())
        lines.append(line);
    for (const QString &l : std::as_const(lines))
        WriteOutput(true, m_mainFont, m_fontSize, {}, jLeft, labelwidth, -1, 0, NoSpecialHeader, l, kH3Start,
                    kH3End);
}
