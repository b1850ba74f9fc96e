#include "frmCallKornstat.h"

#include "ui_frmCallKornstat.h"

#include "Clock.h"
#include "Messenger.h"
#include "dmKornstatDb.h"
#include "frmPleaseWait.h"

#include <QApplication>
#include <QDebug>
#include <QScreen>
#include <QTimer>

TfrmCallKornstat::TfrmCallKornstat(QWidget *AOwner, TdmKornstatDb *dmKornstatInfo)
    : QDialog(AOwner), m_ui(std::make_unique<Ui::frmCallKornstat>()), m_kornstatInfo(dmKornstatInfo),
      m_startTime(Clock::current().nowUtc())
{
    m_ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Timer1"));
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &TfrmCallKornstat::Timer1Timer);
    connect(m_ui->btnCancel, &QPushButton::clicked, this, &TfrmCallKornstat::btnCancelClick);
}

TfrmCallKornstat::~TfrmCallKornstat() = default;

void TfrmCallKornstat::Start()
{
    HidePleaseWait(false);
    m_pingCounter = 0;
    m_pingAttempts = 0;
    m_running = true;
    m_timer->start();
}

bool TfrmCallKornstat::Execute()
{
    Start();
    return exec() == QDialog::Accepted;
}

QString TfrmCallKornstat::reportTimeText(qint64 seconds)
{
    // Minutes keep counting past the hour rather than starting again at 00.
    return QStringLiteral("Report time:  %1:%2")
        .arg(seconds / 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

qint64 TfrmCallKornstat::elapsedSeconds() const
{
    return qMax<qint64>(0, m_startTime.msecsTo(Clock::current().nowUtc()) / 1000);
}

void TfrmCallKornstat::showElapsed()
{
    m_ui->lblReportTime->setText(reportTimeText(elapsedSeconds()));
    m_ui->lblReportTime->repaint();
}

bool TfrmCallKornstat::poll()
{
    try {
        const ClientDataSet *lines = m_kornstatInfo ? m_kornstatInfo->GetReportResults() : nullptr;
        return lines && lines->isActive() && !lines->isEmpty();
    } catch (const std::exception &e) {
        // A service that cannot be reached now may answer at the next
        // poll; one box says so, not one every five seconds.
        qWarning() << "Kornstat poll failed:" << e.what();
        if (!m_pollFailureShown) {
            m_pollFailureShown = true;
            Messenger::current().error(tr("Unable to reach Kornstat while waiting for your report.") +
                                       QStringLiteral("\n\n") + QString::fromStdString(e.what()));
        }
        return false;
    }
}

void TfrmCallKornstat::resume()
{
    if (m_running)
        m_timer->start();
}

void TfrmCallKornstat::Timer1Timer()
{
    // A tick already queued when the poll or the question began must not
    // start a second one.
    if (!m_running || m_busy)
        return;
    showElapsed();
    if (++m_pingCounter < kTicksPerPoll)
        return;
    m_pingCounter = 0;
    ++m_pingAttempts;
    // No ticks while the poll's call is out or the question is open: they
    // would start a second poll or pile up questions.
    m_timer->stop();
    m_busy = true;
    const bool linesArrived = poll();
    m_busy = false;
    if (linesArrived) {
        done(QDialog::Accepted);
        return;
    }
    if (!m_running)
        return;
    if (m_pingAttempts > kPollsBeforeQuestion) {
        Messenger::Message question;
        question.icon = Messenger::Icon::Information;
        question.text = tr("Something is taking a very long time.\nDo you want to keep waiting?");
        question.buttons = {Messenger::Button::Yes, Messenger::Button::No};
        question.defaultButton = Messenger::Button::Yes;
        m_busy = true;
        const Messenger::Button answer = Messenger::current().show(question);
        m_busy = false;
        if (answer != Messenger::Button::Yes) {
            done(AbortResult);
            return;
        }
        m_pingAttempts = 0;
    }
    resume();
}

void TfrmCallKornstat::btnCancelClick()
{
    m_timer->stop();
    if (elapsedSeconds() / 60 >= 2) {
        Messenger::current().information(
            tr("Please do not immediately run this particular report again.\n\nAll reports continue to run "
               "and will "
               "eventually finish. Immediately re-running this report will only slow down the server."));
    }
    done(QDialog::Rejected);
}

void TfrmCallKornstat::reject()
{
    // Escape and the window's close button mean Cancel.
    btnCancelClick();
}

void TfrmCallKornstat::done(int result)
{
    m_running = false;
    m_timer->stop();
    QDialog::done(result);
}

void TfrmCallKornstat::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (parentWidget())
        return;
    // Centred on the main window the wait belongs to.
    if (const QWidget *main = QApplication::activeWindow(); main && main != this)
        move(main->frameGeometry().center() - rect().center());
}
