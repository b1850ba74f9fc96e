#pragma once

#include <QDateTime>
#include <QDialog>

#include <memory>

class QTimer;
class TdmKornstatDb;

namespace Ui {
class frmCallKornstat;
}

// The modal wait while the service runs a request: shows the time since the
// wait began and asks the service client for the result lines every fifth
// second. After 120 empty polls it asks whether to keep waiting.
class TfrmCallKornstat : public QDialog
{
    Q_OBJECT
public:
    // The dialog's result when the user gives up waiting.
    static constexpr int AbortResult = 3;
    static constexpr int kTicksPerPoll = 5;
    static constexpr int kPollsBeforeQuestion = 120;

    // dmKornstatInfo is borrowed and must outlive the dialog.
    TfrmCallKornstat(QWidget *AOwner, TdmKornstatDb *dmKornstatInfo);
    ~TfrmCallKornstat() override;

    // Shows the dialog modally; true when the result lines arrived.
    bool Execute();

    // The parts of Execute before the modal loop (tests drive the ticks
    // themselves).
    void Start();

    int pingCounter() const { return m_pingCounter; }
    int pingAttempts() const { return m_pingAttempts; }
    QTimer *Timer1() const { return m_timer; }
    // "Report time:  mm:ss" for the given number of seconds.
    static QString reportTimeText(qint64 seconds);

public Q_SLOTS:
    // One tick of the one-second timer.
    void Timer1Timer();
    void btnCancelClick();
    void done(int result) override;

protected:
    void reject() override;
    void showEvent(QShowEvent *event) override;

private:
    void showElapsed();
    qint64 elapsedSeconds() const;
    bool poll();
    void resume();

    std::unique_ptr<Ui::frmCallKornstat> m_ui;
    QTimer *m_timer = nullptr;
    TdmKornstatDb *m_kornstatInfo;
    QDateTime m_startTime; // UTC
    int m_pingCounter = 0;
    int m_pingAttempts = 0;
    bool m_running = false;
    bool m_busy = false; // a poll or the question is under way
    bool m_pollFailureShown = false;
};
