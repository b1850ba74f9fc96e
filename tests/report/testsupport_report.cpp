/*
 * Heads each page of a test report with its number, so that headers and page breaks can be
 * counted, and supplies the tests with a fixed locale, folders, temporary files and recording
 * surfaces.
 */
#include "testsupport_report.h"

#include "PageGeometry.h"

#include <QDir>
#include <QFile>
#include <QLocale>

void TestReport::NewPageHeader(const pageheaderproc &SpecialHeader)
{
    if (CancelPrint())
        return;
    ++headerCount;
    // While this is off the page-fit check answers yes, so the header's own text does not ask for
    // another page in turn.
    ThisManyPageLinesEnabled = false;
    if (PageNum() > 0)
        NextPage();
    else
        MoveToTopOfPage();
    setPageNum(PageNum() + 1);
    WriteOutput(true, MainFont(), 10, fsBold, jLeft, 0, -1, 0, NoSpecialHeader,
                QStringLiteral("Page %1").arg(PageNum()));
    if (SpecialHeader)
        SpecialHeader();
    ThisManyPageLinesEnabled = true;
}

namespace ReportTest {

bool setUpEnvironment(const TestFolders &folders)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    return folders.makeFolders();
}

QString writeTemp(const QString &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir + QLatin1Char('/') + name;
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
    return path;
}

std::unique_ptr<RecordingSurface> letterRecorder(int dpi, bool landscape)
{
    return std::make_unique<RecordingSurface>(dpi, PageMath::letterPx(dpi, landscape));
}

} // namespace ReportTest
