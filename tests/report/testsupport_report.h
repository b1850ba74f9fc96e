#pragma once

#include "RecordingSurface.h"
#include "ZephReportControl.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// A writer with a plain page header: "Page n" on every page, then the
// caller's extra header.
class TestReport : public TZephReportControl
{
public:
    void NewPageHeader(const pageheaderproc &SpecialHeader) override;
    int headerCount = 0;
};

namespace ReportTest {

// Moves every folder into a temporary one and fixes the number format.
void setUpEnvironment(const QString &root);
// Runs a poppler tool; its standard output (empty on failure).
QByteArray runTool(const QString &program, const QStringList &arguments);
// pdfinfo's "Pages:" and "Page size:" lines of a PDF file.
int pdfPageCount(const QString &file);
QString pdfPageSize(const QString &file);
QString pdfText(const QString &file);
QString writeTemp(const QString &dir, const QString &name, const QByteArray &bytes);
// A recording surface of a Letter page.
std::unique_ptr<RecordingSurface> letterRecorder(int dpi, bool landscape);

} // namespace ReportTest
