#include "InstallerDownload.h"
#include "RedirectGuard.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <map>

namespace {

// A loopback HTTP server of a few fixed answers: a path either redirects
// (302 to a Location) or gives a body. Every answer closes its connection.
class RedirectingServer : public QObject
{
public:
    // A location wins over a body: when both are set, only the redirect is sent.
    struct Answer
    {
        QByteArray location; // redirect when not empty
        QByteArray body;
    };

    // With no port given the system picks a free one, so port(), base() and otherHost() are
    // meaningful only after this has succeeded.
    bool listen() { return m_server.listen(QHostAddress::LocalHost); }
    quint16 port() const { return m_server.serverPort(); }
    QByteArray base() const { return "http://127.0.0.1:" + QByteArray::number(port()); }
    // The same server under another host name: another origin.
    QByteArray otherHost() const { return "http://localhost:" + QByteArray::number(port()); }
    // Replaces an earlier answer for the same path, which lets a test change the server's
    // behaviour between two requests.
    void set(const QByteArray &path, Answer answer) { m_answers[path] = std::move(answer); }
    QList<QByteArray> requests() const { return m_requests; }

    RedirectingServer()
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // One signal may stand for several waiting connections, so the loop takes them until
            // none is left.
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                socket->setParent(this);
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

private:
    // May run several times for one request, as the bytes can arrive in pieces. It collects them
    // per socket and answers once the blank line that ends the headers is there; request bodies
    // are not expected.
    void serve(QTcpSocket *socket)
    {
        QByteArray &pending = m_pending[socket];
        pending += socket->readAll();
        if (!pending.contains("\r\n\r\n"))
            return;
        // "GET /same HTTP/1.1" gives "GET" and "/same". The line is copied out before the entry is
        // removed below, because pending refers into that entry and is invalid afterwards.
        const QList<QByteArray> line = pending.left(pending.indexOf("\r\n")).split(' ');
        m_pending.remove(socket);
        const QByteArray method = line.value(0);
        const QByteArray path = line.value(1);
        // Logged before the lookup, so requests for unknown paths show up as well.
        m_requests.append(method + ' ' + path);
        const auto found = m_answers.find(path);
        QByteArray reply;
        if (found == m_answers.end())
            reply = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n";
        else if (!found->second.location.isEmpty())
            reply = "HTTP/1.1 302 Found\r\nLocation: " + found->second.location + "\r\nContent-Length: 0\r\n";
        else
            reply = "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(found->second.body.size()) +
                    "\r\n";
        reply += "Connection: close\r\n\r\n";
        // A HEAD gets the same headers as a GET, including the real Content-Length, but no body.
        if (found != m_answers.end() && found->second.location.isEmpty() && method != "HEAD")
            reply += found->second.body;
        socket->write(reply);
        // Closes only after the written reply has been sent, so nothing is cut off.
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    // Keyed by the path as it stands in the request line, with its leading slash.
    std::map<QByteArray, Answer> m_answers;
    // Request bytes received so far, for sockets whose headers are not yet complete.
    QHash<QTcpSocket *, QByteArray> m_pending;
    QList<QByteArray> m_requests;
};

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestInstallerRedirects : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sameOriginRule_data();
    void sameOriginRule();
    void redirectsStayOnTheServer_data();
    void redirectsStayOnTheServer();
    void installerMustCarryTheOfferedVersion_data();
    void installerMustCarryTheOfferedVersion();
};

// Two addresses share an origin when scheme, host and port agree; the path does not matter. Upper
// case in the host makes no difference, and a missing port equals the scheme's default, so https
// with :443 matches https without a port. A sub-domain is a different host.
void TestInstallerRedirects::sameOriginRule_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("same");
    QTest::newRow("other path") << "https://updates.example.org/b/KsSetup.exe" << true;
    QTest::newRow("host case, default port") << "https://UPDATES.example.org:443/x" << true;
    QTest::newRow("other host") << "https://mirror.example.net/KsSetup.exe" << false;
    QTest::newRow("sub-domain") << "https://a.updates.example.org/KsSetup.exe" << false;
    QTest::newRow("other port") << "https://updates.example.org:8443/KsSetup.exe" << false;
    QTest::newRow("down to http") << "http://updates.example.org/KsSetup.exe" << false;
    QTest::newRow("no host") << "file:///tmp/KsSetup.exe" << false;
}

void TestInstallerRedirects::sameOriginRule()
{
    QFETCH(QString, target);
    QFETCH(bool, same);
    QCOMPARE(RedirectGuard::isSameOrigin(QUrl(QStringLiteral("https://updates.example.org/a/KsSetup.exe")),
                                         QUrl(target)),
             same);
}

void TestInstallerRedirects::redirectsStayOnTheServer_data()
{
    QTest::addColumn<QByteArray>("start");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("errorPart");
    // /same: HEAD, installer and signature each redirect within the server.
    QTest::newRow("same server") << QByteArray("/same") << true << QString();
    // /away: the installer (and its HEAD) redirect to another host.
    QTest::newRow("installer to another host") << QByteArray("/away") << false << "not the same server";
    // /sigaway: the installer is served, its signature redirects away.
    QTest::newRow("signature to another host") << QByteArray("/sigaway") << false << "not the same server";
    // /getaway: the HEAD is answered, the GET redirects away.
    QTest::newRow("only the GET to another host") << QByteArray("/getaway") << false << "not the same server";
}

// Each row starts at another path of the same server, and all answers are set up for every row.
// The file must exist exactly when the download succeeded, and a refusal must give its reason.
void TestInstallerRedirects::redirectsStayOnTheServer()
{
    QFETCH(QByteArray, start);
    QFETCH(bool, ok);
    QFETCH(QString, errorPart);
    RedirectingServer server;
    QVERIFY(server.listen());
    const QByteArray installer = "installer bytes";
    const QByteArray signature = "signature bytes";
    // This Location is relative and the one for the signature is absolute, so both forms are
    // covered for redirects within the server.
    server.set("/same", {"/files/KsSetup.exe", {}});
    server.set("/same.sig", {server.base() + "/files/KsSetup.exe.sig", {}});
    server.set("/files/KsSetup.exe", {{}, installer});
    server.set("/files/KsSetup.exe.sig", {{}, signature});
    server.set("/away", {server.otherHost() + "/files/KsSetup.exe", {}});
    // The installer itself arrives without trouble here, so the row shows that a refused signature
    // also leaves no installer behind.
    server.set("/sigaway", {{}, installer});
    server.set("/sigaway.sig", {server.otherHost() + "/files/KsSetup.exe.sig", {}});
    server.set("/getaway", {{}, installer}); // a HEAD is answered from here
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("KsSetup.exe"));
    QNetworkAccessManager nam;
    InstallerDownload download(nam, 10000);
    QSignalSpy done(&download, &InstallerDownload::finished);
    // /getaway redirects only once the HEAD has been answered.
    if (start == "/getaway")
        connect(&download, &InstallerDownload::lengthKnown, &server, [&server] {
            // Runs in the server's own thread, so the answer is swapped before the server can read
            // the next request.
            server.set("/getaway", {server.otherHost() + "/files/KsSetup.exe", {}});
        });
    download.start(QUrl(QString::fromLatin1(server.base() + start)), file);
    QVERIFY(done.wait(10000));
    // The signal carries the result first and the reason second.
    QCOMPARE(done.first().at(0).toBool(), ok);
    const QString why = done.first().at(1).toString();
    QVERIFY2(why.contains(errorPart), qPrintable(why));
    QCOMPARE(QFile::exists(file), ok);
    if (ok) {
        QCOMPARE(readAll(file), installer);
        // The signature is kept on disk beside the installer, at the path signaturePathFor gives.
        QCOMPARE(readAll(InstallerDownload::signaturePathFor(file)), signature);
    }
    // Nothing was fetched from the other host (it is this same server under
    // another name, so it would show here).
    for (const QByteArray &request : server.requests())
        QVERIFY2(!request.startsWith("GET /files/") || ok, request.constData());
}

// The version is found through a marker between two zero bytes, anywhere in the content.
void TestInstallerRedirects::installerMustCarryTheOfferedVersion_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("offered");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("errorPart");
    // The length is explicit because the text begins with a zero byte and would otherwise be
    // empty: 1 + 17 for the name with its equals sign + 7 for the version + 1 = 26.
    const QByteArray marker("\0KORNSTAT-VERSION=2.0.0.0\0", 26);
    QTest::newRow("offered version") << "MZ" + marker + "rest"
                                     << "2.0.0.0" << true << QString();
    // Parts left out count as zero, so 2.0 equals 2.0.0.0.
    QTest::newRow("same version, short form") << "MZ" + marker << "2.0" << true << QString();
    QTest::newRow("older release") << "MZ" + QByteArray("\0KORNSTAT-VERSION=1.5.0.0\0", 26) << "2.0.0.0"
                                   << false << "is version 1.5.0.0, but the update offered version 2.0.0.0";
    QTest::newRow("no version") << QByteArray("MZ plain") << "2.0.0.0" << false << "carries no version";
    // An empty offer matches no installer, even one that carries a proper marker.
    QTest::newRow("nothing offered") << "MZ" + marker << "" << false << "but the update offered version";
}

void TestInstallerRedirects::installerMustCarryTheOfferedVersion()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, offered);
    QFETCH(bool, ok);
    QFETCH(QString, errorPart);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("KsSetup.exe"));
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(content);
    // Closing writes out buffered bytes, so the check that opens the file by name sees all of
    // them.
    out.close();
    QString why;
    QCOMPARE(InstallerDownload::hasOfferedVersion(file, offered, &why), ok);
    QVERIFY2(why.contains(errorPart), qPrintable(why));
}

// No widgets are used here, so a plain core application with its event loop is enough for the
// network code.
QTEST_GUILESS_MAIN(TestInstallerRedirects)
#include "tst_installerredirects.moc"
