// The one-page plan written into memory and read back with poppler.
#include "PdfTools.h"
#include "PlanOnAPageWriter.h"
#include "TestFolders.h"
#include "myKornstatCustRepEng.h"

#include <QFile>
#include <QtTest>

namespace {

// Value fields are left at the record's own defaults, and the read-back tests rely on that: a
// value no test sets is expected to print as zero.
TPoaP_LineRec line(int code, int section, const QString &desc, int decimals = 2)
{
    TPoaP_LineRec l;
    l.iHistoricCode = code;
    l.iSectionNumber = section;
    l.sVariableDesc = desc;
    l.iDecimalPoints = decimals;
    return l;
}

// Three analysed years and last year's projection, no projection for the
// next year; a gap in the sections and a line beyond the last section.
PlanOnAPageData fullPlan()
{
    // Each line below exercises a different rule of the page, and fullPlanReadBack() checks the
    // cells they give. Changing a value here means changing the expected strings there.
    PlanOnAPageData plan;
    plan.year = 2024;
    plan.totalRendexs = 3;
    // A last-year projection adds a second value column. With hasProjFlo false the next-year
    // column still appears, but as a rule of underscores to write on.
    plan.hasPrevFlo = true;
    plan.hasProjFlo = false;
    TPoaP_LineRec expenses = line(102, 1, QStringLiteral("Total operating expenses"));
    expenses.dRendexAveValue = 1234.5;
    expenses.dPrevFloValue = 10;
    // Zero on a line whose sign is turned round: the page must show 0.00 and not -0.00.
    expenses.dRendexCurrValue = 0;
    expenses.dKornstatValue = -500;
    plan.lines.push_back(expenses);
    // With no decimals asked for, 47000.4 must come out as 47,000. The page shows this code's own
    // caption, "Personal income", in place of the description.
    TPoaP_LineRec income = line(125, 1, QStringLiteral("Net nonfarm income"), 0);
    income.dRendexAveValue = 45000;
    income.dRendexCurrValue = 47000.4;
    income.dKornstatValue = 39000;
    plan.lines.push_back(income);
    // Section 2 has no line at all, yet its heading is still expected between sections 1 and 3.
    TPoaP_LineRec margin = line(29560, 3, QStringLiteral("Captial debt repayment margin"));
    margin.dRendexCurrValue = 12.5;
    plan.lines.push_back(margin);
    TPoaP_LineRec roa = line(1717, 3, QStringLiteral("ROA"), 1);
    roa.dRendexAveValue = 4.26;
    // This code takes no projection, so the 99 must not reach the page; "n/a" stands in its cell.
    roa.dPrevFloValue = 99;
    plan.lines.push_back(roa);
    // A negative number of decimals is expected to act like none: 3.7 prints as 4.
    TPoaP_LineRec coverage = line(29610, 4, QStringLiteral("DCR"), -1);
    coverage.dRendexCurrValue = 3.7;
    plan.lines.push_back(coverage);
    plan.lines.push_back(line(5000, 6, QStringLiteral("Hidden measure")));
    return plan;
}

QStringList states()
{
    QStringList names;
    // Two padded digits keep one name from being part of another. Unpadded, "Statename1" would be
    // found inside "Statename10" and a lost name could go unnoticed.
    for (int i = 0; i < 40; ++i)
        names << QStringLiteral("Statename%1").arg(i, 2, 10, QLatin1Char('0'));
    return names;
}

PlanOnAPageContext context()
{
    PlanOnAPageContext c;
    c.farmName = QStringLiteral("Prairie Demo Farm");
    c.reportDate = QDate(2025, 3, 14);
    // The state line is far wider than the page: 40 names of 11 characters and 39 separators of 2
    // make 518 characters, so the writer has to wrap it.
    c.allOptions = {QStringLiteral("Group options"), QStringLiteral("     Year: 2024"),
                    QStringLiteral("          State(s): ") + states().join(QStringLiteral("; ")),
                    QStringLiteral("     Farm type: Crop")};
    return c;
}

QString lineWith(const QString &text, const QString &needle)
{
    // The first matching line wins, so the needle must not occur earlier on the page. No match
    // gives an empty string, which valuesAfter() turns into an empty list, and the comparison
    // fails cleanly.
    for (const QString &l : text.split(QLatin1Char('\n')))
        if (l.contains(needle))
            return l;
    return {};
}

// The cells that follow a caption on its -layout text line, in order.
QStringList valuesAfter(const QString &text, const QString &caption)
{
    const QString l = lineWith(text, caption);
    // Cells are told apart by white space alone, so this works only while no cell contains a
    // space.
    return l.mid(l.indexOf(caption) + caption.size())
        .split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

} // namespace

class TestPlanOnAPageWriter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void captionsAndCodes();
    void fullPlanReadBack();
    void actualYearOnly();
    void longTableBreaksWithFooter();

private:
    QString save(const PlanOnAPageDocument &doc, const QString &name);
    // One folder serves the whole class, so each test saves under a file name of its own.
    TestFolders m_dir{TestFolders::Layout::Shared};
};

void TestPlanOnAPageWriter::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The expected texts have English grouping and decimal signs, as in 1,234.50, so the default
    // locale is fixed instead of taken from the machine.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // A skip raised here skips every test of the class, including captionsAndCodes(), which reads
    // no PDF.
    if (!PdfTools::available())
        QSKIP("poppler-utils are not installed");
}

QString TestPlanOnAPageWriter::save(const PlanOnAPageDocument &doc, const QString &name)
{
    const QString path = m_dir.filePath(name);
    QFile f(path);
    // A short write counts as a failure too. The file closes when f goes out of scope, so its
    // bytes are on disk before poppler opens the returned path.
    if (!f.open(QIODevice::WriteOnly) || f.write(doc.pdf) != doc.pdf.size())
        return {};
    return path;
}

void TestPlanOnAPageWriter::captionsAndCodes()
{
    QCOMPARE(PlanOnAPageWriter::caption(line(29560, 1, QStringLiteral("Captial debt repayment margin"))),
             QStringLiteral("Capital debt repayment margin"));
    // The description "x" is ignored here because the code has a fixed caption; code 7 below has
    // none and keeps its own text.
    QCOMPARE(PlanOnAPageWriter::caption(line(29610, 1, QStringLiteral("x"))),
             QStringLiteral("Debt coverage ratio"));
    QCOMPARE(PlanOnAPageWriter::caption(line(7, 1, QStringLiteral("Own text"))), QStringLiteral("Own text"));
    for (int code : {102, 29160, 29170, 29520})
        QVERIFY(PlanOnAPageWriter::changesSign(code));
    QVERIFY(!PlanOnAPageWriter::changesSign(125));
    for (int code : {1717, 1719, 1721, 1729})
        QVERIFY(PlanOnAPageWriter::hasNoProjection(code));
    QVERIFY(!PlanOnAPageWriter::hasNoProjection(1702));
}

void TestPlanOnAPageWriter::fullPlanReadBack()
{
    const PlanOnAPageDocument doc = PlanOnAPageWriter::write(fullPlan(), context());
    // On failure the message shows the collected report contents, as there is no saved file to
    // look at yet.
    QVERIFY2(doc.complete, qPrintable(doc.reportContents.join(QLatin1Char('\n'))));
    const QString file = save(doc, QStringLiteral("plan.pdf"));
    QVERIFY(!file.isEmpty());
    // One page for the table and one for the options.
    QCOMPARE(PdfTools::pageCount(file), 2);
    // US Letter, upright, in points: 8.5 by 11 inches at 72 points to the inch.
    QVERIFY(PdfTools::pageSize(file).contains(QStringLiteral("612 x 792")));

    // Character 12 is the form feed that ends each page's text. It may follow the last page too,
    // leaving an extra empty part, so the next check asks for at least two parts.
    const QStringList pages = PdfTools::text(file).split(QChar(12));
    QVERIFY(pages.size() >= 2);
    const QString one = pages.at(0);
    const QString two = pages.at(1);
    for (const char *s : {"Plan on a Page", "Prairie Demo Farm", "3-year", "Average", "Projected", "Actual",
                          "Group", "Benchmark", "2025", "Income Statement", "Balance Sheet (Market Value)",
                          "Farm Financial Standards Measures", "Repayment Capacity", "Personal income",
                          "Capital debt repayment margin", "Debt coverage ratio"})
        QVERIFY2(one.contains(QLatin1String(s)), s);
    QVERIFY(!one.contains(QStringLiteral("Hidden measure")));
    QVERIFY(!one.contains(QStringLiteral("Captial")));
    QVERIFY(!one.contains(QStringLiteral("-0.00")));
    QVERIFY(!one.contains(QStringLiteral("(continued)")));
    QVERIFY(one.contains(TmyKornstatCustRepEng::organisationName()));

    // Headings come in order, each once, and a section gap still puts the
    // line under its own heading.
    const auto at = [&](const char *s) { return one.indexOf(QLatin1String(s)); };
    QVERIFY(at("Income Statement") < at("Total operating expenses"));
    QVERIFY(at("Total operating expenses") < at("Balance Sheet (Market Value)"));
    QVERIFY(at("Balance Sheet (Market Value)") < at("Farm Financial Standards Measures"));
    QVERIFY(at("Farm Financial Standards Measures") < at("Capital debt repayment margin"));
    QVERIFY(at("Rate of return on assets (cost)") < at("Repayment Capacity"));
    QVERIFY(at("Repayment Capacity") < at("Debt coverage ratio"));
    QCOMPARE(one.count(QStringLiteral("Balance Sheet (Market Value)")), 1);

    // Average, last year's projection, actual, group, next year.
    QCOMPARE(valuesAfter(one, QStringLiteral("Total operating expenses")),
             QStringList({"-1,234.50", "-10.00", "0.00", "500.00", "___________"}));
    // The projection was never set for this line, but the column exists, so it shows 0.
    QCOMPARE(valuesAfter(one, QStringLiteral("Personal income")),
             QStringList({"45,000", "0", "47,000", "39,000", "___________"}));
    // 4.26 rounds to 4.3 at one decimal. Both projection columns say "n/a", the next-year one in
    // place of the underscores.
    QCOMPARE(valuesAfter(one, QStringLiteral("Rate of return on assets (cost)")),
             QStringList({"4.3", "n/a", "0.0", "0.0", "n/a"}));
    QCOMPARE(valuesAfter(one, QStringLiteral("Debt coverage ratio")),
             QStringList({"0", "0", "4", "0", "___________"}));

    QVERIFY(two.contains(QStringLiteral("Plan on a Page (continued)")));
    QVERIFY(two.contains(QStringLiteral("Group options")));
    QVERIFY(two.contains(QStringLiteral("Year: 2024")));
    QVERIFY(two.contains(QStringLiteral("Farm type: Crop")));
    QVERIFY(two.contains(TmyKornstatCustRepEng::organisationName()));
    // The long option line wraps on the page: every name is there.
    const QString flat = two.simplified();
    for (const QString &state : states())
        QVERIFY2(flat.contains(state), qPrintable(state));
    // Proof that the line wrapped: the first and last names stand on different text lines. If both
    // were missing, both strings would be empty and the check would fail.
    QVERIFY(lineWith(two, QStringLiteral("Statename39")) != lineWith(two, QStringLiteral("Statename00")));
}

void TestPlanOnAPageWriter::actualYearOnly()
{
    PlanOnAPageData plan;
    plan.year = 2023;
    // A single analysed year needs no average, and the projection flags keep their defaults, so
    // only the actual, group and next-year columns remain.
    plan.totalRendexs = 1;
    TPoaP_LineRec l = line(125, 1, QStringLiteral("x"));
    l.dRendexCurrValue = 1500;
    l.dKornstatValue = 1200.25;
    plan.lines.push_back(l);
    const PlanOnAPageDocument doc = PlanOnAPageWriter::write(plan, context());
    QVERIFY(doc.complete);
    const QString file = save(doc, QStringLiteral("actual.pdf"));
    QCOMPARE(PdfTools::pageCount(file), 2);
    const QString one = PdfTools::text(file).split(QChar(12)).value(0);
    QVERIFY(!one.contains(QStringLiteral("Average")));
    QVERIFY(!one.contains(QStringLiteral("-year")));
    // The one "Projected" left belongs to the next-year column, whose year is 2023 + 1 = 2024.
    QCOMPARE(one.count(QStringLiteral("Projected")), 1);
    QVERIFY(one.contains(QStringLiteral("2024")));
    QCOMPARE(valuesAfter(one, QStringLiteral("Personal income")),
             QStringList({"1,500.00", "1,200.25", "___________"}));
}

void TestPlanOnAPageWriter::longTableBreaksWithFooter()
{
    PlanOnAPageData plan;
    plan.year = 2024;
    plan.totalRendexs = 2;
    plan.hasProjFlo = true;
    for (int i = 0; i < 90; ++i) {
        // The integer division puts 25 lines in each section: i = 24 is still section 1, i = 25
        // starts section 2, and i = 89 falls in section 4, so no line lies beyond the last
        // section.
        TPoaP_LineRec l = line(10000 + i, 1 + i / 25, QStringLiteral("Measure %1").arg(i));
        l.dProjFloValue = i;
        plan.lines.push_back(l);
    }
    const PlanOnAPageDocument doc = PlanOnAPageWriter::write(plan, context());
    QVERIFY(doc.complete);
    const QString file = save(doc, QStringLiteral("long.pdf"));
    // The 90 rows take two pages, and the options follow on a third.
    QCOMPARE(PdfTools::pageCount(file), 3);
    const QStringList pages = PdfTools::text(file).split(QChar(12));
    // The table's first page keeps its footer; the next page repeats the
    // column headings before the rest of the rows.
    QVERIFY(pages.at(0).contains(TmyKornstatCustRepEng::organisationName()));
    QVERIFY(pages.at(1).contains(TmyKornstatCustRepEng::organisationName()));
    QVERIFY(pages.at(1).contains(QStringLiteral("2-year")));
    QVERIFY(pages.at(1).contains(QStringLiteral("Measure 89")));
    QVERIFY(pages.at(2).contains(QStringLiteral("Plan on a Page (continued)")));
}

QTEST_MAIN(TestPlanOnAPageWriter)
#include "tst_planonapagewriter.moc"
