#include "testsupport_report.h"

#include "PageGeometry.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>

void TestReport::NewPageHeader(const pageheaderproc &SpecialHeader)
{
    if (CancelPrint())
        return;
    ++headerCount;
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

void setUpEnvironment(const QString &root)
{
    for (const char *var : {"ZEPH_PROGRAM_DIR", "ZEPH_COMMON_DIR", "ZEPH_PERSONAL_DIR", "ZEPH_TEMP_DIR"}) {
        const QString dir = root + QLatin1Char('/') + QString::fromLatin1(var);
        QDir().mkpath(dir);
        qputenv(var, dir.toUtf8());
    }
    qputenv("XDG_CONFIG_HOME", (root + QStringLiteral("/xdg")).toUtf8());
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

QByteArray runTool(const QString &program, const QStringList &arguments)
{
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    return p.readAllStandardOutput();
}

static QString infoField(const QString &file, const QString &field)
{
    const QString info = QString::fromUtf8(runTool(QStringLiteral("pdfinfo"), {file}));
    const QRegularExpression re(QStringLiteral("^%1:\\s*(.*)$").arg(field),
                                QRegularExpression::MultilineOption);
    return re.match(info).captured(1).trimmed();
}

int pdfPageCount(const QString &file)
{
    return infoField(file, QStringLiteral("Pages")).toInt();
}

QString pdfPageSize(const QString &file)
{
    return infoField(file, QStringLiteral("Page size"));
}

QString pdfText(const QString &file)
{
    return QString::fromUtf8(
        runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")}));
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
