/*
 * Shows a PDF held in memory and lets the user page, zoom, print and save it. loadDocument sets up
 * a chain in which the view draws from the document, the document reads from a buffer and the
 * buffer points into m_pdfReportStream, so the chain must be taken down from the view's end before
 * the bytes change. Saving, and printing to a PDF file, copy those bytes unchanged, while other
 * printers get rendered page images. hasDocument() guards the paging and printing methods, and
 * setDocumentActions keeps the buttons and menu items in step after each load.
 */
#include "frmPdfViewer.h"

#include "ui_frmPdfViewer.h"

#include "Messenger.h"
#include "ZephUtils.h"

#include <QActionGroup>
#include <QBuffer>
#include <QDebug>
#include <QEventLoop>
#include <QFileDialog>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfPageNavigator>
#include <QPdfView>
#include <QPrintDialog>
#include <QPrinter>
#include <QSaveFile>

#include <algorithm>

namespace {

QString systemSaveDialog(QWidget *parent)
{
    QFileDialog dialog(parent, TfrmPdfViewer::tr("Save to PDF file"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(TfrmPdfViewer::tr("PDF files (*.pdf *.PDF)"));
    // A name typed without an extension gets this one: "plan" becomes "plan.PDF".
    dialog.setDefaultSuffix(QStringLiteral("PDF"));
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    dialog.setOption(QFileDialog::ReadOnly, false);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

// The page laid on white paper, in place: the renderer leaves the page's
// background transparent, and a second, opaque copy of a 300-dpi page
// would double the memory the print needs.
void flattenOnWhite(QImage &page)
{
    if (page.format() != QImage::Format_ARGB32_Premultiplied)
        page.convertTo(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < page.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(page.scanLine(y));
        for (int x = 0; x < page.width(); ++x) {
            const QRgb p = line[x];
            // The channels are premultiplied, so none exceeds alpha and adding the uncovered share
            // of white cannot pass 255. A fully transparent pixel gives 0 + 255 = 255, white;
            // black at alpha 128 gives 0 + 127 = 127, mid grey.
            const int cover = 255 - qAlpha(p);
            line[x] = qRgb(qRed(p) + cover, qGreen(p) + cover, qBlue(p) + cover);
        }
    }
    // Both formats use 32 bits per pixel and qRgb has set every alpha to 255, so only the label
    // changes and no pixel is copied.
    page.reinterpretAsFormat(QImage::Format_RGB32);
}

bool systemPrintDialog(QPrinter &printer, QWidget *parent)
{
    QPrintDialog dialog(&printer, parent);
    // Lets the user choose a file instead of a device; a printer that comes back with PDF format
    // and a file name takes the direct copy in printTo.
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace

TfrmPdfViewer::TfrmPdfViewer(QWidget *AOwner)
    : QDialog(AOwner), m_ui(std::make_unique<Ui::frmPdfViewer>()), m_saveFileDialog(systemSaveDialog),
      m_printDialog(systemPrintDialog)
{
    m_ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);

    QPalette pal = palette();
    pal.setColor(QPalette::Window, StandardFormColor());
    setPalette(pal);
    setAutoFillBackground(true);

    m_document = new QPdfDocument(this);
    m_document->setObjectName(QStringLiteral("PDFDocument"));
    m_ui->PDFViewer->setPageMode(QPdfView::PageMode::MultiPage);
    QPalette viewPal = m_ui->PDFViewer->viewport()->palette();
    viewPal.setColor(QPalette::Window, StandardFormColor());
    // QPdfView fills the space around the pages with the Dark colour, so setting Window alone
    // would not give it the form's colour.
    viewPal.setColor(QPalette::Dark, StandardFormColor());
    m_ui->PDFViewer->viewport()->setPalette(viewPal);
    m_ui->PDFViewer->setPalette(viewPal);

    // "Save Text" has no use in this program; the button stays for its
    // name's sake, never visible, so the window never closes with OK.
    m_ui->btnSaveText->setEnabled(false);
    m_ui->btnSaveText->setVisible(false);

    auto *fitGroup = new QActionGroup(this);
    // Checking one zoom action clears the other, so each zoom handler sets only its own mark.
    fitGroup->setExclusive(true);
    fitGroup->addAction(m_ui->Zoomtopageheight1);
    fitGroup->addAction(m_ui->Zoomtopagewidth1);

    m_popupMenu = new QMenu(this);
    m_popupMenu->setObjectName(QStringLiteral("PopupMenu1"));
    m_popupMenu->addAction(m_ui->mnuPrevious);
    m_popupMenu->addAction(m_ui->mnuNext);
    m_popupMenu->addSeparator();
    m_popupMenu->addAction(m_ui->Zoomtopageheight1);
    m_popupMenu->addAction(m_ui->Zoomtopagewidth1);
    m_popupMenu->addSeparator();
    m_popupMenu->addAction(m_ui->Print1);
    m_popupMenu->addSeparator();
    m_popupMenu->addAction(m_ui->SavetoPDFfile1);
    // Qt sends this signal only while the view's context menu policy is CustomContextMenu. popup()
    // wants screen coordinates, hence the mapping.
    connect(m_ui->PDFViewer, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { m_popupMenu->popup(m_ui->PDFViewer->mapToGlobal(pos)); });

    connect(m_ui->btnPrint, &QPushButton::clicked, this, &TfrmPdfViewer::btnPrintClick);
    connect(m_ui->btnSavePdf, &QPushButton::clicked, this, &TfrmPdfViewer::btnSavePdfClick);
    connect(m_ui->btnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_ui->btnSaveText, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_ui->Print1, &QAction::triggered, this, &TfrmPdfViewer::Print1Click);
    connect(m_ui->mnuNext, &QAction::triggered, this, &TfrmPdfViewer::mnuNextClick);
    connect(m_ui->mnuPrevious, &QAction::triggered, this, &TfrmPdfViewer::mnuPreviousClick);
    connect(m_ui->Zoomtopagewidth1, &QAction::triggered, this, &TfrmPdfViewer::Zoomtopagewidth1Click);
    connect(m_ui->Zoomtopageheight1, &QAction::triggered, this, &TfrmPdfViewer::Zoomtopageheight1Click);
    connect(m_ui->SavetoPDFfile1, &QAction::triggered, this, &TfrmPdfViewer::SavetoPDFfile1Click);
    connect(m_ui->PDFViewer->pageNavigator(), &QPdfPageNavigator::currentPageChanged, this,
            &TfrmPdfViewer::PDFViewerChangeViewPage);

    setDocumentActions(false);
}

// Members are destroyed before child objects: m_pdfReportStream goes while the document and the
// buffer, children of this window, still exist. Detaching the view and closing the document here
// ends all reading first.
TfrmPdfViewer::~TfrmPdfViewer()
{
    // The document reads from the buffer until it is closed.
    m_ui->PDFViewer->setDocument(nullptr);
    m_document->close();
}

QString TfrmPdfViewer::pageLabelText(int page, int pageCount)
{
    return tr("Page %1 of %2").arg(page).arg(pageCount);
}

QString TfrmPdfViewer::unreadableText()
{
    return tr("The document could not be read.");
}

QString TfrmPdfViewer::saveFailedMessage(const QString &path, const QString &reason)
{
    // The two-argument arg() fills both places in one pass, so a "%2" inside the path is not taken
    // for the place of the reason.
    return tr("The document could not be saved to %1:\n%2").arg(QDir::toNativeSeparators(path), reason);
}

QString TfrmPdfViewer::printFailedMessage()
{
    return tr("The document could not be printed.");
}

// Replaces the document from the view's end down: detach the view, close the document, delete the
// buffer, and only then swap the bytes. The new buffer points into m_pdfReportStream rather than
// holding a copy, so that member must not change while the document is open. After a failed load
// the new bytes are still kept, and hasDocument() is what tells them from a usable document.
bool TfrmPdfViewer::loadDocument(const QByteArray &pdf)
{
    m_ui->PDFViewer->setDocument(nullptr);
    m_document->close();
    delete m_buffer;
    m_pdfReportStream = pdf;
    m_buffer = new QBuffer(&m_pdfReportStream, this);
    m_buffer->open(QIODevice::ReadOnly);
    m_document->load(m_buffer);
    if (m_document->status() == QPdfDocument::Status::Loading) {
        // A device the engine cannot take in one go loads in steps; the
        // bytes are all there, so the steps need only the event loop.
        QEventLoop loop;
        connect(m_document, &QPdfDocument::statusChanged, &loop, [&loop](QPdfDocument::Status s) {
            if (s != QPdfDocument::Status::Loading)
                loop.quit();
        });
        // Asked again once the signal is connected: had loading already ended, no further change
        // would come to leave the loop.
        if (m_document->status() == QPdfDocument::Status::Loading)
            loop.exec();
    }
    const bool ok = hasDocument();
    if (ok) {
        m_ui->PDFViewer->setDocument(m_document);
        // Sets the label by hand, since the navigator reports only changes of page and a new
        // document may start on the same one.
        PDFViewerChangeViewPage(0);
    } else {
        qWarning() << "PDF viewer: the document did not load:" << m_document->error();
        m_ui->lblPageNumber->setText(unreadableText());
    }
    setDocumentActions(ok);
    return ok;
}

bool TfrmPdfViewer::hasDocument() const
{
    // A document that is ready but has no pages counts as none, so page 0 exists whenever this is
    // true.
    return m_document->status() == QPdfDocument::Status::Ready && m_document->pageCount() > 0;
}

int TfrmPdfViewer::pageCount() const
{
    return hasDocument() ? m_document->pageCount() : 0;
}

int TfrmPdfViewer::currentPage() const
{
    return m_ui->PDFViewer->pageNavigator()->currentPage();
}

// Close is left out on purpose of the list: it works without a document, so a failed load can
// still be dismissed.
void TfrmPdfViewer::setDocumentActions(bool enabled)
{
    for (QWidget *w : {static_cast<QWidget *>(m_ui->btnPrint), static_cast<QWidget *>(m_ui->btnSavePdf)})
        w->setEnabled(enabled);
    for (QAction *a : {m_ui->Print1, m_ui->SavetoPDFfile1, m_ui->mnuNext, m_ui->mnuPrevious,
                       m_ui->Zoomtopageheight1, m_ui->Zoomtopagewidth1})
        a->setEnabled(enabled);
}

bool TfrmPdfViewer::prepare(const QString &sCaption, const QByteArray &stReport, int iHeight, int iWidth)
{
    m_ui->btnSaveText->setEnabled(false);
    m_ui->btnSaveText->setVisible(false);
    setWindowTitle(sCaption);
    const bool ok = loadDocument(stReport);
    Zoomtopagewidth1Click();
    if (ok)
        m_ui->lblPageNumber->setText(pageLabelText(1, pageCount()));
    // Each size is replaced on its own: with iHeight 600 and iWidth -1 an 800 wide window becomes
    // 800 by 600. Height comes first in the parameters, width first in resize().
    if (iHeight != -1 || iWidth != -1)
        resize(iWidth != -1 ? iWidth : width(), iHeight != -1 ? iHeight : height());
    return ok;
}

bool TfrmPdfViewer::ExecuteAndPrint(const QString &sCaption, const QByteArray &stReport, int iHeight,
                                    int iWidth)
{
    // The result is not needed here: after a failed load the window still opens, showing the
    // unreadable text with its document actions off.
    prepare(sCaption, stReport, iHeight, iWidth);
    return exec() == QDialog::Accepted;
}

// Takes the navigator's 0-based page, so 0 of 5 pages reads "Page 1 of 5". Without a document the
// label is left alone, which keeps the unreadable text in place.
void TfrmPdfViewer::PDFViewerChangeViewPage(int page)
{
    if (hasDocument())
        m_ui->lblPageNumber->setText(pageLabelText(page + 1, m_document->pageCount()));
}

void TfrmPdfViewer::mnuNextClick()
{
    if (!hasDocument())
        return;
    // Stops at the last page: with 5 pages and index 4 shown, min(5, 4) stays at 4.
    const int next = std::min(currentPage() + 1, m_document->pageCount() - 1);
    // The empty point is the page's top left corner, and zoom 0 keeps the present zoom.
    m_ui->PDFViewer->pageNavigator()->jump(next, {}, 0);
    PDFViewerChangeViewPage(currentPage());
}

void TfrmPdfViewer::mnuPreviousClick()
{
    if (!hasDocument())
        return;
    // Stops at the first page: from index 0, max(-1, 0) stays at 0.
    m_ui->PDFViewer->pageNavigator()->jump(std::max(currentPage() - 1, 0), {}, 0);
    PDFViewerChangeViewPage(currentPage());
}

void TfrmPdfViewer::Zoomtopagewidth1Click()
{
    m_ui->PDFViewer->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    m_ui->Zoomtopagewidth1->setChecked(true);
}

void TfrmPdfViewer::Zoomtopageheight1Click()
{
    // A portrait page fitted into the view is fitted to its height.
    m_ui->PDFViewer->setZoomMode(QPdfView::ZoomMode::FitInView);
    m_ui->Zoomtopageheight1->setChecked(true);
}

QString TfrmPdfViewer::askForSaveFile()
{
    // An unset dialog gives the same empty path as a cancel.
    return m_saveFileDialog ? m_saveFileDialog(this) : QString();
}

// QSaveFile collects the bytes in a temporary file and puts it in place of the target at commit().
// The && chain stops at the first failure, so a short write never reaches commit() and the
// temporary file is dropped. Does not ask hasDocument() itself; SavetoPDFfile1Click does so before
// calling.
bool TfrmPdfViewer::saveTo(const QString &path, QString *error) const
{
    QSaveFile file(path);
    const bool ok = file.open(QIODevice::WriteOnly) &&
                    file.write(m_pdfReportStream) == m_pdfReportStream.size() && file.commit();
    if (!ok && error)
        *error = file.errorString();
    return ok;
}

void TfrmPdfViewer::SavetoPDFfile1Click()
{
    if (!hasDocument())
        return;
    const QString path = askForSaveFile();
    if (path.isEmpty())
        return;
    QString reason;
    // The window stays open after a failure: the user may pick another place.
    if (!saveTo(path, &reason))
        Messenger::current().error(saveFailedMessage(path, reason));
}

void TfrmPdfViewer::btnSavePdfClick()
{
    // There are no browser sessions here to send the saved file to.
    SavetoPDFfile1Click();
}

// Takes only the file name from the printer. Text stays text instead of becoming an image, and
// paper size, orientation or copies chosen in the dialog have no effect.
bool TfrmPdfViewer::printDirectToPdfFile(const QPrinter &printer) const
{
    QSaveFile file(printer.outputFileName());
    return file.open(QIODevice::WriteOnly) && file.write(m_pdfReportStream) == m_pdfReportStream.size() &&
           file.commit();
}

bool TfrmPdfViewer::printTo(QPrinter &printer) const
{
    if (!hasDocument())
        return false;
    // PDF output without a file name has nowhere to copy to, so it is drawn like any other
    // printer.
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
        return printDirectToPdfFile(printer);
    return printRastered(printer);
}

bool TfrmPdfViewer::printRastered(QPrinter &printer) const
{
    if (!hasDocument())
        return false;
    // The document's pages carry their own margins: they go on the paper
    // one to one.
    printer.setFullPage(true);
    const int pages = m_document->pageCount();
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    // A 1200 dpi printer gets 300 dpi images, a 203 dpi one gets 203. At 300 dpi a Letter page of
    // 612 by 792 points becomes 2550 by 3300 pixels, since a point is 1/72 inch.
    const int dpi = std::min(printer.resolution(), kMaxPrintDpi);
    // Measured at the printer's own resolution, not the capped one, because the painter draws in
    // printer pixels. It is read once, so all pages are fitted to the same paper.
    const QSizeF paper = printer.pageLayout().fullRectPixels(printer.resolution()).size();
    for (int page = 0; page < pages; ++page) {
        // Only between pages: begin() already provides the first, and a call after the last would
        // add a blank sheet.
        if (page > 0 && !printer.newPage())
            return false;
        const QSizeF points = m_document->pagePointSize(page);
        const QSize pixels(qRound(points.width() * dpi / 72.0), qRound(points.height() * dpi / 72.0));
        // One page image at a time: it goes out of scope before the next
        // page is rendered.
        QImage image = m_document->render(page, pixels);
        if (image.isNull())
            return false;
        flattenOnWhite(image);
        // Fits the image to the paper without distortion, enlarging or shrinking as needed. A
        // landscape Letter image of 3300 by 2550 on portrait Letter at 1200 dpi, 10200 wide, is
        // drawn about 10200 by 7882; the rest of the sheet stays blank at the bottom.
        const QSizeF drawn = QSizeF(image.size()).scaled(paper, Qt::KeepAspectRatio);
        painter.drawImage(QRectF(QPointF(0, 0), drawn), image);
    }
    return painter.end();
}

void TfrmPdfViewer::btnPrintClick()
{
    if (!hasDocument())
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(windowTitle());
    // The paper starts as the document's own; the dialog may change it.
    const QSizeF first = m_document->pagePointSize(0);
    const bool landscape = first.width() > first.height();
    // The paper size is given upright and the turn separately: a first page of 792 by 612 points
    // becomes 612 by 792 plus Landscape. A square page counts as portrait. Later pages of another
    // shape do not change the paper.
    printer.setPageSize(QPageSize(landscape ? first.transposed() : first, QPageSize::Point));
    printer.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    // Hidden, the window cannot carry the dialog: its owner does.
    QWidget *parent = isVisible() ? this : parentWidget();
    // A cancel ends quietly; the message below is only for a print that was started and failed.
    if (!m_printDialog || !m_printDialog(printer, parent))
        return;
    if (!printTo(printer))
        Messenger::current().error(printFailedMessage());
}

void TfrmPdfViewer::Print1Click()
{
    btnPrintClick();
}
