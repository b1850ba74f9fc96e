/*
 * Runs XSLT stylesheets over the packet of a loaded TdmExampleClient and checks both the text
 * returned by TransformXMLData() and the message kept by transformErrorMessage(). The contract
 * under test is that a good stylesheet gives text and clears the message, while a refused one
 * gives no text and leaves a message. One fixture file is made for the whole run, each test gets
 * its own server on it, and loadedClient() supplies a client with two farms. The size limit is
 * tested on XsltTransform::run() directly, since it takes the limits as a parameter.
 */
#include "Clock.h"
#include "DataPacketXml.h"
#include "Messenger.h"
#include "TestFolders.h"
#include "XsltTransform.h"
#include "testsupport_example.h"

#include <QDomDocument>
#include <QFile>
#include <QtTest>

using namespace Example;

// The main dataset's packet through an outside transformation document.
class TestTransformXml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void emptyArgumentGivesThePacket();
    void identityKeepsThePacket();
    void renamesRows();
    void refusedDocuments_data();
    void refusedDocuments();
    void nothingLoadedGivesEmpty();
    void oversizedDocumentRefused();

private:
    std::unique_ptr<TdmExampleClient> loadedClient();

    TestFolders m_dir;
    QString m_file;
    // Path of a file whose text must not turn up in any result; several refused stylesheets try to
    // read it.
    QString m_secret;
    // Shared with the clients made from it, and replaced before each test.
    std::shared_ptr<TdmExampleServer> m_server;
};

namespace {

// Copies each attribute and node as it stands, so the output can be compared with the input.
// Leaving out the declaration is the one intended difference.
const char *const kIdentity =
    R"xsl(<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="xml" omit-xml-declaration="yes"/>
  <xsl:template match="@*|node()"><xsl:copy><xsl:apply-templates select="@*|node()"/></xsl:copy></xsl:template>
</xsl:stylesheet>)xsl";

// Makes one Farm element per ROW, with the braces putting the value of FarmGuid into the id
// attribute and the name becoming the text.
const char *const kRename =
    R"xsl(<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="xml" omit-xml-declaration="yes"/>
  <xsl:template match="/">
    <Farms><xsl:for-each select="//ROWDATA/ROW"><Farm id="{@FarmGuid}"><xsl:value-of select="@Name"/></Farm></xsl:for-each></Farms>
  </xsl:template>
</xsl:stylesheet>)xsl";

// The reference the transformation is measured against, written straight from the dataset without
// any stylesheet.
QString packetOf(const TdmExampleClient &client)
{
    return QString::fromUtf8(DataPacketXml::write(*client.cdsFarms));
}

} // namespace

void TestTransformXml::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_file = m_dir.filePath(QStringLiteral("farms.TLD"));
    QString error;
    QVERIFY2(createFixture(m_file, &error), qPrintable(error));
    // Set here because Qt runs initTestCase() before the data functions, and
    // refusedDocuments_data() builds its stylesheets from this path.
    m_secret = m_dir.filePath(QStringLiteral("secret.xml"));
    // The text reaches the disk when this object is destroyed at the end of the function, before
    // any test reads the file.
    QFile secret(m_secret);
    QVERIFY(secret.open(QIODevice::WriteOnly));
    secret.write("<secret>TOPSECRET</secret>");
}

void TestTransformXml::init()
{
    m_server = std::make_shared<TdmExampleServer>(m_file);
}

std::unique_ptr<TdmExampleClient> TestTransformXml::loadedClient()
{
    auto client = std::make_unique<TdmExampleClient>(m_server->GetLocalRemoteServer(), m_server);
    // QVERIFY leaves the function without a value, so it cannot be used in one that returns a
    // pointer. A failed load is only logged, and the checks of the calling test then show it.
    if (!client->LoadData(QStringLiteral("{A},{B}")))
        qWarning() << client->LoadDataErrMsg();
    return client;
}

void TestTransformXml::emptyArgumentGivesThePacket()
{
    auto client = loadedClient();
    QCOMPARE(client->TransformXMLData(QString()), packetOf(*client));
    // Guards the comparison above, which would also hold if both sides were empty.
    QVERIFY(packetOf(*client).contains(QStringLiteral("North Farm")));
}

void TestTransformXml::identityKeepsThePacket()
{
    auto client = loadedClient();
    const QString out = client->TransformXMLData(QString::fromUtf8(kIdentity));
    QVERIFY2(!out.isEmpty(), qPrintable(client->transformErrorMessage()));
    // The same elements, attributes and text; only the XML declaration goes.
    QString packet = packetOf(*client);
    // QDomDocument keeps the declaration as a node and would print it, so it is cut from the
    // expected side together with the white space after it.
    packet.remove(QRegularExpression(QStringLiteral("^<\\?xml[^>]*\\?>\\s*")));
    QDomDocument expected, actual;
    QVERIFY(expected.setContent(packet));
    QVERIFY(actual.setContent(out));
    // Both texts go through the same parser and printer, so differences in quoting or layout that
    // mean nothing in XML do not count.
    QCOMPARE(actual.toString(), expected.toString());
    QVERIFY(client->transformErrorMessage().isEmpty());
}

void TestTransformXml::renamesRows()
{
    auto client = loadedClient();
    const QString out = client->TransformXMLData(QString::fromUtf8(kRename));
    // Only the ends are trimmed, for a line break the serializer may add; inside, the text must
    // match exactly.
    QCOMPARE(out.trimmed(), QStringLiteral("<Farms><Farm id=\"{A}\">North Farm</Farm>"
                                           "<Farm id=\"{B}\">South Farm</Farm></Farms>"));
}

void TestTransformXml::refusedDocuments_data()
{
    QTest::addColumn<QString>("stylesheet");
    QTest::addColumn<QString>("reason");
    const QString head =
        QStringLiteral("<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">");
    const QString tail = QStringLiteral("</xsl:stylesheet>");
    // The template element is opened and not closed, so parsing fails before any XSLT is looked
    // at.
    QTest::newRow("not well-formed") << head + QStringLiteral("<xsl:template match=\"/\">") + tail
                                     << "not well-formed";
    // Well-formed XML, but its root is no stylesheet, so this is refused one step later than the
    // row above.
    QTest::newRow("not a stylesheet") << QStringLiteral("<a><b/></a>") << "not a valid transformation";
    QTest::newRow("unknown function")
        << head +
               QStringLiteral(
                   "<xsl:template match=\"/\"><xsl:value-of select=\"nosuch(1)\"/></xsl:template>") +
               tail
        << "";
    // A valid stylesheet that stops itself while running: the failure comes from the
    // transformation and not from reading the document.
    QTest::newRow("xsl:message terminate")
        << head +
               QStringLiteral("<xsl:template match=\"/\"><xsl:message terminate=\"yes\">stop</xsl:message>"
                              "</xsl:template>") +
               tail
        << "failed";
    // The file named here exists and holds well-formed XML, so a refusal cannot be put down to a
    // missing or broken file.
    QTest::newRow("document() reads a file")
        << head +
               QStringLiteral("<xsl:template match=\"/\"><xsl:copy-of select=\"document('%1')\"/>"
                              "</xsl:template>")
                   .arg(QUrl::fromLocalFile(m_secret).toString()) +
               tail
        << "";
    QTest::newRow("xsl:include of a file")
        << head + QStringLiteral("<xsl:include href=\"%1\"/>").arg(QUrl::fromLocalFile(m_secret).toString()) +
               tail
        << "";
    // The address is the machine's own loopback, so no outside host is involved whatever the
    // result.
    QTest::newRow("network document()")
        << head +
               QStringLiteral(
                   "<xsl:template match=\"/\"><xsl:copy-of select=\"document('http://127.0.0.1:9/x')\"/>"
                   "</xsl:template>") +
               tail
        << "";
    // An external entity would bring the file's text in while the stylesheet is being parsed,
    // before any template runs.
    QTest::newRow("entity in a DTD") << QStringLiteral("<!DOCTYPE x [<!ENTITY s SYSTEM \"%1\">]>")
                                                .arg(QUrl::fromLocalFile(m_secret).toString()) +
                                            head +
                                            QStringLiteral("<xsl:template match=\"/\">&s;</xsl:template>") +
                                            tail
                                     << "";
    const QString outFile = m_dir.filePath(QStringLiteral("written.xml"));
    // Needs a head of its own, because xsl:document belongs to version 1.1 while the shared head
    // declares 1.0.
    QTest::newRow("writes a document")
        << QStringLiteral(
               "<xsl:stylesheet version=\"1.1\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
               "<xsl:template match=\"/\"><xsl:document href=\"%1\"><x/></xsl:document></xsl:template>")
                   .arg(outFile) +
               tail
        << "";
}

void TestTransformXml::refusedDocuments()
{
    QFETCH(QString, stylesheet);
    QFETCH(QString, reason);
    auto client = loadedClient();
    const QString out = client->TransformXMLData(stylesheet);
    QCOMPARE(out, QString());
    QVERIFY(!client->transformErrorMessage().isEmpty());
    QVERIFY2(client->transformErrorMessage().contains(reason), qPrintable(client->transformErrorMessage()));
    QVERIFY(!out.contains(QStringLiteral("TOPSECRET")));
    // Checked for each row, although only the last one names this file as its target.
    QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("written.xml"))));
    // A good transformation afterwards still runs and clears the message.
    QVERIFY(!client->TransformXMLData(QString::fromUtf8(kRename)).isEmpty());
    QVERIFY(client->transformErrorMessage().isEmpty());
}

void TestTransformXml::nothingLoadedGivesEmpty()
{
    // LoadData() is not called, so there is no packet to transform and even a valid stylesheet
    // gives nothing.
    TdmExampleClient client(m_server->GetLocalRemoteServer(), m_server);
    QCOMPARE(client.TransformXMLData(QString::fromUtf8(kIdentity)), QString());
}

void TestTransformXml::oversizedDocumentRefused()
{
    DataPacketLimits limits;
    // The stylesheet is longer than 64 bytes while the input has only 4, so it is the stylesheet
    // that breaks the limit.
    limits.maxBytes = 64;
    QByteArray result;
    QString error;
    QVERIFY(!XsltTransform::run(QByteArray(kIdentity), QByteArray("<a/>"), &result, &error, limits));
    QVERIFY(result.isEmpty());
    QVERIFY(!error.isEmpty());
    // The same documents within the bounds go through.
    QVERIFY(XsltTransform::run(QByteArray(kIdentity), QByteArray("<a/>"), &result, &error));
    QCOMPARE(result.trimmed(), QByteArray("<a/>"));
}

QTEST_GUILESS_MAIN(TestTransformXml)
#include "tst_transformxml.moc"
