/*
 * Lays the plan out on the report engine and collects the PDF and the engine's messages. write()
 * sets up and opens the engine, then lets PlanTable put the table on the first page and the
 * options on the next. PlanTable numbers its columns from 1, with the caption in column 1, and
 * each line must write its values in the order in which layOutColumns added the columns. The
 * document counts as complete only if nothing was cancelled, the PDF is not empty and no exception
 * was reported.
 */
#include "PlanOnAPageWriter.h"

#include "myKornstatCustRepEng.h"

#include "KornstatText.h"
#include "ZephTextUtils.h"

#include <QLocale>

#include <map>

namespace {

constexpr int kValueWidth = 12;
constexpr int kCaptionWidth = 40;
constexpr int kSelectedWidth = 100;
constexpr int kPlanLineCount = 55;
constexpr int kLastSection = 5;

// The plan's table on the engine: its columns, headings and rows.
class PlanTable
{
public:
    PlanTable(TmyKornstatCustRepEng &engine, const PlanOnAPageData &plan) : m_eng(engine), m_plan(plan) {}

    void layOutColumns();
    void writeHeadings();
    // False when the engine stopped writing (the table is incomplete).
    bool writeLines();
    void layOutOptionColumns();
    void writeOptions(const QStringList &allOptions);

private:
    void addColumn(double rightInch, const QString &row1, const QString &row2);
    void writeSectionStep(int step);
    void writeLine(const TPoaP_LineRec &line);
    void writeValue(bool lastInRow, const QString &text);
    QString valueText(double value, int decimals, int sign) const;

    TmyKornstatCustRepEng &m_eng;
    const PlanOnAPageData &m_plan;
    int m_columnCount = 0;
    int m_column = 0; // the column the next value goes to
    pageheaderproc m_headingsHeader;
};

// Takes the next free column, so the order of the calls is the left-to-right order of the table.
// m_columnCount must already count the caption column, or the first value column would overwrite
// it.
void PlanTable::addColumn(double rightInch, const QString &row1, const QString &row2)
{
    TOneColInfo &c = m_eng.ColInfo[++m_columnCount];
    c.sHeading[0] = row1;
    c.sHeading[1] = row2;
    c.sLongHeading = row1 + QLatin1Char(' ') + row2;
    c.rPosInch = rightInch;
    c.pgJust = jRight;
    c.iWidth = kValueWidth;
}

void PlanTable::layOutColumns()
{
    m_eng.ClearColInfo();
    const double W = m_eng.GetReportWidthInch();
    // Five equal value columns share what is left after 3 inches for the caption. With a width of
    // 8, d is 1 and the right edges lie at 4, 5, 6, 7 and 8.
    const double d = (W - 3) / 5;
    m_columnCount = 1;
    TOneColInfo &label = m_eng.ColInfo[1];
    label.rPosInch = 0;
    label.pgJust = jLeft;
    label.iWidth = kCaptionWidth;
    // The right edges follow each column's role, so a column that is not
    // shown leaves its place empty.
    const QString year = QString::number(m_plan.year);
    if (m_plan.totalRendexs > 1)
        addColumn(W - 4 * d, KornstatText::tr("%1-year").arg(m_plan.totalRendexs),
                  KornstatText::tr("Average"));
    if (m_plan.hasPrevFlo)
        addColumn(W - 3 * d, year, KornstatText::tr("Projected"));
    addColumn(W - 2 * d, year, KornstatText::tr("Actual"));
    addColumn(W - d, KornstatText::tr("Group"), KornstatText::tr("Benchmark"));
    addColumn(W, QString::number(m_plan.year + 1), KornstatText::tr("Projected"));
    // The lambda captures this, so the table must stay alive and in place for as long as the
    // engine may call it.
    m_headingsHeader = [this] { writeHeadings(); };
}

void PlanTable::writeHeadings()
{
    m_eng.WriteColHeads(2, m_columnCount, false);
    const TReportDest dest = m_eng.ReportDest();
    const bool proportional =
        (dest == rdPrinter || dest == rdFancyScreen || dest == rdPDFFile || dest == rdPDFScreen) &&
        !m_eng.bFixedFont();
    if (!proportional)
        return;
    const double W = m_eng.GetReportWidthInch();
    // Starts at column 2 because the caption has no heading to underline. On an 8 inch width, a
    // 12-character column ending at 4 gets a line from 4 - 0.96 + 0.1 = 3.14 to 4.
    for (int c = 2; c <= m_columnCount; ++c) {
        const TOneColInfo &col = m_eng.ColInfo[c];
        m_eng.DrawLine(col.rPosInch - double(col.iWidth) / kSelectedWidth * W + 0.1, -1, col.rPosInch, 0, 5);
    }
}

// Steps 0 to 3 write a heading, with a blank line before all but the first. Step 4 writes only the
// blank line, so section 5 is set apart without a heading, and later steps write nothing. The test
// on step also keeps the index inside the four headings.
void PlanTable::writeSectionStep(int step)
{
    static const char *const headings[] = {
        QT_TRANSLATE_NOOP("kornstat", "Income Statement"),
        QT_TRANSLATE_NOOP("kornstat", "Balance Sheet (Market Value)"),
        QT_TRANSLATE_NOOP("kornstat", "Farm Financial Standards Measures"),
        QT_TRANSLATE_NOOP("kornstat", "Repayment Capacity"),
    };
    if (step > 4)
        return;
    const double x = m_eng.GetPosInch(0);
    const auto boldLine = [&](const QString &text) {
        m_eng.WriteOutput(true, m_eng.MainFont(), m_eng.iFontSize(), fsBold, jLeft, x, -1, 0,
                          m_headingsHeader, text);
    };
    if (step > 0)
        boldLine(QString());
    if (step < 4)
        boldLine(KornstatText::tr(headings[step]));
}

QString PlanTable::valueText(double value, int decimals, int sign) const
{
    return TmyKornstatCustRepEng::numberCell(sign * value, kValueWidth, decimals);
}

// Moves on to the next column by itself, so a value left out would shift all that follow it. The
// caller passes lastInRow for the final value to end the printed line.
void PlanTable::writeValue(bool lastInRow, const QString &text)
{
    const TOneColInfo &col = m_eng.ColInfo[++m_column];
    m_eng.WriteOutput(lastInRow, m_eng.MainFont(), m_eng.iFontSize(), {}, col.pgJust, col.rPosInch, -1, 0,
                      m_headingsHeader, RightJustify(text, col.iWidth, false));
}

void PlanTable::writeLine(const TPoaP_LineRec &line)
{
    const int sign = PlanOnAPageWriter::changesSign(line.iHistoricCode) ? -1 : 1;
    const bool noProjection = PlanOnAPageWriter::hasNoProjection(line.iHistoricCode);
    const int dec = line.iDecimalPoints;
    const QString na = KornstatText::tr("n/a");
    // The caption is in column 1, so the first writeValue lands in column 2. The conditions below
    // must match those in layOutColumns: with three analysed years and no earlier projection,
    // columns 2 to 5 are average, actual, group and projected.
    m_column = 1;
    const TOneColInfo &label = m_eng.ColInfo[1];
    m_eng.WriteOutput(false, m_eng.MainFont(), m_eng.iFontSize(), {}, label.pgJust, label.rPosInch, -1, 0,
                      m_headingsHeader, LeftJustify(PlanOnAPageWriter::caption(line), label.iWidth, false));
    if (m_plan.totalRendexs > 1)
        writeValue(false, valueText(line.dRendexAveValue, dec, sign));
    if (m_plan.hasPrevFlo)
        writeValue(false, noProjection ? na : valueText(line.dPrevFloValue, dec, sign));
    writeValue(false, valueText(line.dRendexCurrValue, dec, sign));
    writeValue(false, valueText(line.dKornstatValue, dec, sign));
    // The last column exists even without a projection record, so it needs a text in every case.
    // The "n/a" test comes first, so those codes never show the underscores that stand in for a
    // missing projection.
    if (noProjection)
        writeValue(true, na);
    else if (!m_plan.hasProjFlo)
        writeValue(true, QString(11, QLatin1Char('_')));
    else
        writeValue(true, valueText(line.dProjFloValue, dec, sign));
}

bool PlanTable::writeLines()
{
    int s = 0;
    for (const TPoaP_LineRec &line : m_plan.lines) {
        if (m_eng.CancelPrint())
            return false;
        // Headings advance to the line's own section, so a gap in the
        // section numbers still puts the line under its heading.
        while (s < line.iSectionNumber && s <= kLastSection) {
            writeSectionStep(s);
            ++s;
        }
        // A line in section 0 that comes before any heading is not printed. A section above 5 uses
        // up the remaining steps and leaves s at 6, which drops that line and all lines after it.
        if (s < 1 || s > kLastSection || line.iSectionNumber > kLastSection)
            continue;
        writeLine(line);
    }
    // Asked once more because a cancel during the last line would not be seen by the check at the
    // top of the loop.
    return !m_eng.CancelPrint();
}

// Replaces the column layout that writeValue and writeHeadings read, so it may run only after the
// plan's table is finished.
void PlanTable::layOutOptionColumns()
{
    m_eng.ClearColInfo();
    const double positions[] = {0.0, 0.5, 1.0};
    const int widths[] = {10, 5, 5};
    for (int c = 1; c <= 3; ++c) {
        TOneColInfo &col = m_eng.ColInfo[c];
        col.rPosInch = positions[c - 1];
        col.iWidth = widths[c - 1];
        col.pgJust = jLeft;
    }
    m_columnCount = 3;
    m_eng.setRLabelInch(0.5);
    m_eng.setRColumnInch(0.5);
}

void PlanTable::writeOptions(const QStringList &allOptions)
{
    const double W = m_eng.GetReportWidthInch();
    constexpr double kContinuationIndent = 0.25;
    for (const QString &option : allOptions) {
        double x = 0.5;
        FontStyles style = fsBold;
        // The ten-space test must come first, since such an option also starts with five spaces.
        // Leading spaces set the level: none gives bold text at 0.5 inch, five give 1.0 and ten
        // give 1.5.
        if (option.startsWith(QString(10, QLatin1Char(' ')))) {
            x = 1.5;
            style = {};
        } else if (option.startsWith(QString(5, QLatin1Char(' ')))) {
            x = 1.0;
            style = {};
        }
        QString text = option.trimmed();
        // An empty item puts the line's font on the canvas, so the wrap
        // below measures in it.
        m_eng.WriteOutput(text.isEmpty(), m_eng.MainFont(), m_eng.iFontSize(), style, jLeft, x, -1, 0,
                          NoSpecialHeader, QString());
        int pos = 0;
        double indent = x;
        // GetMemoLine has to move pos forward, or the loop would end only on a cancel. At x = 1.0
        // on an 8 inch width, the first part may take 7 inches and each further part, set in by
        // 0.25, takes 6.75. A blank option skips the loop, its empty line having been ended above.
        while (pos < text.size() && !m_eng.CancelPrint()) {
            const QString part = m_eng.GetMemoLine(text, pos, W - indent);
            m_eng.WriteOutput(true, m_eng.MainFont(), m_eng.iFontSize(), style, jLeft, indent, -1, 0,
                              NoSpecialHeader, part);
            indent = x + kContinuationIndent;
        }
    }
}

} // namespace

// The table holds texts that are only marked for translation; the translation happens at each
// lookup. A code not listed prints its stored description as it is.
QString PlanOnAPageWriter::caption(const TPoaP_LineRec &line)
{
    static const std::map<int, const char *> captions = {
        {125, QT_TRANSLATE_NOOP("kornstat", "Personal income")},
        {1404, QT_TRANSLATE_NOOP("kornstat", "Total liabilities (excl def liabs)")},
        {1717, QT_TRANSLATE_NOOP("kornstat", "Rate of return on assets (cost)")},
        {20520, QT_TRANSLATE_NOOP("kornstat", "Working capital to gross revenue")},
        {21509, QT_TRANSLATE_NOOP("kornstat", "Net worth change (excl def liabs)")},
        {22590, QT_TRANSLATE_NOOP("kornstat", "Debt to asset ratio (market)")},
        {22720, QT_TRANSLATE_NOOP("kornstat", "Term debt coverage ratio (farm)")},
        {22830, QT_TRANSLATE_NOOP("kornstat", "Net worth (excl def liabs)")},
        {29510, QT_TRANSLATE_NOOP("kornstat", "Interest on term debt")},
        {29530, QT_TRANSLATE_NOOP("kornstat", "Capital debt repayment capacity")},
        {29540, QT_TRANSLATE_NOOP("kornstat", "Term debt coverage ratio")},
        {29560, QT_TRANSLATE_NOOP("kornstat", "Capital debt repayment margin")},
        {29600, QT_TRANSLATE_NOOP("kornstat", "Working capital to operating expense")},
        {29610, QT_TRANSLATE_NOOP("kornstat", "Debt coverage ratio")},
        {29620, QT_TRANSLATE_NOOP("kornstat", "Interest expense")},
        {29630, QT_TRANSLATE_NOOP("kornstat", "Debt payments")},
        {29640, QT_TRANSLATE_NOOP("kornstat", "Debt repayment capacity")},
        {29650, QT_TRANSLATE_NOOP("kornstat", "Debt repayment margin")},
    };
    const auto it = captions.find(line.iHistoricCode);
    return it != captions.end() ? KornstatText::tr(it->second) : line.sVariableDesc;
}

// The sign turns only in print and for all of the line's numbers, the benchmark included: a stored
// -500 prints as 500. The plan's data keeps its own sign.
bool PlanOnAPageWriter::changesSign(int historicCode)
{
    return historicCode == 102 || historicCode == 29160 || historicCode == 29170 || historicCode == 29520;
}

// These codes are percentages that the gathering works out from other lines' totals. Only their
// projected columns show "n/a"; average, actual and benchmark still print numbers.
bool PlanOnAPageWriter::hasNoProjection(int historicCode)
{
    return historicCode == 1717 || historicCode == 1719 || historicCode == 1721 || historicCode == 1729;
}

PlanOnAPageDocument PlanOnAPageWriter::write(const PlanOnAPageData &plan, const PlanOnAPageContext &context)
{
    PlanOnAPageDocument doc;
    TmyKornstatCustRepEng eng{QString()};
    const QString title = KornstatText::tr("Plan on a Page");
    eng.setReportDest(rdPDFScreen);
    eng.setReportName(title);
    eng.setSEnterpriseDesc(title);
    eng.setReportDate(QLocale().toString(context.reportDate, QLocale::ShortFormat));
    eng.setThisIsAPlaceraKornstatReport(false);
    eng.setThisIsAPlaceraKornstatGrid(false);
    eng.setBKornstat(false);
    eng.setFarmName(context.farmName);
    // Counts the value columns without the caption, from 3 up to 5. The two conditions repeat
    // those in layOutColumns and must change together with them.
    eng.setITotalColumns(3 + (plan.totalRendexs > 1 ? 1 : 0) + (plan.hasPrevFlo ? 1 : 0));
    eng.setBIncludePgNum(false);
    eng.setILineCount(kPlanLineCount);

    if (!eng.OpenOutput(TPrinterOrientation::poPortrait)) {
        doc.reportContents = eng.ReportContents();
        return doc;
    }
    eng.InitOutputControl(title, i_reportarray{}, false, rtFarm, htFarm, TReportControlData{});

    PlanTable table(eng, plan);
    table.layOutColumns();
    eng.setCRE_showtitles(true);
    eng.setCRE_showfarms(true);
    eng.setCRE_SortedByDesc(QString());
    eng.setCRE_SortByItems(nullptr);
    eng.setPageNum(0);
    eng.PcKs_NewPageHeader(NoSpecialHeader, false);
    eng.setCRE_PrintedHeader(true);
    // The page header was started with NoSpecialHeader, so the first page's column headings are
    // written here by hand.
    table.writeHeadings();
    const bool tableComplete = table.writeLines();

    eng.EndPage(false);
    eng.PcKs_NewPageHeader(NoSpecialHeader, false);
    table.layOutOptionColumns();
    table.writeOptions(context.allOptions);
    eng.EndPage(false);
    // Read again after the options page, because writeOptions stops quietly on a cancel and
    // returns nothing.
    const bool cancelled = eng.CancelPrint();
    eng.CloseOutput(false);
    eng.setThisIsAPlaceraKornstatReport(false);

    doc.pdf = eng.GetScreenResultAsStream();
    doc.reportContents = eng.ReportContents();
    bool failed = !tableComplete || cancelled || doc.pdf.isEmpty();
    for (const QString &line : std::as_const(doc.reportContents))
        failed = failed || line.startsWith(QStringLiteral("--Exception"));
    // The note goes in after the scan, as the last entry. The PDF is still handed back, so a
    // partial plan can be shown with a warning.
    if (failed)
        doc.reportContents.append(KornstatText::tr("report incomplete"));
    doc.complete = !failed;
    return doc;
}
