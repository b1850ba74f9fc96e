#pragma once

#include "PdfTools.h"
#include "RecordingSurface.h"
#include "TestFolders.h"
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

// Creates the folders the tests moved into their temporary directory and
// fixes the number format; false when a folder cannot be made.
bool setUpEnvironment(const TestFolders &folders);
QString writeTemp(const QString &dir, const QString &name, const QByteArray &bytes);
// A recording surface of a Letter page.
std::unique_ptr<RecordingSurface> letterRecorder(int dpi, bool landscape);

} // namespace ReportTest
