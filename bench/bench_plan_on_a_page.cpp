// The one-page plan into in-memory PDF bytes through the benchmark report
// engine, and in the same run its floor: the same text runs and rules drawn
// straight on a QPdfWriter.
//
//   cmake -S . -B build -DKORNSTAT_BUILD_BENCH=ON && cmake --build build --target bench_plan_on_a_page
//   QT_QPA_PLATFORM=offscreen build/bench/bench_plan_on_a_page
#include "PlanOnAPageWriter.h"
#include "myKornstatCustRepEng.h"

#include "bench_main.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <benchmark/benchmark.h>

namespace {

constexpr int kLines = 45; // as many as fit the plan's one page

// Fills the same 45 lines on each call, so both benchmarks draw equal content and their times and
// sizes can be compared from run to run.
PlanOnAPageData makePlan()
{
    PlanOnAPageData plan;
    plan.year = 2024;
    plan.totalRendexs = 3;
    plan.hasPrevFlo = true;
    plan.hasProjFlo = true;
    for (int i = 0; i < kLines; ++i) {
        TPoaP_LineRec l;
        l.iHistoricCode = 20000 + i;
        // Integer division spreads the lines over sections 1 to 4 in rising order: i = 11 gives 1
        // + 44 / 45 = 1, i = 12 gives 1 + 48 / 45 = 2, and i = 44 gives 1 + 176 / 45 = 4.
        l.iSectionNumber = 1 + i * 4 / kLines;
        // Cycles through 0, 1 and 2 decimals so that number formatting is exercised at each width.
        l.iDecimalPoints = i % 3;
        l.sVariableDesc = QStringLiteral("Farm measure number %1").arg(i + 1);
        l.dRendexAveValue = i * 1234.5;
        l.dPrevFloValue = i * 1100.25;
        l.dRendexCurrValue = i * 1300.75;
        l.dKornstatValue = i * 990.5;
        l.dProjFloValue = i * 1400.0;
        plan.lines.push_back(l);
    }
    return plan;
}

PlanOnAPageContext makeContext()
{
    PlanOnAPageContext c;
    c.farmName = QStringLiteral("Prairie Demo Farm");
    c.reportDate = QDate(2025, 3, 14);
    // The leading spaces carry the nesting depth of each option; the floor benchmark trims them
    // and draws the options at one indent.
    c.allOptions << QStringLiteral("Group options") << QStringLiteral("     Year: 2024")
                 << QStringLiteral("          State(s): Iowa; Minnesota")
                 << QStringLiteral("     Farm type: Crop");
    return c;
}

void BM_PlanOnAPagePdf(benchmark::State &state)
{
    // Plan and context are built before the loop, so only the writing of the document is timed.
    const PlanOnAPageData plan = makePlan();
    const PlanOnAPageContext context = makeContext();
    qint64 bytes = 0;
    for (auto _ : state) {
        const PlanOnAPageDocument doc = PlanOnAPageWriter::write(plan, context);
        bytes = doc.pdf.size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["pdf_bytes"] = double(bytes);
}

// The floor: the plan's texts and rules at fixed places on two Letter pages.
void BM_PlanFloorQPdfWriter(benchmark::State &state)
{
    const PlanOnAPageData plan = makePlan();
    const PlanOnAPageContext context = makeContext();
    // One unit is 1/96 inch, so a Letter page is 816 by 1056 units; the 48 and 768 used below are
    // half an inch from its left and right edges.
    constexpr int dpi = 96;
    // Right edges of the five number columns, in inches from the left margin: 7.5 * 96 + 48 = 768,
    // which is where the rules end.
    const double rights[] = {3.9, 4.8, 5.7, 6.6, 7.5};
    qint64 bytes = 0;
    for (auto _ : state) {
        QByteArray out;
        QBuffer buffer(&out);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        // Resolution and layout are set before the painter begins, because they define the
        // coordinates it draws in. Zero margins put its origin at the corner of the paper.
        writer.setResolution(dpi);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF()));
        QPainter p(&writer);
        const QFont plain(QStringLiteral("Arial"), 10);
        QFont bold = plain;
        bold.setBold(true);
        QFont small(QStringLiteral("Arial"), 7);
        // Ends the text at the given edge by measuring it in the painter's current font, so the
        // font must be set before the call. For 3.9 inches the edge is 48 + 374 = 422.
        const auto right = [&](double inch, int y, const QString &text) {
            const int w = p.fontMetrics().horizontalAdvance(text);
            p.drawText(48 + int(inch * dpi) - w, y, text);
        };
        // Leaves the small font selected; whatever is drawn next has to set its own.
        const auto footer = [&] {
            p.setFont(small);
            p.drawLine(48, 950, 768, 950);
            p.drawText(48, 965, TmyKornstatCustRepEng::applicationTitle());
            p.drawText(48, 981, TmyKornstatCustRepEng::organisationName());
        };
        p.setFont(bold);
        p.drawText(48, 60, QStringLiteral("Plan on a Page"));
        right(7.5, 60, context.farmName);
        p.drawLine(48, 70, 768, 70);
        p.setFont(plain);
        int y = 100;
        for (double r : rights) {
            right(r, y, QStringLiteral("Projected"));
            right(r, y + 16, QStringLiteral("Average"));
            p.drawLine(48 + int((r - 0.8) * dpi), y + 20, 48 + int(r * dpi), y + 20);
        }
        // The first line lands at 132 + 14 = 146 and the last of 45 at 762, well above the footer
        // rule at 950.
        y += 32;
        for (const TPoaP_LineRec &l : plan.lines) {
            y += 14;
            p.drawText(48, y, l.sVariableDesc);
            const double values[] = {l.dRendexAveValue, l.dPrevFloValue, l.dRendexCurrValue, l.dKornstatValue,
                                     l.dProjFloValue};
            // The cell text is made for a width of 12 and then trimmed, because its place comes
            // from the measured text and padding would shift it.
            for (int c = 0; c < 5; ++c)
                right(rights[c], y,
                      TmyKornstatCustRepEng::numberCell(values[c], 12, l.iDecimalPoints).trimmed());
        }
        footer();
        writer.newPage();
        p.setFont(bold);
        p.drawText(300, 60, QStringLiteral("Plan on a Page (continued)"));
        p.drawLine(48, 70, 768, 70);
        y = 100;
        for (const QString &option : context.allOptions) {
            p.drawText(96, y, option.trimmed());
            y += 16;
        }
        footer();
        // Ending the painter completes the PDF in the buffer, so the size is read only after this.
        p.end();
        bytes = out.size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["pdf_bytes"] = double(bytes);
}

} // namespace

BENCHMARK(BM_PlanOnAPagePdf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlanFloorQPdfWriter)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // Must come before the application object, which picks its platform plugin when constructed. A
    // value already in the environment is kept.
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    // Fixes number formatting to US English, so the output does not vary with the machine's
    // locale.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    return BenchMain::runBenchmarks(argc, argv);
}
