#pragma once

#include <QDialog>

#include <memory>
#include <stdexcept>

namespace Ui {
class frmAboutBox;
}

// Raised on purpose (a click on the logo) to check that crash reports work.
class EZephShowOffException : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The about box: release and file date of the program, the legal notice and
// the memory figures of the machine.
class TfrmAboutBox : public QDialog
{
    Q_OBJECT

public:
    struct MemoryStatus
    {
        quint64 availableBytes = 0;
        quint64 totalBytes = 0;
        bool valid = false;
        // Share of memory in use, 0 to 100.
        int percentInUse() const;
    };

    explicit TfrmAboutBox(QWidget *parent = nullptr);
    ~TfrmAboutBox() override;

    // "Release <version>, <file date>".
    static QString versionText(const QString &version, const QDate &fileDate);
    // "<n> MB physical memory available,  <p> % memory in use"; a "MB" here
    // is 1,024,000 bytes, as the program has always shown it.
    static QString memoryText(const MemoryStatus &status);
    // MemAvailable and MemTotal of a /proc/meminfo style file.
    static MemoryStatus readMemoryStatus(const QString &meminfoPath = QStringLiteral("/proc/meminfo"));

    // Where the figures come from (tests point these at their own files).
    void setSources(const QString &meminfoPath, const QString &executablePath);

public Q_SLOTS:
    void Image1Click();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fillLabels();

    std::unique_ptr<Ui::frmAboutBox> m_ui;
    QString m_meminfoPath = QStringLiteral("/proc/meminfo");
    QString m_executablePath;
};
