/*
 * Tests the desktop side of crash reporting: posting a report over HTTP, clearing the override
 * cursor before an error box, and launching programs. Uploads go to a small server on the loopback
 * address that keeps the request, so a test can check both the returned verdict and the bytes
 * sent. The tests share the CrashReporter singleton and the application's stack of override
 * cursors, so cleanup puts both back after each test.
 */
#include "CrashReportDesktop.h"
#include "CrashReporter.h"
#include "DesktopProcessLauncher.h"
#include "Messenger.h"

#include <QCursor>
#include <QDir>
#include <QGuiApplication>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// One HTTP exchange on 127.0.0.1: keeps the request and answers with status.
class OneShotHttpServer : public QObject
{
public:
    explicit OneShotHttpServer(int status) : m_status(status)
    {
        // No port is given, so the system picks a free one; url() can name it because listening
        // starts here, in the constructor.
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            QTcpSocket *socket = m_server.nextPendingConnection();
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onData(socket); });
        });
    }

    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/upload").arg(m_server.serverPort())); }
    const QByteArray &request() const { return m_request; }

private:
    void onData(QTcpSocket *socket)
    {
        // A request may arrive in several pieces, so they are gathered until the headers and the
        // announced body are complete.
        m_request += socket->readAll();
        const qsizetype headerEnd = m_request.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        const QByteArray lengthKey("content-length:");
        const QByteArray lower = m_request.left(headerEnd).toLower();
        const qsizetype at = lower.indexOf(lengthKey);
        // The lower-cased copy makes the header name match in any case. A missing header counts as
        // length 0, so the answer goes out right after the headers.
        const int length =
            at < 0 ? 0 : lower.mid(at + lengthKey.size()).split('\r').first().trimmed().toInt();
        // The 4 is the blank line's "\r\n\r\n"; with the 27-byte report below, the answer waits
        // for headerEnd + 31 bytes.
        if (m_request.size() < headerEnd + 4 + length)
            return;
        socket->write(QByteArray("HTTP/1.1 ") + QByteArray::number(m_status) +
                      " X\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QByteArray m_request;
    int m_status;
};

} // namespace

// The GUI programs' additions to the host stand-ins: the crash report's
// upload and cursor, and the desktop launcher.
class TestCrashReportDesktop : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { CrashReporter::instance().reset(); }
    void cleanup()
    {
        CrashReporter::instance().reset();
        // Override cursors stack and each restore pops one, so a test that stopped half way may
        // leave several.
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
    }

    void postReportAnswersTheServersVerdict_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("sent");
        QTest::newRow("200") << 200 << true;
        QTest::newRow("204") << 204 << true;
        QTest::newRow("500") << 500 << false;
        QTest::newRow("404") << 404 << false;
    }

    void postReportAnswersTheServersVerdict()
    {
        QFETCH(int, status);
        QFETCH(bool, sent);
        // The server lives in this thread, so it can answer only if events are processed while
        // postReport waits.
        OneShotHttpServer server(status);
        const QByteArray report("Error report\nMessage: boom\n");
        QCOMPARE(CrashReportDesktop::postReport(server.url(), report), sent);
        QVERIFY(server.request().startsWith("POST /upload "));
        QVERIFY(server.request().toLower().contains("content-type: text/plain; charset=utf-8"));
        QVERIFY(server.request().endsWith(report));
    }

    void postReportWithoutServerFails()
    {
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const quint16 port = closed.serverPort();
        // Listening and closing again yields a port number that was just free, so the connection
        // should be refused.
        closed.close();
        QVERIFY(!CrashReportDesktop::postReport(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(port)), "x"));
    }

    void installedReporterRestoresTheCursorBeforeItsBox()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        RecordingMessenger messenger;
        MessengerScope scope(messenger);
        CrashReporter &reporter = CrashReporter::instance();
        reporter.setActive(true);
        reporter.setOutputPath(dir.path());
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        // Two cursors are stacked so that restoring just one would still fail the check after the
        // exception.
        QGuiApplication::setOverrideCursor(Qt::BusyCursor);

        // Before install() the error box leaves the cursor alone, which shows that the later
        // change comes from the installed parts.
        reporter.showErrorBox(QStringLiteral("without the desktop parts"));
        QVERIFY(QGuiApplication::overrideCursor());

        CrashReportDesktop::install(reporter);
        QVERIFY(!reporter.notifyException(QStringLiteral("boom")).isEmpty());
        QVERIFY(!QGuiApplication::overrideCursor());
        // One message from showErrorBox and one from notifyException.
        QCOMPARE(messenger.messages().size(), 2);
    }

    void desktopLauncherStartsProgramsAndRefusesNoDocument()
    {
        DesktopProcessLauncher launcher;
        QVERIFY(launcher.startDetached(QStringLiteral("/bin/true"), {}, QDir::tempPath()));
        QVERIFY(!launcher.startDetached(QStringLiteral("/nonexistent/KsSoftwareUpdt"), {}, QDir::tempPath()));
        QVERIFY(!launcher.openDocument(QString()));
    }
};

QTEST_MAIN(TestCrashReportDesktop)
#include "tst_crashreportdesktop.moc"
