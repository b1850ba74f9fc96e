// The PDF viewer: from the document's bytes to its first page painted
// offscreen, and the peak memory of printing a two-page Letter document
// through the drawing road at 300 dpi (reported as counters: the resident
// size's high-water mark above the size before the print, in MB).
//
//   cmake -S . -B build -DKORNSTAT_BUILD_BENCH=ON && cmake --build build --target bench_pdf_viewer
//   QT_QPA_PLATFORM=offscreen build/bench/bench_pdf_viewer
#include "frmPdfViewer.h"

#include "bench_main.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <QPdfView>
#include <QPdfWriter>
#include <QPrinter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Two Letter pages of text and rules, about the weight of the plan.
QByteArray twoPagePlan()
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QPageSize::Letter));
    writer.setResolution(600);
    QPainter painter(&writer);
    painter.setFont(QFont(QStringLiteral("Liberation Sans"), 10));
    for (int page = 0; page < 2; ++page) {
        if (page > 0)
            writer.newPage();
        for (int row = 0; row < 55; ++row) {
            const int y = 300 + row * 100;
            painter.drawText(QPoint(300, y), QStringLiteral("Line %1 of the plan on a page").arg(row + 1));
            for (int col = 0; col < 5; ++col)
                painter.drawText(QPoint(2400 + col * 540, y),
                                 QStringLiteral("%L1").arg(12345.67 * (row + col)));
            painter.drawLine(300, y + 20, 4800, y + 20);
        }
    }
    painter.end();
    return bytes;
}

// The process's resident high-water mark in kB (VmHWM), reset first when
// asked so that the next reading covers only what follows.
qint64 residentPeakKb(bool reset)
{
    if (reset) {
        QFile clear(QStringLiteral("/proc/self/clear_refs"));
        if (clear.open(QIODevice::WriteOnly))
            clear.write("5");
    }
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// True when the view shows something darker than its background: the
// page's text and rules, not only the empty page.
bool showsInk(QWidget *viewport)
{
    const QImage shot = viewport->grab().toImage();
    for (int y = 0; y < shot.height(); y += 2) {
        for (int x = 0; x < shot.width(); x += 2) {
            if (qGray(shot.pixel(x, y)) < 64)
                return true;
        }
    }
    return false;
}

void BM_ViewerFirstPagePainted(benchmark::State &state)
{
    const QByteArray pdf = twoPagePlan();
    int rounds = 0;
    for (auto _ : state) {
        TfrmPdfViewer viewer(nullptr);
        viewer.prepare(QStringLiteral("Plan on a page results"), pdf, 800, 1000);
        viewer.show();
        QWidget *viewport = viewer.findChild<QPdfView *>(QStringLiteral("PDFViewer"))->viewport();
        // The view renders its pages on a worker thread and paints them
        // when they arrive.
        rounds = 0;
        while (!showsInk(viewport) && ++rounds < 1000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    state.counters["pdf_bytes"] = double(pdf.size());
    state.counters["event_rounds"] = rounds;
}

void BM_PrintTwoPagesAt300Dpi(benchmark::State &state)
{
    const QByteArray pdf = twoPagePlan();
    QTemporaryDir dir;
    TfrmPdfViewer viewer(nullptr);
    viewer.loadDocument(pdf);
    double peakMb = 0;
    for (auto _ : state) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("printed.pdf")));
        const qint64 before = residentPeakKb(true);
        viewer.printRastered(printer);
        const qint64 after = residentPeakKb(false);
        peakMb = std::max(peakMb, double(after - before) / 1024.0);
    }
    state.counters["peak_above_rest_MB"] = peakMb;
}

} // namespace

BENCHMARK(BM_ViewerFirstPagePainted)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrintTwoPagesAt300Dpi)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    return BenchMain::runBenchmarks(argc, argv);
}
