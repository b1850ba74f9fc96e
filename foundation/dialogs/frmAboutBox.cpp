#include "frmAboutBox.h"

#include "CrashReporter.h"
#include "DelphiFormat.h"
#include "KornstatText.h"
#include "VersionInfo.h"
#include "ui_frmAboutBox.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>

#ifndef KORNSTAT_COPYRIGHT
// A build may define its own text; it must be a string literal, since QStringLiteral takes nothing
// else.
#define KORNSTAT_COPYRIGHT "Copyright (C) Zeph. All rights reserved."
#endif

namespace {
constexpr double kBytesPerShownMegabyte = 1024000.0;
// The smallest size of the box; fillLabels() may enlarge it but never goes below it.
constexpr QSize kDesignedSize(367, 303);
} // namespace

// With 8000 bytes in total and 6000 available the result is 25. The guard avoids a division by
// zero, and also an unsigned subtraction that would wrap to a huge number if more were available
// than exists.
int TfrmAboutBox::MemoryStatus::percentInUse() const
{
    if (!valid || totalBytes == 0 || availableBytes > totalBytes)
        return 0;
    return qRound(100.0 * static_cast<double>(totalBytes - availableBytes) / static_cast<double>(totalBytes));
}

TfrmAboutBox::TfrmAboutBox(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      m_ui(std::make_unique<Ui::frmAboutBox>())
{
    m_ui->setupUi(this);
    setWindowTitle(KornstatText::tr("About myKornstat"));
    m_ui->btnOK->setText(KornstatText::tr("Close"));
    setFixedSize(kDesignedSize);
    // The image's mouse events are caught in eventFilter(), which picks out the clicks.
    m_ui->Image1->installEventFilter(this);
}

TfrmAboutBox::~TfrmAboutBox() = default;

void TfrmAboutBox::setSources(const QString &meminfoPath, const QString &executablePath)
{
    m_meminfoPath = meminfoPath;
    m_executablePath = executablePath;
}

QString TfrmAboutBox::versionText(const QString &version, const QDate &fileDate)
{
    const QLocale locale;
    const QString dateText = locale.toString(fileDate, KornstatText::tr("MMMM d, yyyy"));
    return dformat(KornstatText::tr("Release %0:s, %1:s"), {version, dateText}, locale);
}

QString TfrmAboutBox::memoryText(const MemoryStatus &status)
{
    // A status of 8,192,000,000 available bytes gives 8000.0 here.
    const double shownMegabytes = static_cast<double>(status.availableBytes) / kBytesPerShownMegabyte;
    return dformat(KornstatText::tr("%0:.1n MB physical memory available,  %1:d %% memory in use"),
                   {shownMegabytes, status.percentInUse()}, QLocale());
}

TfrmAboutBox::MemoryStatus TfrmAboutBox::readMemoryStatus(const QString &meminfoPath)
{
    // valid starts as false, so a file that cannot be opened yields an unusable status and no
    // error.
    MemoryStatus status;
    QFile file(meminfoPath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return status;
    bool haveAvailable = false;
    bool haveTotal = false;
    // The file is small; a bound keeps a wrong path from reading much.
    const QList<QByteArray> lines = file.read(64 * 1024).split('\n');
    for (const QByteArray &line : lines) {
        // simplified() reduces runs of blanks to one, so "MemTotal:    16384 kB" splits into name,
        // number and unit. The number is in kilobytes: 16384 becomes 16,777,216 bytes.
        const QList<QByteArray> parts = line.simplified().split(' ');
        if (parts.size() < 2)
            continue;
        bool ok = false;
        const quint64 kilobytes = parts.at(1).toULongLong(&ok);
        if (!ok)
            continue;
        if (parts.at(0) == "MemAvailable:") {
            status.availableBytes = kilobytes * 1024;
            haveAvailable = true;
        } else if (parts.at(0) == "MemTotal:") {
            status.totalBytes = kilobytes * 1024;
            haveTotal = true;
        }
    }
    // One figure alone is not enough, because the percentage needs both.
    status.valid = haveAvailable && haveTotal;
    return status;
}

void TfrmAboutBox::fillLabels()
{
    // An empty path means the running program itself; its modification time serves as the release
    // date.
    const QString executable =
        m_executablePath.isEmpty() ? QCoreApplication::applicationFilePath() : m_executablePath;
    const QFileInfo info(executable);
    if (info.exists())
        m_ui->lblVersion->setText(versionText(VersionInfo::currentVersion(), info.lastModified().date()));
    m_ui->lblCopyright->setText(QStringLiteral(KORNSTAT_COPYRIGHT));
    const MemoryStatus memory = readMemoryStatus(m_meminfoPath);
    if (memory.valid)
        m_ui->lblPhysMemory->setText(memoryText(memory));
    // The memory line is one line; a large figure or a wide font would cut
    // it at both ends in a box of the designed width.
    setFixedSize(sizeHint().expandedTo(kDesignedSize));
}

void TfrmAboutBox::showEvent(QShowEvent *event)
{
    // The box is informative only: a figure that cannot be read keeps its
    // label as it was rather than stopping the box.
    try {
        fillLabels();
    } catch (...) {
    }
    // Stands after the try block so that the base class gets its event even when filling the
    // labels failed.
    QDialog::showEvent(event);
}

// Acts on the release of the left button and consumes that event; everything else goes to the base
// class, as a filter must not swallow events it does not handle.
bool TfrmAboutBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_ui->Image1 && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        Image1Click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmAboutBox::Image1Click()
{
    // An exception may not travel through a Qt event handler, so the logo
    // hands its deliberate failure to the crash reporter directly.
    const EZephShowOffException error(
        KornstatText::tr("I miss the person banging his/her head on the keyboard.").toStdString());
    // make_exception_ptr() copies the error, so the report does not depend on the local object,
    // and the type EZephShowOffException is kept.
    CrashReporter::instance().notifyException(std::make_exception_ptr(error),
                                              QStringLiteral("TfrmAboutBox.Image1Click"));
}
