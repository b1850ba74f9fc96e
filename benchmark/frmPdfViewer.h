#pragma once

#include <QByteArray>
#include <QDialog>

#include <functional>
#include <memory>

class QBuffer;
class QMenu;
class QPdfDocument;
class QPrinter;

namespace Ui {
class frmPdfViewer;
}

// The modal window over a PDF document held in memory: page through it,
// fit it to the width or the height, print it, save it. The farm window
// also uses it hidden, to print the plan without showing it.
class TfrmPdfViewer : public QDialog
{
    Q_OBJECT
public:
    // Pages are rasterised for the printer at no more than this resolution:
    // a Letter page at 300 dpi is about 34 MB as an image.
    static constexpr int kMaxPrintDpi = 300;

    explicit TfrmPdfViewer(QWidget *AOwner);
    ~TfrmPdfViewer() override;

    // Shows stReport modally under sCaption; a height or width other than
    // -1 replaces the window's design size. Answers whether the window
    // closed with the OK result, which no visible button gives.
    bool ExecuteAndPrint(const QString &sCaption, const QByteArray &stReport, int iHeight, int iWidth);

    // The parts of ExecuteAndPrint before the modal loop (tests look at the
    // window without running it). False when the bytes are no PDF document.
    bool prepare(const QString &sCaption, const QByteArray &stReport, int iHeight, int iWidth);

    // Loads the document into the viewer without showing the window (the
    // hidden print path). False when the bytes are no PDF document: the
    // window then shows why, and Print and Save are off.
    bool loadDocument(const QByteArray &pdf);

    bool hasDocument() const;
    int pageCount() const;
    int currentPage() const; // 0-based
    const QByteArray &documentBytes() const { return m_pdfReportStream; }

    // Asks for the file to save to; empty when cancelled. The default is the
    // system's save dialog.
    using SaveFileDialog = std::function<QString(QWidget *parent)>;
    void setSaveFileDialog(SaveFileDialog dialog) { m_saveFileDialog = std::move(dialog); }
    // Asks for the printer; false when cancelled. The default is the
    // system's print dialog, parented to the shown window or, when hidden,
    // to the window's owner.
    using PrintDialog = std::function<bool(QPrinter &printer, QWidget *parent)>;
    void setPrintDialog(PrintDialog dialog) { m_printDialog = std::move(dialog); }

    // Writes the document to path as it is, replacing the file only once
    // every byte is written; false (and the file untouched) otherwise.
    bool saveTo(const QString &path, QString *error = nullptr) const;

    // Prints every page on printer: a printer that writes a PDF file gets
    // the document's own bytes; any other gets each page rendered at no
    // more than kMaxPrintDpi, one page image alive at a time.
    bool printTo(QPrinter &printer) const;
    // The drawing road of printTo, whatever the printer.
    bool printRastered(QPrinter &printer) const;

    QMenu *PopupMenu1() const { return m_popupMenu; }

    // The texts of the window.
    static QString pageLabelText(int page, int pageCount);
    static QString unreadableText();
    static QString saveFailedMessage(const QString &path, const QString &reason);
    static QString printFailedMessage();

public Q_SLOTS:
    void btnPrintClick();
    void Print1Click();
    void mnuNextClick();
    void mnuPreviousClick();
    void Zoomtopagewidth1Click();
    void Zoomtopageheight1Click();
    void SavetoPDFfile1Click();
    void btnSavePdfClick();
    void PDFViewerChangeViewPage(int page);

private:
    void setDocumentActions(bool enabled);
    QString askForSaveFile();
    bool printDirectToPdfFile(const QPrinter &printer) const;

    std::unique_ptr<Ui::frmPdfViewer> m_ui;
    QPdfDocument *m_document = nullptr;
    QBuffer *m_buffer = nullptr;  // the document reads from it while loaded
    QByteArray m_pdfReportStream; // the shown document, as it came
    QMenu *m_popupMenu = nullptr;
    SaveFileDialog m_saveFileDialog;
    PrintDialog m_printDialog;
};
