/*
 * Drives a PDF viewer window through its buttons, menu actions and handler calls, then checks the
 * widgets, the recorded messages and the files written. The input documents are built in memory
 * and handed to prepare or loadDocument, and child widgets are looked up by object name, so a
 * renamed widget shows up at run time and not when compiling. Functions injected into the viewer
 * answer for the save and print dialogs and must be set before the click that would ask them. The
 * message recorder is emptied before each test, but the output folder is shared, so the tests
 * write under different file names.
 */
#include "Messenger.h"
#include "PdfTools.h"
#include "TestFolders.h"
#include "frmPdfViewer.h"

#include <QAction>
#include <QBuffer>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPdfView>
#include <QPdfWriter>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTest>

namespace {

// A Letter portrait document of the given pages, each with its number.
QByteArray letterPdf(int pages)
{
    // Declared first because the buffer writes into it, the writer into the buffer and the painter
    // onto the writer; destruction runs the other way round.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QPageSize::Letter));
    // At 72 dpi one painter unit is one point, so the box below is 200 by 50 points.
    writer.setResolution(72);
    QPainter painter(&writer);
    for (int p = 1; p <= pages; ++p) {
        // The writer already starts on a first page. Calling newPage for page 1 too would make
        // letterPdf(2) three pages long.
        if (p > 1)
            writer.newPage();
        painter.setFont(QFont(QStringLiteral("Liberation Sans"), 20));
        painter.drawText(QPointF(72, 72), QStringLiteral("Viewer page %1").arg(p));
        painter.fillRect(QRectF(72, 100, 200, 50), Qt::black);
    }
    // Ending the painter makes the writer complete the document. Bytes taken before that would
    // lack the end of the file and could not be read as a PDF.
    painter.end();
    return bytes;
}

// Expects the label to exist: findChild gives null for an unknown name, and the result is used at
// once.
QString labelText(const TfrmPdfViewer &viewer)
{
    return viewer.findChild<QLabel *>(QStringLiteral("lblPageNumber"))->text();
}

// The search goes through the whole object tree, so it does not matter which child owns the
// action. A name that is not found gives null.
QAction *action(const TfrmPdfViewer &viewer, const char *name)
{
    return viewer.findChild<QAction *>(QString::fromLatin1(name));
}

QPushButton *button(const TfrmPdfViewer &viewer, const char *name)
{
    return viewer.findChild<QPushButton *>(QString::fromLatin1(name));
}

} // namespace

class TestPdfViewer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before every test function and every data row, so a count of messages
    // belongs to one run alone.
    void init() { m_messages.clear(); }
    void opensOnPageOneAtFitWidth_data();
    void opensOnPageOneAtFitWidth();
    void nextAndPreviousStayInsideTheDocument();
    void fitModesAreExclusive();
    void windowSizes();
    void saveWritesTheSameBytes();
    void cancelledOrFailedSave();
    void garbageBytesGiveAnErrorState_data();
    void garbageBytesGiveAnErrorState();
    void printToPdfFileWritesTheDocument();
    void printRastersEveryPage();
    void hiddenPrintUsesTheOwnerAndTheInjectedDialog();

private:
    TestFolders m_dir{TestFolders::Layout::Shared};
    RecordingMessenger m_messages;
    // Must stay below the recorder: members are built in the order of declaration and destroyed in
    // reverse, so the recorder exists for as long as the scope refers to it.
    MessengerScope m_scope{m_messages};
};

void TestPdfViewer::opensOnPageOneAtFitWidth_data()
{
    QTest::addColumn<int>("pages");
    QTest::newRow("one page") << 1;
    QTest::newRow("two pages") << 2;
}

void TestPdfViewer::opensOnPageOneAtFitWidth()
{
    QFETCH(int, pages);
    TfrmPdfViewer viewer(nullptr);
    // The last two arguments are a height and a width, in that order; -1 leaves the design size.
    QVERIFY(viewer.prepare(QStringLiteral("Plan on a page results"), letterPdf(pages), -1, -1));
    QCOMPARE(viewer.windowTitle(), QStringLiteral("Plan on a page results"));
    QCOMPARE(viewer.pageCount(), pages);
    QCOMPARE(labelText(viewer), QStringLiteral("Page 1 of %1").arg(pages));
    QCOMPARE(viewer.findChild<QPdfView *>(QStringLiteral("PDFViewer"))->zoomMode(),
             QPdfView::ZoomMode::FitToWidth);
    QVERIFY(action(viewer, "Zoomtopagewidth1")->isChecked());
    QVERIFY(!action(viewer, "Zoomtopageheight1")->isChecked());
    QVERIFY(button(viewer, "btnPrint")->isEnabled());
    QVERIFY(button(viewer, "btnSavePdf")->isEnabled());

    // "Save Text" is never there to give the OK result.
    viewer.show();
    // isVisible is false for every child of a window that is not shown, so without this wait the
    // check on the "Save Text" button would prove nothing.
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    QVERIFY(!button(viewer, "btnSaveText")->isVisible());
    QVERIFY(!button(viewer, "btnSaveText")->isEnabled());
    viewer.findChild<QPushButton *>(QStringLiteral("btnClose"))->click();
    QCOMPARE(viewer.result(), int(QDialog::Rejected));

    // The popup menu offers the documented items in order.
    QStringList items;
    // Separators become "-" so that one comparison covers texts, order and grouping: nine entries,
    // three of them separators.
    for (QAction *a : viewer.PopupMenu1()->actions())
        items << (a->isSeparator() ? QStringLiteral("-") : a->text());
    QCOMPARE(items, QStringList({QStringLiteral("Previous"), QStringLiteral("Next"), QStringLiteral("-"),
                                 QStringLiteral("Fit page height"), QStringLiteral("Fit page width"),
                                 QStringLiteral("-"), QStringLiteral("Print..."), QStringLiteral("-"),
                                 QStringLiteral("Save to PDF file...")}));
}

void TestPdfViewer::nextAndPreviousStayInsideTheDocument()
{
    TfrmPdfViewer viewer(nullptr);
    QVERIFY(viewer.prepare(QStringLiteral("x"), letterPdf(2), 600, 500));
    viewer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));

    // Already on the first page, so nothing may move. currentPage counts from 0 and the label from
    // 1: index 0 reads "Page 1 of 2".
    viewer.mnuPreviousClick();
    QCOMPARE(viewer.currentPage(), 0);
    QCOMPARE(labelText(viewer), QStringLiteral("Page 1 of 2"));

    // Triggering the action also proves that it is connected to its handler, which a direct call
    // would not.
    action(viewer, "mnuNext")->trigger();
    QCOMPARE(viewer.currentPage(), 1);
    QCOMPARE(labelText(viewer), QStringLiteral("Page 2 of 2"));

    // Index 1 is the last of two pages; going on must neither wrap round to 0 nor reach 2.
    viewer.mnuNextClick();
    QCOMPARE(viewer.currentPage(), 1);
    QCOMPARE(labelText(viewer), QStringLiteral("Page 2 of 2"));

    action(viewer, "mnuPrevious")->trigger();
    QCOMPARE(labelText(viewer), QStringLiteral("Page 1 of 2"));
}

void TestPdfViewer::fitModesAreExclusive()
{
    TfrmPdfViewer viewer(nullptr);
    QVERIFY(viewer.prepare(QStringLiteral("x"), letterPdf(1), -1, -1));
    auto *view = viewer.findChild<QPdfView *>(QStringLiteral("PDFViewer"));
    // The viewer opens at fit width, so page height has to be tried first; triggering fit width
    // now would show no change.
    action(viewer, "Zoomtopageheight1")->trigger();
    QCOMPARE(view->zoomMode(), QPdfView::ZoomMode::FitInView);
    QVERIFY(action(viewer, "Zoomtopageheight1")->isChecked());
    QVERIFY(!action(viewer, "Zoomtopagewidth1")->isChecked());
    action(viewer, "Zoomtopagewidth1")->trigger();
    QCOMPARE(view->zoomMode(), QPdfView::ZoomMode::FitToWidth);
    QVERIFY(!action(viewer, "Zoomtopageheight1")->isChecked());
}

void TestPdfViewer::windowSizes()
{
    // The windows here are never shown, so no window manager can alter the sizes being compared.
    TfrmPdfViewer designSize(nullptr);
    designSize.prepare(QStringLiteral("x"), letterPdf(1), -1, -1);
    QCOMPARE(designSize.size(), QSize(615, 420));

    TfrmPdfViewer given(nullptr);
    given.prepare(QStringLiteral("x"), letterPdf(1), 700, 900);
    // The height was passed first, so 700, 900 becomes a window 900 wide and 700 high.
    QCOMPARE(given.size(), QSize(900, 700));

    TfrmPdfViewer heightOnly(nullptr);
    // Each dimension is decided on its own: the height of 500 is taken while -1 keeps the design
    // width of 615.
    heightOnly.prepare(QStringLiteral("x"), letterPdf(1), 500, -1);
    QCOMPARE(heightOnly.size(), QSize(615, 500));
}

void TestPdfViewer::saveWritesTheSameBytes()
{
    // Kept in a variable because the comparison needs these very bytes. A second letterPdf(2) may
    // differ, since Qt stamps the creation time into the document.
    const QByteArray pdf = letterPdf(2);
    TfrmPdfViewer viewer(nullptr);
    QVERIFY(viewer.prepare(QStringLiteral("x"), pdf, -1, -1));
    // The file is read back under exactly this name, so an extension in capitals must be accepted
    // without a second one being added.
    const QString target = m_dir.filePath(QStringLiteral("saved.PDF"));
    // A file is put at the target beforehand so that the save has to replace existing content, not
    // just create a file.
    QFile old(target);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("an older and much longer file than the one that replaces it ...");
    old.close();
    QWidget *askedWith = nullptr;
    // Stands in for the file dialog: it receives the parent window and returns the chosen path. It
    // captures locals by reference, so it may run only while this test is active.
    viewer.setSaveFileDialog([&](QWidget *parent) {
        askedWith = parent;
        return target;
    });
    button(viewer, "btnSavePdf")->click();
    QCOMPARE(askedWith, &viewer);
    QFile saved(target);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), pdf);
    // A successful save is silent.
    QVERIFY(m_messages.messages().isEmpty());

    // The menu's save does the same.
    const QString second = m_dir.filePath(QStringLiteral("menu.pdf"));
    viewer.setSaveFileDialog([&](QWidget *) { return second; });
    action(viewer, "SavetoPDFfile1")->trigger();
    QFile menuSaved(second);
    QVERIFY(menuSaved.open(QIODevice::ReadOnly));
    QCOMPARE(menuSaved.readAll(), pdf);
}

void TestPdfViewer::cancelledOrFailedSave()
{
    TfrmPdfViewer viewer(nullptr);
    QVERIFY(viewer.prepare(QStringLiteral("x"), letterPdf(1), -1, -1));
    viewer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));

    // The folder may hold files of earlier tests, so it is compared with its own earlier state
    // instead of being expected empty.
    const QStringList filesBefore = QDir(m_dir.path()).entryList(QDir::Files);
    int asked = 0;
    viewer.setSaveFileDialog([&](QWidget *) {
        ++asked;
        // A null path is the answer of a cancelled dialog; the viewer must then write nothing and
        // report nothing.
        return QString();
    });
    viewer.btnSavePdfClick();
    QCOMPARE(asked, 1);
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files), filesBefore);
    QVERIFY(m_messages.messages().isEmpty());

    // A folder that does not exist: a message, and the window stays.
    const QString bad = m_dir.filePath(QStringLiteral("no/such/folder/plan.pdf"));
    viewer.setSaveFileDialog([&](QWidget *) { return bad; });
    viewer.btnSavePdfClick();
    // Exactly one, because the cancelled attempt before it added none.
    QCOMPARE(m_messages.messages().size(), 1);
    QCOMPARE(m_messages.messages().constFirst().icon, Messenger::Icon::Error);
    QVERIFY(m_messages.messages().constFirst().text.contains(QStringLiteral("plan.pdf")));
    QVERIFY(!QFile::exists(bad));
    QVERIFY(viewer.isVisible());
    // Called directly, saveTo tells the failure by its return value too.
    QVERIFY(!viewer.saveTo(bad));
}

void TestPdfViewer::garbageBytesGiveAnErrorState_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("text") << QByteArray("this is no PDF document at all");
    QByteArray truncated = letterPdf(1);
    // The first 40 bytes still carry the PDF header but not the pages or the end of the file, so a
    // check of the header alone would wrongly accept them.
    truncated.truncate(40);
    QTest::newRow("truncated") << truncated;
}

void TestPdfViewer::garbageBytesGiveAnErrorState()
{
    QFETCH(QByteArray, bytes);
    TfrmPdfViewer viewer(nullptr);
    QVERIFY(!viewer.prepare(QStringLiteral("x"), bytes, -1, -1));
    QVERIFY(!viewer.hasDocument());
    QCOMPARE(viewer.pageCount(), 0);
    QCOMPARE(labelText(viewer), TfrmPdfViewer::unreadableText());
    QVERIFY(!button(viewer, "btnPrint")->isEnabled());
    QVERIFY(!button(viewer, "btnSavePdf")->isEnabled());
    QVERIFY(!action(viewer, "Print1")->isEnabled());
    QVERIFY(!action(viewer, "SavetoPDFfile1")->isEnabled());
    // Clicking anyway asks nothing and writes nothing.
    bool asked = false;
    viewer.setSaveFileDialog([&](QWidget *) {
        asked = true;
        return m_dir.filePath(QStringLiteral("garbage.pdf"));
    });
    // The assignment sets the flag and also returns true, like an accepted dialog. Both injected
    // functions share the flag, so one check covers saving and printing.
    viewer.setPrintDialog([&](QPrinter &, QWidget *) { return asked = true; });
    // The handlers are called directly because a disabled button ignores click() and the handler's
    // own guard would never be reached.
    viewer.SavetoPDFfile1Click();
    viewer.btnPrintClick();
    viewer.mnuNextClick();
    QVERIFY(!asked);
    QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("garbage.pdf"))));

    // A good document afterwards is shown as usual.
    QVERIFY(viewer.loadDocument(letterPdf(2)));
    QCOMPARE(labelText(viewer), QStringLiteral("Page 1 of 2"));
    QVERIFY(button(viewer, "btnPrint")->isEnabled());
}

void TestPdfViewer::printToPdfFileWritesTheDocument()
{
    const QByteArray pdf = letterPdf(2);
    TfrmPdfViewer viewer(nullptr);
    QVERIFY(viewer.loadDocument(pdf));
    const QString out = m_dir.filePath(QStringLiteral("printed.pdf"));
    // A marker that is never dereferenced. Starting from nullptr, the later comparison would pass
    // even if the print dialog had never been asked.
    QWidget *parentSeen = reinterpret_cast<QWidget *>(1);
    viewer.setPrintDialog([&](QPrinter &printer, QWidget *parent) {
        parentSeen = parent;
        // Sets up the printer the way a user does by choosing to print to a file.
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(out);
        return true;
    });
    viewer.btnPrintClick();
    QCOMPARE(parentSeen, nullptr); // hidden and without an owner
    QFile printed(out);
    QVERIFY(printed.open(QIODevice::ReadOnly));
    // For a printer set to PDF output the viewer writes the document's own bytes instead of
    // drawing its pages again, hence the exact match.
    QCOMPARE(printed.readAll(), pdf);
    if (PdfTools::available())
        QCOMPARE(PdfTools::pageCount(out), 2);
    QVERIFY(m_messages.messages().isEmpty());

    // A cancelled dialog prints nothing.
    QFile::remove(out);
    // The first print's file was removed above, so a file found afterwards could only come from
    // this call.
    viewer.setPrintDialog([](QPrinter &, QWidget *) { return false; });
    viewer.Print1Click();
    QVERIFY(!QFile::exists(out));
}

void TestPdfViewer::printRastersEveryPage()
{
    // A printer that is not a PDF file gets the pages as images at no more
    // than 300 dpi. QPrinter's own PDF engine stands in for the printer, so
    // the images it was given can be read back.
    if (!PdfTools::available())
        QSKIP("poppler-utils are not installed");
    TfrmPdfViewer viewer(nullptr);
    QVERIFY(viewer.loadDocument(letterPdf(2)));
    QPrinter printer(QPrinter::HighResolution);
    // The limit of 300 dpi shows only on a finer printer. At 1200 dpi a Letter page would need
    // 10200 by 13200 pixels.
    QCOMPARE(printer.resolution(), 1200);
    printer.setPageSize(QPageSize(QPageSize::Letter));
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString out = m_dir.filePath(QStringLiteral("rastered.pdf"));
    printer.setOutputFileName(out);
    // Called directly because btnPrintClick writes the original bytes to a printer with PDF
    // output, as the previous test shows, and no images would arise.
    QVERIFY(viewer.printRastered(printer));

    QCOMPARE(PdfTools::pageCount(out), 2);
    QVERIFY2(PdfTools::pageSize(out).contains(QStringLiteral("612 x 792")),
             qPrintable(PdfTools::pageSize(out)));
    QProcess images;
    images.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), out});
    QVERIFY(images.waitForFinished(60000));
    // pdfimages -list prints two heading lines first; mid(2) drops them and leaves one row for
    // each image.
    const QStringList rows = QString::fromLocal8Bit(images.readAllStandardOutput())
                                 .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                                 .mid(2);
    QCOMPARE(rows.size(), 2);
    for (const QString &row : rows) {
        const QStringList cols = row.simplified().split(QLatin1Char(' '));
        // Columns 3 and 4, counted from 0, are the width and height in pixels. Letter at 300 dpi
        // gives 8.5 x 300 = 2550 and 11 x 300 = 3300.
        QCOMPARE(cols.at(3), QStringLiteral("2550"));
        QCOMPARE(cols.at(4), QStringLiteral("3300"));
    }

    // The page's own drawing is where the page put it: the black box at
    // 1 in from the left, 100 pt from the top.
    QVERIFY(PdfTools::renderFirstPage(out, m_dir.filePath(QStringLiteral("rastered")), 72));
    const QImage page(m_dir.filePath(QStringLiteral("rastered.png")));
    QVERIFY(!page.isNull());
    // Rendered at 72 dpi, one pixel is one point, so the positions below can be read as points on
    // the page.
    QCOMPARE(page.size(), QSize(612, 792));
    // This point lies inside the box and the next one on blank paper. The limits of 64 and 192
    // leave room for smoothing and scaling, where exact black and white would not.
    QVERIFY(qGray(page.pixel(150, 125)) < 64);
    QVERIFY(qGray(page.pixel(400, 300)) > 192);
}

void TestPdfViewer::hiddenPrintUsesTheOwnerAndTheInjectedDialog()
{
    QWidget owner;
    // Created with new because the owner deletes its children; a viewer on the stack would gain
    // nothing here.
    auto *viewer = new TfrmPdfViewer(&owner);
    QVERIFY(viewer->loadDocument(letterPdf(1)));
    QWidget *parentSeen = nullptr;
    // A default page layout is not valid, so the checks on it fail if the dialog is never asked.
    QPageLayout offered;
    viewer->setPrintDialog([&](QPrinter &printer, QWidget *parent) {
        parentSeen = parent;
        // Copied out, since the printer is only sure to exist during this call.
        offered = printer.pageLayout();
        return false;
    });
    viewer->btnPrintClick();
    // A hidden viewer passes on its owner as the dialog's parent; without an owner the parent is
    // null, as in printToPdfFileWritesTheDocument.
    QCOMPARE(parentSeen, &owner);
    // The dialog starts on the document's own paper.
    QCOMPARE(offered.pageSize().id(), QPageSize::Letter);
    QCOMPARE(offered.orientation(), QPageLayout::Portrait);
    QVERIFY(!viewer->isVisible());
}

// Supplies main with an application object for the widgets. The moc file is included below because
// the class with Q_OBJECT is defined in a source file.
QTEST_MAIN(TestPdfViewer)
#include "tst_pdfviewer.moc"
