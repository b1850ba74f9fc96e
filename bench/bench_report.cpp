// The report writer against a floor that draws the same text runs and boxes
// straight onto QPdfWriter: a 14-column report with ten boxes per row into
// an in-memory PDF, at 1000 and 2000 rows.
//
//   cmake -S . -B build -DKORNSTAT_BUILD_BENCH=ON && cmake --build build --target bench_report
//   QT_QPA_PLATFORM=offscreen build/bench/bench_report
#include "../tests/report/sample_report.h"

#include "PageGeometry.h"
#include "ReportFonts.h"

#include "bench_main.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <benchmark/benchmark.h>

namespace {

void BM_WriterPdf(benchmark::State &state)
{
    // The benchmark argument is the row count. The rows are made once outside the loop, while the
    // report object is new in each pass and its construction counts in the time.
    const auto rows = makeSampleRows(static_cast<int>(state.range(0)));
    qint64 bytes = 0;
    for (auto _ : state) {
        SampleReport report(rows);
        report.writeReport(rdPDFScreen);
        bytes = report.GetScreenResultAsStream().size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["pdf_bytes"] = double(bytes);
}

// The same drawing without the writer: positions computed inline, text
// measured only where it is right-aligned, fonts made once.
void BM_FloorPdf(benchmark::State &state)
{
    const auto rows = makeSampleRows(static_cast<int>(state.range(0)));
    // Takes the default locale set in main(), so 1234.5 is written as 1,234.50.
    const QLocale locale;
    for (auto _ : state) {
        QByteArray out;
        QBuffer buffer(&out);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter pdf(&buffer);
        pdf.setResolution(96);
        // Landscape Letter at 96 dpi is 1056 by 816 units; with no margins set here, the 38-unit
        // border is applied by hand below.
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Landscape, QMarginsF()));
        QPainter p(&pdf);
        ReportFonts fonts;
        const QFont body = fonts.font(QStringLiteral("Arial"), 8, {});
        const QFont title = fonts.font(QStringLiteral("Arial"), 12, FontStyles(fsBold) | fsItalic);
        const QFont head = fonts.font(QStringLiteral("Arial"), 8, fsBold);
        const int dpi = 96, left = 38, top = 38, bottom = 816 - 38;
        // Integer division gives 740 / 45 = 16 units for a row.
        const int lh = (816 - 38 - 38) / 45;
        int y = top;
        int page = 0;
        // Starts a page and moves y below its headings. The first call draws on the page the
        // painter already has, later ones ask for a new page. Afterwards y is 38 + 24 + 2 * 16 =
        // 94.
        const auto header = [&] {
            if (page++ > 0)
                pdf.newPage();
            y = top;
            p.setFont(title);
            // drawText() takes the baseline, so the ascent is added to make y the top of the line
            // here and in the rows.
            p.drawText(left, y + p.fontMetrics().ascent(), QStringLiteral("Farm comparison sample"));
            p.drawLine(left, y + lh - 2, 1056 - 38, y + lh - 2);
            y += lh + lh / 2;
            p.setFont(head);
            // Two heading lines over 13 columns: the word Group in each, then 0% to 120%.
            for (int r = 0; r < 2; ++r) {
                for (int k = 0; k < 13; ++k) {
                    const QString s = r == 0 ? QStringLiteral("Group") : QStringLiteral("%1%").arg(k * 10);
                    const int x =
                        left + int(SampleReport::columnRight(k) * dpi) - p.fontMetrics().horizontalAdvance(s);
                    p.drawText(x, y + p.fontMetrics().ascent(), s);
                }
                y += lh;
            }
        };
        header();
        for (const SampleRow &r : rows) {
            // Checked before drawing, so a row is not split across pages. From y = 94 with 16
            // units each, 42 rows fit: the last starts at 750, and one at 766 would end at 782,
            // past 778.
            if (y + lh > bottom)
                header();
            p.setPen(QPen(Qt::black, 0));
            // The ten boxes stand in columns 3 to 12, each placed back from its column's right
            // edge; the values of those columns are drawn over them afterwards.
            for (int k = 0; k < 10; ++k) {
                const int x =
                    left + int((SampleReport::columnRight(k + 3) - SampleReport::kDecileWidth + 0.04) * dpi);
                // Deciles count from 1, so decile 4 turns the box with k = 3 yellow. A decile
                // outside 1 to 10 leaves all ten white.
                p.setBrush(k + 1 == r.decile ? QColor(255, 255, 0) : QColor(255, 255, 255));
                p.drawRect(QRect(x, y, int((SampleReport::kDecileWidth - 0.02) * dpi), lh - 2));
            }
            p.setBrush(Qt::NoBrush);
            p.setFont(body);
            // Read after the body font is set, since the metrics are those of the painter's
            // current font.
            const QFontMetrics fm = p.fontMetrics();
            p.drawText(left, y + fm.ascent(), r.title.trimmed());
            for (int k = 0; k < 13; ++k) {
                const double v = r.values[static_cast<size_t>(k)];
                // The marker for a missing value is tested first, so it prints as n/a in column 2
                // as well. Otherwise column 2 is cut to a whole number and the rest get two
                // decimals.
                const QString text = v == NotAvailableValue ? QStringLiteral("n/a")
                                     : k == 2               ? QString::number(int(v))
                                                            : locale.toString(v, 'f', 2);
                const int x =
                    left + int((SampleReport::columnRight(k) - 0.04) * dpi) - fm.horizontalAdvance(text);
                p.drawText(x, y + fm.ascent(), text);
            }
            y += lh;
        }
        // The PDF is complete only once the painter has ended, so the size is taken after it.
        p.end();
        benchmark::DoNotOptimize(out.size());
    }
}

} // namespace

// Both benchmarks run with the same row counts so that their times can be set side by side.
BENCHMARK(BM_WriterPdf)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorPdf)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // Set before the application object is constructed, as the platform plugin is chosen there; a
    // value given by the caller wins.
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    return BenchMain::runBenchmarks(argc, argv);
}
