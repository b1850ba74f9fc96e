// The PDF destinations of the report writer and the PDF file series.
#include "ZephReportControl.h"

#include "PageSurface.h"
#include "PdfFileSeries.h"
#include "RecordingSurface.h"

#include "KornstatText.h"
#include "Messenger.h"
#include "Paths.h"
#include "ProcessLauncher.h"
#include "ZephProgramSettings.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QPainter>

namespace {

QString unableToCreatePdf()
{
    return KornstatText::tr(
        "Unable to create the PDF file. Check that it is not open in another application or by another "
        "user.");
}

// The folder the series' private folder is made in.
QString seriesTempRoot()
{
    if (const TZephProgramSettings *settings = ZephProgramSettings();
        settings && !settings->TempDir.isEmpty())
        return settings->TempDir;
    return Paths::tempDir();
}

} // namespace

QString TZephReportControl::pdfFileName() const
{
    return withExtension(m_fileName, QStringLiteral(".PDF"));
}

// Picks where the PDF goes, then opens the canvas on it. An interim file of the series is only
// recorded; another file, the external stream and the in-memory screen PDF each get a PdfSurface.
// With m_canvasOverride set, none of these is made. On failure the error is reported through
// failOutput and false comes back, with m_printPdf not set here.
bool TZephReportControl::openPdf(bool landscape)
{
    PdfSettings settings;
    settings.title = m_reportName;
    settings.creator = QCoreApplication::applicationName();
    settings.dpi = m_screenDpi;
    settings.landscape = landscape;

    // Stays empty for stream and screen output, so the failure message then shows no file name.
    QString target;
    if (!m_canvasOverride) {
        if (m_dest == rdPDFFile) {
            target = pdfFileName();
            m_pdfOutputPath = target;
            if (m_series && m_series->isInterim(target)) {
                // Series runs are recorded and written at the close, after
                // the pages of the run before.
                m_seriesRecording = std::make_unique<RecordingSurface>(
                    settings.dpi, PageMath::letterPx(settings.dpi, landscape));
            } else {
                m_ownedSurface = std::make_unique<PdfSurface>(target, settings);
            }
        } else if (m_useExternalPdfStream && m_externalPdfStream) {
            m_ownedSurface = std::make_unique<PdfSurface>(m_externalPdfStream, settings);
        } else {
            // The buffer writes into m_screenPdf and has to live until the surface is finished;
            // closePdf drops it only after that.
            m_screenBuffer = std::make_unique<QBuffer>(&m_screenPdf);
            m_ownedSurface = std::make_unique<PdfSurface>(m_screenBuffer.get(), settings);
        }
    }
    if (!openCanvas(landscape)) {
        failOutput(
            QStringLiteral("--Exception in OpenOutput [%1] File \"%2\".").arg(unableToCreatePdf(), target),
            unableToCreatePdf());
        m_screenPdf.clear();
        return false;
    }
    m_printPdf = true;
    m_fileOutOpen = m_dest == rdPDFFile;
    return true;
}

// Ends the run in one of two ways. A recorded run writes the carried-over pages followed by its
// own pages to m_pdfOutputPath; any other run just finishes its surface. A failure clears
// m_screenPdf, is reported, and skips the automatic opening.
void TZephReportControl::closePdf()
{
    if (m_dest == rdPDFScreen)
        addLastPreviewSection();
    if (!m_surface || !m_surface->isActive())
        return;
    QString error;
    bool ok = true;
    if (m_seriesRecording) {
        m_seriesRecording->finish(nullptr);
        // The input pages are copied, not moved, so the series keeps its own set.
        PdfFileSeries::Pages pages;
        if (const auto *input = m_series ? m_series->inputPages() : nullptr)
            pages = *input;
        const int own = m_seriesRecording->pageCount();
        // Sorts the flat list of operations into one list per page, keeping their order. A page
        // without operations still gets an empty list and so stays in the file as a blank page.
        // Two carried-over pages and three recorded ones give five entries.
        for (int i = 0; i < own; ++i) {
            QList<RecordedOp> page;
            for (const RecordedOp &op : m_seriesRecording->ops())
                if (op.page == i)
                    page.append(op);
            pages.append(page);
        }
        PdfSettings settings;
        settings.title = m_reportName;
        settings.creator = QCoreApplication::applicationName();
        settings.dpi = m_seriesRecording->dpi();
        const QSize size = m_seriesRecording->pagePx();
        // Orientation is read back from the recorded page: 1056 wide by 816 high means landscape.
        // These settings apply to the carried-over pages too.
        settings.landscape = size.width() > size.height();
        PdfSurface file(m_pdfOutputPath, settings);
        ok = file.begin(&error);
        // The first page is drawn straight after begin, so newPage is called only from the second
        // on: three pages need two calls.
        for (qsizetype i = 0; ok && i < pages.size(); ++i) {
            if (i > 0)
                ok = file.newPage();
            if (ok)
                replayOps(file.painter(), pages.at(i));
        }
        // The file is finished even after an earlier failure, but then without the error pointer,
        // so the first message is not overwritten. Testing ok last keeps the call from being
        // skipped.
        ok = file.finish(ok ? &error : nullptr) && ok;
        // Pages are stored only after a good write, which lets a later run take this file as its
        // input.
        if (ok && m_series)
            m_series->storePages(m_pdfOutputPath, std::move(pages));
        m_seriesRecording.reset();
        m_surface = nullptr;
    } else {
        ok = m_surface->finish(&error);
    }
    m_screenBuffer.reset();
    if (!ok) {
        // An incomplete PDF is never passed off as a finished one.
        m_screenPdf.clear();
        failOutput(QStringLiteral("--Exception in CloseOutput [%1] File \"%2\".")
                       .arg(error.isEmpty() ? KornstatText::tr("The PDF could not be written.") : error,
                            m_dest == rdPDFFile ? m_pdfOutputPath : QString()),
                   unableToCreatePdf());
        return;
    }
    if (m_dest == rdPDFFile && m_pdfAutoLaunch && !m_canvasOverride)
        ProcessLauncher::current().openDocument(m_pdfOutputPath);
}

// ------------------------------------------------------------ file series

void TZephReportControl::StartPDFFileSeries()
{
    m_series = std::make_unique<PdfFileSeries>(seriesTempRoot(), m_fileName);
    if (!m_series->isValid())
        addContents(QStringLiteral("--Exception in StartPDFFileSeries [%1]")
                        .arg(KornstatText::tr("The temporary folder could not be created.")));
}

QString TZephReportControl::GetNextInterimPDFFileName()
{
    // An invalid series object is kept after a failed start, so both the pointer and isValid have
    // to be tested.
    return m_series && m_series->isValid() ? m_series->next() : QString();
}

QString TZephReportControl::GetPrevInterimPDFFileName()
{
    return m_series && m_series->isValid() ? m_series->previous() : QString();
}

void TZephReportControl::SetPDFInputFile(const QString &sSourceFileName)
{
    if (!m_series)
        return;
    // Pages can only be carried over from this series' own interim files;
    // a final file left from an earlier run is never prepended.
    if (!m_series->chooseInput(sSourceFileName))
        addContents(
            QStringLiteral("--Exception in SetPDFInputFile [%1] File \"%2\".")
                .arg(KornstatText::tr("Only files of this series can be continued."), sSourceFileName));
}

void TZephReportControl::FinishPDFFileSeries()
{
    if (!m_series)
        return;
    // Fetched first because a successful finish destroys the series, while the name is still
    // needed for opening the file and for m_fileName. After a failure the series object stays.
    const QString finalName = m_series->finalName();
    QString error;
    if (m_series->finish(&error)) {
        if (m_pdfAutoLaunch)
            ProcessLauncher::current().openDocument(finalName);
        m_series.reset();
    } else {
        addContents(
            QStringLiteral("--Exception in FinishPDFFileSeries [%1] File \"%2\".").arg(error, finalName));
        Messenger::current().error(unableToCreatePdf());
    }
    m_fileName = finalName;
}
