/*
 * Runs the updater's main window against a local update service, or against a scripted SOAP
 * transport, and checks what the user sees and what was sent. Each window test prepares an
 * UpdaterFixture first, with its settings, files and faults, and only then builds a Run and shows
 * the window, because startup acts on what it finds. The tests then wait for the end of a check,
 * or for the information memo to fill where no check is due at start. Page, tabs and buttons are
 * read from the window, messages from the recording messenger, and requests from the service or
 * the transport.
 */
#include "testsupport_updater.h"
#include "testsupport_updaterrun.h"

#include "FakeSoapTransport.h"
#include "Messenger.h"
#include "SoapCodec.h"
#include "frmUpdateMain.h"
#include "myKornstatProgramVars.h"

#include <QComboBox>
#include <QFile>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

// Whole message texts are compared, so this must match the window's wording to the character,
// including the two spaces between the sentences.
const QString kConnectionProblem = QStringLiteral("There was a problem connecting to the update server.  "
                                                  "Please check your internet connection and try again.");
const QString kUnableToVerify =
    QStringLiteral("Unable to verify status of this sofware. Please contact Zeph.");

// The program's own name comes first in an argument list, so a list with this single entry means
// that the user gave no arguments.
QStringList noArguments()
{
    return {QStringLiteral("KsSoftwareUpdt")};
}

// The updater window with the information memo read line by line.
struct Run : UpdaterRun
{
    using UpdaterRun::UpdaterRun;

    // Splitting keeps empty parts, so a stray line break at the end of the memo would show up as
    // an extra entry and fail the comparison.
    QStringList memoLines() const
    {
        return child<QPlainTextEdit>("memoInfo")->toPlainText().split(QLatin1Char('\n'));
    }
};

// Picks out the checks by HTTP method, because the description and release notes are fetched from
// the same service and would otherwise be counted too.
QList<UpdateService::RecordedRequest> soapRequests(UpdaterFixture &f)
{
    QList<UpdateService::RecordedRequest> soap;
    for (const auto &r : f.service().requests()) {
        if (r.method == QLatin1String("POST"))
            soap << r;
    }
    return soap;
}

} // namespace

// Qt Test runs each private slot as a test. A slot whose name ends in _data supplies the rows for
// the test of the same name, so the two must be renamed together.
class TestUpdateCheck : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void startupChecksAtOnceOnlyWithoutArgumentsOrOverride_data();
    void startupChecksAtOnceOnlyWithoutArgumentsOrOverride();
    void programNotFoundEndsTheProgram_data();
    void programNotFoundEndsTheProgram();
    void informationMemo_data();
    void informationMemo();
    void requestCarriesTheInstallationAndThePreviousAnswer();
    void checkOutcomes_data();
    void checkOutcomes();
    void serviceDownShowsTheConnectionError();
    void badAnswersAreConnectionErrors_data();
    void badAnswersAreConnectionErrors();
    void testSiteChoiceAndOverrideFile();
    void failedSmallDownloadsLeaveNoFile_data();
    void failedSmallDownloadsLeaveNoFile();
};

void TestUpdateCheck::initTestCase()
{
    // The information memo holds a written-out date such as "March 5, 2026". The C locale keeps
    // month names English whatever the machine is set to.
    QLocale::setDefault(QLocale::c());
}

// The requests column is the number of checks expected at startup, before any button is pressed.
// Either an extra argument or the override file is enough to hold the first check back.
void TestUpdateCheck::startupChecksAtOnceOnlyWithoutArgumentsOrOverride_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("overrideFile");
    QTest::addColumn<int>("requests");
    QTest::newRow("no arguments") << noArguments() << false << 1;
    QTest::newRow("an argument") << QStringList{"KsSoftwareUpdt", "/quiet"} << false << 0;
    QTest::newRow("override file") << noArguments() << true << 0;
}

void TestUpdateCheck::startupChecksAtOnceOnlyWithoutArgumentsOrOverride()
{
    QFETCH(QStringList, args);
    QFETCH(bool, overrideFile);
    QFETCH(int, requests);
    UpdaterFixture f;
    QVERIFY(f.isValid());
    // The override file names the same service, so the check made later by the button still
    // reaches it and is counted. It has to exist before the window starts, since its presence is
    // what holds the startup check back.
    if (overrideFile)
        f.writeFile(f.programFolder() + QStringLiteral("KsSoftwareUpdt.ini"),
                    "[Main]\r\nURL=" + f.service().soapUrl().toUtf8() + "\r\n");
    Run run(f, args);
    run.window.show();
    if (requests > 0) {
        QVERIFY(run.checked.wait(10000));
        QCOMPARE(run.page(), QStringLiteral("tabUpdateSoftware"));
    } else {
        // There is no finished check to wait for here. The filled memo shows that startup has run,
        // so finding no check under way afterwards means that none was started.
        QTRY_VERIFY(!run.child<QPlainTextEdit>("memoInfo")->toPlainText().isEmpty());
        QVERIFY(!run.window.isCheckRunning());
        QCOMPARE(run.page(), QStringLiteral("tabCheckUpdate"));
        QCOMPARE(run.window.visibleTabs(), QStringList());
        // Pressing the button runs the check.
        run.child<QPushButton>("btnCheckForUpdates")->click();
        QVERIFY(run.checked.wait(10000));
    }
    // One request in every row: the automatic check in the first, the button's check in the other
    // two. A second one would mean that startup and button both ran a check.
    QCOMPARE(soapRequests(f).size(), 1);
    QVERIFY(run.messenger.messages().isEmpty());
}

// The program counts as not found in two ways: the settings give no location, or they give one but
// the program file is gone.
void TestUpdateCheck::programNotFoundEndsTheProgram_data()
{
    QTest::addColumn<bool>("locationKnown");
    QTest::newRow("no ProgramLocation") << false;
    QTest::newRow("program missing") << true;
}

void TestUpdateCheck::programNotFoundEndsTheProgram()
{
    QFETCH(bool, locationKnown);
    UpdaterFixture f;
    QVERIFY(f.isValid());
    // Each row breaks one thing only. The first branch leaves the stored location and removes the
    // file; the second leaves the file and empties the setting.
    if (locationKnown)
        QFile::remove(f.programFolder() + QStringLiteral("myKornstat"));
    else
        f.writeSetting(QStringLiteral("Main"), QStringLiteral("ProgramLocation"), QString());
    Run run(f);
    run.window.show();
    // The window going away is the sign that the updater has given up. The message and request
    // counts are read after that, when startup is over.
    QTRY_VERIFY(!run.window.isVisible());
    QCOMPARE(run.messenger.messages().size(), 1);
    QCOMPARE(run.messenger.messages().first().icon, Messenger::Icon::Warning);
    QCOMPARE(
        run.messenger.texts().first(),
        QStringLiteral("Cannot find myKornstat to update. Please download and install myKornstat from Zeph "
                       "website https://www.example.com/update"));
    // With nothing to update, the service must not be contacted at all, not even for the
    // description file.
    QCOMPARE(f.service().requests().size(), 0);
}

void TestUpdateCheck::informationMemo_data()
{
    QTest::addColumn<bool>("network");
    QTest::newRow("local installation") << false;
    QTest::newRow("network installation") << true;
}

void TestUpdateCheck::informationMemo()
{
    QFETCH(bool, network);
    UpdaterFixture f;
    QVERIFY(f.isValid());
    // The presence of this file in the updater's folder is what marks a network installation here;
    // the section it holds has no keys.
    if (network)
        f.writeFile(f.updaterFolder() + QStringLiteral("NETWORK.SET"), "[Main]\r\n");
    QFile exe(f.programFolder() + QStringLiteral("myKornstat"));
    QVERIFY(exe.open(QIODevice::ReadWrite));
    // Qt can set a file time only while the file is open, hence the open and close around it. Noon
    // keeps the shown day well away from a change of date.
    QVERIFY(exe.setFileTime(QDateTime(QDate(2026, 3, 5), QTime(12, 0)), QFileDevice::FileModificationTime));
    exe.close();
    // The additional argument holds back the startup check, so the memo is compared without any
    // traffic to the service.
    Run run(f, {QStringLiteral("KsSoftwareUpdt"), QStringLiteral("x")});
    run.window.show();
    QTRY_VERIFY(!run.child<QPlainTextEdit>("memoInfo")->toPlainText().isEmpty());
    // The separating lines hold one space each and are not empty. The network line is added at the
    // end only, so a local installation ends with such a blank line.
    QStringList expected{QStringLiteral("Release 1.0.0.0, March 5, 2026"), QStringLiteral(" "),
                         QStringLiteral("Program Location:  ") + f.programFolder(), QStringLiteral(" ")};
    if (network)
        expected << QStringLiteral("Network Installation");
    QCOMPARE(run.memoLines(), expected);
}

// Runs two checks in one window, because the answer to the first has to travel back to the service
// in the second.
void TestUpdateCheck::requestCarriesTheInstallationAndThePreviousAnswer()
{
    UpdaterFixture f;
    QVERIFY(f.isValid());
    Run run(f);
    run.window.show();
    QVERIFY(run.checked.wait(10000));
    run.window.CheckForUpdate();
    QVERIFY(run.checked.wait(10000));
    const auto soap = soapRequests(f);
    QCOMPARE(soap.size(), 2);
    QCOMPARE(soap.first().path, QStringLiteral("/OrrinServer.dll/soap/ISOAPdmMain"));
    // The double quotes belong to the header's value, so they are part of the comparison.
    QCOMPARE(soap.first().soapAction, QByteArray("\"urn:sdmMain-ISOAPdmMain#EchoMessage\""));
    // Only the start is compared, which leaves room for a charset after the media type.
    QVERIFY(soap.first().contentType.startsWith("text/xml"));
    const Soap::ParseResult first = Soap::parse(soap.at(0).body);
    QVERIFY(first.ok);
    QCOMPARE(first.message.operation, QStringLiteral("GetSoftwareUpdateInfo"));
    QCOMPARE(first.message.namespaceUri, QStringLiteral("urn:sdmMain-ISOAPdmMain"));
    // Joining names and values into one list checks the order of the parameters as well as their
    // content. A first check has learnt nothing yet, so it sends status 0 and an empty address.
    QStringList names;
    for (const auto &v : first.message.values)
        names << v.name + QLatin1Char('=') + v.text;
    QCOMPARE(names, QStringList({"SoftwareName=myKornstat", "SerialNumber=KS-1234", "FileVersion=1.0.0.0",
                                 "UpdateStatus=0", "UpdateIniURL="}));
    // The second check sends what the first one learnt.
    const Soap::ParseResult second = Soap::parse(soap.at(1).body);
    QCOMPARE(second.message.value("UpdateStatus")->text, QStringLiteral("1"));
    QCOMPARE(second.message.value("UpdateIniURL")->text, f.service().fileUrl("ZephSoftwareUpdateInfo.ini"));
}

void TestUpdateCheck::checkOutcomes_data()
{
    QTest::addColumn<QString>("installed");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QStringList>("tabs");
    QTest::addColumn<QString>("message");
    QTest::newRow("newer release") << "1.0.0.0"
                                   << "tabUpdateSoftware" << QStringList{"Update available", "Release Notes"}
                                   << QString();
    QTest::newRow("same release") << "2.0.0.0"
                                  << "tabNoUpdate" << QStringList{"Up to date"} << QString();
    QTest::newRow("older release") << "2.5.0.0"
                                   << "tabNoUpdate" << QStringList{"Up to date"} << QString();
    QTest::newRow("status -1") << ""
                               << "tabCheckUpdate" << QStringList() << kUnableToVerify;
}

void TestUpdateCheck::checkOutcomes()
{
    QFETCH(QString, installed);
    QFETCH(QString, page);
    QFETCH(QStringList, tabs);
    QFETCH(QString, message);
    UpdaterFixture f;
    QVERIFY(f.isValid());
    // Set before the window is built, because the startup check already sends the installed
    // version.
    f.setInstalledVersion(installed);
    Run run(f);
    run.window.show();
    QVERIFY(run.checked.wait(10000));
    QCOMPARE(run.page(), page);
    QCOMPARE(run.window.visibleTabs(), tabs);
    // An empty message column means that no message may appear, so it has to become an empty list.
    // A list holding one empty text would not be equal to it.
    QCOMPARE(run.messenger.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    QVERIFY(run.child<QPushButton>("btnCheckForUpdates")->isEnabled());
    // Only this page comes with a description and release notes, so the rows without an update
    // have nothing further to compare.
    if (page == QLatin1String("tabUpdateSoftware")) {
        QCOMPARE(run.child<QPlainTextEdit>("memoReadSoftwareUpdates1")->toPlainText(),
                 QStringLiteral("What is new in 2.0\n- faster\n"));
        QCOMPARE(run.window.description().localInstallUrl, f.service().fileUrl("KsSetup.exe"));
        QCOMPARE(run.window.description().networkInstallUrl, f.service().fileUrl("KsSetupNetwork.exe"));
        QCOMPARE(run.window.description().latestVersion, QStringLiteral("2.0.0.0"));
        QCOMPARE(run.window.description().localInstallSize, 1);
        QVERIFY(QFile::exists(f.downloadFolder() + QStringLiteral("ZephSoftwareUpdateInfo.ini")));
        QVERIFY(QFile::exists(f.downloadFolder() + QStringLiteral("ZephSoftwareReleaseReadme.txt")));
    }
}

void TestUpdateCheck::serviceDownShowsTheConnectionError()
{
    UpdaterFixture f;
    QVERIFY(f.isValid());
    f.service().stop(); // nothing listens on the port any more
    Run run(f);
    run.window.show();
    QVERIFY(run.checked.wait(10000));
    // Comparing the whole list also proves that one failed check gives one message, not one for
    // each step that could not go on.
    QCOMPARE(run.messenger.texts(), QStringList{kConnectionProblem});
    QCOMPARE(run.messenger.messages().first().icon, Messenger::Icon::Error);
    // After a failure the window is back where it began, with no tabs and the button enabled, so
    // the user can try again.
    QCOMPARE(run.page(), QStringLiteral("tabCheckUpdate"));
    QCOMPARE(run.window.visibleTabs(), QStringList());
    QVERIFY(run.child<QPushButton>("btnCheckForUpdates")->isEnabled());
}

void TestUpdateCheck::badAnswersAreConnectionErrors_data()
{
    QTest::addColumn<SoapHttpResult>("answer");
    QTest::addColumn<QString>("message");
    using Soap::Parameter;
    // Wraps the given values in a well-formed reply, so the rows built with it differ from a good
    // answer in their content alone.
    auto response = [](QList<Parameter> p) {
        return FakeSoapTransport::ok(Soap::buildResponse(QStringLiteral("GetSoftwareUpdateInfo"), p));
    };
    QTest::newRow("fault")
        << FakeSoapTransport::ok(
               Soap::buildFault({QStringLiteral("SOAP-ENV:Server"), QStringLiteral("down"), {}, {}}), 500)
        << kConnectionProblem;
    QTest::newRow("http 500") << FakeSoapTransport::ok("<html>oops</html>", 500) << kConnectionProblem;
    QTest::newRow("not xml") << FakeSoapTransport::ok("hello") << kConnectionProblem;
    // Status 1 on its own would announce an update, but without the "return" value the call itself
    // counts as failed.
    QTest::newRow("no result") << response({Parameter::integer(QStringLiteral("UpdateStatus"), 1)})
                               << kConnectionProblem;
    // Here the call did get through and the service said no. That outweighs status 1 and gives the
    // other message, not the connection one.
    QTest::newRow("result false, status 1")
        << response({Parameter::integer(QStringLiteral("UpdateStatus"), 1),
                     Parameter::boolean(QStringLiteral("return"), false)})
        << kUnableToVerify;
}

void TestUpdateCheck::badAnswersAreConnectionErrors()
{
    QFETCH(SoapHttpResult, answer);
    QFETCH(QString, message);
    UpdaterFixture f;
    QVERIFY(f.isValid());
    // The reply is captured by copy and given to every request. The transport is declared before
    // the Run, which holds a pointer to it, and so is destroyed after it.
    FakeSoapTransport transport([answer](const FakeSoapTransport::Request &) { return answer; });
    Run run(f, noArguments(), &transport);
    run.window.show();
    QVERIFY(run.checked.wait(10000));
    QCOMPARE(transport.requests().size(), 1);
    QCOMPARE(run.messenger.texts(), QStringList{message});
    QCOMPARE(run.page(), QStringLiteral("tabCheckUpdate"));
    QCOMPARE(run.window.visibleTabs(), QStringList());
    QVERIFY(run.child<QPushButton>("btnCheckForUpdates")->isEnabled());
}

// Four runs share one transport, and their addresses are compared by position at the end, so the
// order of the blocks matters. Choice shown without a file gives the test address; choice shown
// with the file gives the chosen section; the file alone gives [Main]; neither gives production.
void TestUpdateCheck::testSiteChoiceAndOverrideFile()
{
    UpdaterFixture f;
    QVERIFY(f.isValid());
    f.writeSetting(QStringLiteral("Main"), QStringLiteral("CheckTestSiteForUpdates"), QStringLiteral("1"));
    FakeSoapTransport transport; // refuses every call: only the address counts here
    // Each endpoint gets a path of its own, so the recorded address alone tells which rule was
    // applied.
    UpdaterSettings settings = f.settings();
    settings.productionEndpoint = QUrl(QStringLiteral("http://127.0.0.1:9/production"));
    settings.testEndpoint = QUrl(QStringLiteral("http://127.0.0.1:9/testsite"));
    {
        // Without the override file the test site is used when the choice is shown.
        Run run(f, noArguments(), &transport, settings);
        run.window.show();
        QVERIFY(run.checked.wait(10000));
        const auto *choice = run.child<QComboBox>("cmbSoapConnectet");
        QVERIFY(choice->isVisible());
        QCOMPARE(choice->count(), 2);
        QCOMPARE(choice->currentText(), QStringLiteral("Test"));
        QVERIFY(!choice->isEnabled()); // the first connection fixes the choice
    }
    // The override file names each section's address.
    f.writeFile(f.programFolder() + QStringLiteral("KsSoftwareUpdt.ini"),
                "[Test]\r\nURL=http://127.0.0.1:9/test\r\n[Main]\r\nURL=http://127.0.0.1:9/main\r\n");
    {
        // The file holds back the startup check, so the choice is still open when the index is
        // changed, and the explicit call makes this run's only request.
        Run run(f, noArguments(), &transport, settings);
        run.window.show();
        QTRY_VERIFY(!run.child<QPlainTextEdit>("memoInfo")->toPlainText().isEmpty());
        // Entry 1 leads to the [Main] section, as the second recorded address confirms.
        run.child<QComboBox>("cmbSoapConnectet")->setCurrentIndex(1);
        run.window.CheckForUpdate();
        QVERIFY(run.checked.wait(10000));
    }
    f.writeSetting(QStringLiteral("Main"), QStringLiteral("CheckTestSiteForUpdates"), QStringLiteral("0"));
    {
        Run run(f, noArguments(), &transport, settings);
        run.window.show();
        QTRY_VERIFY(!run.child<QPlainTextEdit>("memoInfo")->toPlainText().isEmpty());
        QVERIFY(!run.child<QComboBox>("cmbSoapConnectet")->isVisible());
        run.window.CheckForUpdate();
        QVERIFY(run.checked.wait(10000));
    }
    // Without the choice and without the file: production, at start.
    QFile::remove(f.programFolder() + QStringLiteral("KsSoftwareUpdt.ini"));
    {
        Run run(f, noArguments(), &transport, settings);
        run.window.show();
        QVERIFY(run.checked.wait(10000));
    }
    // Four requests for four runs: a startup check in either run with the override file would make
    // it more and shift the positions below.
    QCOMPARE(transport.requests().size(), 4);
    QCOMPARE(transport.requests().at(0).url, settings.testEndpoint);
    QCOMPARE(transport.requests().at(1).url, QUrl(QStringLiteral("http://127.0.0.1:9/main")));
    QCOMPARE(transport.requests().at(2).url, QUrl(QStringLiteral("http://127.0.0.1:9/main")));
    QCOMPARE(transport.requests().at(3).url, settings.productionEndpoint);
}

// The first three rows lose a file and the last one does not: a chunked reply states no length but
// is complete, so it must be kept and read.
void TestUpdateCheck::failedSmallDownloadsLeaveNoFile_data()
{
    QTest::addColumn<QString>("failingFile");
    QTest::addColumn<QString>("fault");
    QTest::newRow("description 404") << "ZephSoftwareUpdateInfo.ini"
                                     << "404";
    QTest::newRow("description dropped") << "ZephSoftwareUpdateInfo.ini"
                                         << "drop";
    QTest::newRow("readme 404") << "ZephSoftwareReleaseReadme.txt"
                                << "404";
    QTest::newRow("readme chunked") << "ZephSoftwareReleaseReadme.txt"
                                    << "chunked";
}

void TestUpdateCheck::failedSmallDownloadsLeaveNoFile()
{
    QFETCH(QString, failingFile);
    QFETCH(QString, fault);
    UpdaterFixture f;
    QVERIFY(f.isValid());
    UpdateService::Fault mode;
    // Fills mode from the row's word. An unknown word ends the test here, before mode is read.
    QVERIFY(UpdateService::parseFault(fault, &mode));
    // The fault is tied to one file name, so the SOAP call and the other small file still succeed.
    f.service().setFault(mode, failingFile);
    // A stale copy from an earlier run must not be read.
    f.writeFile(f.downloadFolder() + failingFile, "[LocalInstall]\r\nInstall=http://stale/\r\nstale notes");
    Run run(f);
    run.window.show();
    QVERIFY(run.checked.wait(10000));
    // The service's answer decides the page, so a lost description or readme does not take the
    // offered update away.
    QCOMPARE(run.page(), QStringLiteral("tabUpdateSoftware"));
    const bool chunked = fault == QLatin1String("chunked");
    // A copy already lay in the folder, so for the failing rows this proves that the old file was
    // removed as well.
    QCOMPARE(QFile::exists(f.downloadFolder() + failingFile), chunked);
    if (chunked) {
        QVERIFY(run.messenger.texts().isEmpty());
        QVERIFY(!run.child<QPlainTextEdit>("memoReadSoftwareUpdates1")->toPlainText().isEmpty());
        QCOMPARE(run.window.description().localInstallUrl, f.service().fileUrl("KsSetup.exe"));
        return;
    }
    if (failingFile.endsWith(QLatin1String(".ini"))) {
        // No description: no addresses, and then no release notes either.
        QCOMPARE(run.window.description().localInstallUrl, QString());
        // Losing the description costs two messages where losing only the readme costs one,
        // because the notes are lost along with it.
        QCOMPARE(run.messenger.messages().size(), 2);
    } else {
        QCOMPARE(run.messenger.messages().size(), 1);
        QCOMPARE(run.window.description().localInstallUrl, f.service().fileUrl("KsSetup.exe"));
        // Must be empty, not filled with the stale notes written above. The install address is
        // unaffected, since the description did arrive.
        QCOMPARE(run.child<QPlainTextEdit>("memoReadSoftwareUpdates1")->toPlainText(), QString());
    }
    QCOMPARE(run.messenger.messages().first().icon, Messenger::Icon::None);
    // A dropped connection has no HTTP status to quote, so the number is looked for in the 404
    // rows only.
    if (fault == QLatin1String("404"))
        QVERIFY2(run.messenger.texts().first().contains(QLatin1String("404")),
                 qPrintable(run.messenger.texts().first()));
}

// Supplies main() and the application object that widgets need. The .moc include follows because
// the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestUpdateCheck)
#include "tst_updatecheck.moc"
