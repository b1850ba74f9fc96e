// Document templates: loads with the format upgrades, section numbering,
// saves with the version stamp, copies, defaults.
#include "ClientDataSet.h"
#include "DmSetFileClient.h"
#include "RiskReportVarsHelperClass.h"
#include "RtfDocumentView.h"
#include "RtfTree.h"
#include "SetupDbBuilder.h"
#include "TestFolders.h"
#include "dmDocTemplateClient.h"
#include "dmTlSetFileServer.h"
#include "testsupport_dataenv.h"

#include <QPointer>
#include <QtTest>

using DataTestSupport::execOn;
using DataTestSupport::readValue;

namespace {

// Builds a braced GUID whose first group is n as eight zero-padded hex digits, so key(0xD0) gives
// {000000D0-0000-4000-8000-000000000000}. Upper case matters because sectionsRenumbered compares a
// GUID read back from the dataset as plain text.
QString key(int n)
{
    return QStringLiteral("{%1-0000-4000-8000-000000000000}").arg(n, 8, 16, QLatin1Char('0')).toUpper();
}

// The last digit of the first three keys is the Version the row is stored with in init. Gaps is a
// fourth template, also at version 2, that has sections but no texts.
const QString V0 = key(0xD0);
const QString V1 = key(0xD1);
const QString V2 = key(0xD2);
const QString Gaps = key(0xD3);

// The same field in its three stored forms. Here both the instruction and the result group carry
// the \* mark; the merge form adds the MERGEFIELD word and a wpfldparam group; format 2 drops both
// again and keeps the result without \*. The tests look for these strings verbatim, so a change in
// spacing or group order counts as a difference.
const QString kPlainField = QStringLiteral("{\\field{\\*\\fldinst{NetWorth}}{\\*\\fldrslt{NetWorth}}}");
const QString kMergeField = QStringLiteral(
    "{\\field{\\*\\fldinst{MERGEFIELD NetWorth}}{\\*\\wpfldparam{NetWorth}}{\\fldrslt{NetWorth}}}");
const QString kFormat2Field = QStringLiteral("{\\field{\\*\\fldinst{NetWorth}}{\\fldrslt{NetWorth}}}");

// %2 occurs twice, so the version number also ends up in the description: version 1 gives
// 'Template 1'. UserDateModified is left out of the insert, which lets saveStampsVersionNeverLower
// see that a save filled it.
QString templateRow(const QString &guid, int version)
{
    return QStringLiteral(
               "insert into DocTemplateMain (DocTemplateMain_GUID, Description, Version, LeftMargin, "
               "RightMargin, TopMargin, BottomMargin, PageOrientation, Active, IsUserDefined) "
               "values ('%1', 'Template %2', %2, 1.5, 1.25, 1, 1, 1, 1, 1)")
        .arg(guid)
        .arg(version);
}

// The order goes into both DisplayOrder and Description. The description therefore still tells
// which section a row was after loading has renumbered DisplayOrder: the one stored as 6 stays
// 'Section 6' when its order becomes 5.
QString sectionRow(const QString &templ, int n, int order)
{
    return QStringLiteral("insert into DocSections (DocSections_Guid, DocTemplateMain_GUID, DisplayOrder, "
                          "SectionCode, Description) values ('%1', '%2', %3, 1, 'Section %3')")
        .arg(key(n), templ)
        .arg(order);
}

QString textRow(int n, int section, const QString &rtf)
{
    // Single quotes are doubled because the RTF is pasted into an SQL literal. The three strings
    // are then passed to one arg() call, which substitutes them in a single pass, so a percent
    // sign inside the RTF is not taken for a placeholder.
    QString quoted = rtf;
    quoted.replace(QLatin1Char('\''), QLatin1String("''"));
    return QStringLiteral(
               "insert into DocTextSection (DocTextSection_Guid, DocSections_Guid, RTFText, ViewMode, "
               "ZoomMode, ZoomPercent) values ('%1', '%2', '%3', 1, 2, 100)")
        .arg(key(n), key(section), quoted);
}

// Reduces RTF to its paragraph texts so that tests can compare structure without caring about the
// control words. Tabs are dropped, so the cells of a table row run together: cells a and b read as
// "ab".
QStringList paragraphs(const QString &rtf)
{
    const RichText::RtfParseResult r = RichText::parseRtf(rtf.toLatin1());
    QStringList out;
    // A marker entry instead of an empty list makes a parse failure show up in the comparison
    // output, and keeps it distinct from a document without paragraphs.
    if (!r.ok)
        return {QStringLiteral("<unparsable>")};
    const RichText::RtfDocumentView view(r.root);
    for (const RichText::RtfParagraph &p : view.paragraphs())
        out << QString(p.text).remove(QLatin1Char('\t'));
    return out;
}

} // namespace

// Runs the template client against a real setup database. QtTest calls init and cleanup around
// each test function and also around each data row, so no test sees rows, versions or cached
// clients left by another.
class TestDocTemplateClient : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void fieldsToMergeFields_data();
    void fieldsToMergeFields();
    void richEditFormatKeepsEveryParagraph();
    void loadsUpgradeByVersion();
    void loadWithoutUpdateLeavesText();
    void saveStampsVersionNeverLower();
    void sectionsRenumbered();
    void newRowDefaults();
    void copyFromAnotherTemplate();
    void copyFromWrongClass();
    void accessorCreatesOnFirstRead();

private:
    TdmDocTemplateClient *templates();

    TestFolders m_dir;
    QString m_file;
    std::unique_ptr<DataTestSupport::Scopes> m_env;
    std::shared_ptr<TdmTlSetFileServer> m_server;
    // Holds a plain pointer to m_docVarsInfo, which in turn was built on a plain pointer to
    // m_docVars. Neither pointer keeps its target alive, so cleanup has to release the three in
    // that order.
    std::unique_ptr<TDmSetFileClient> m_setup;
    std::unique_ptr<ClientDataSet> m_docVars;
    std::unique_ptr<TRiskReportVarsHelperClass> m_docVarsInfo;
};

void TestDocTemplateClient::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

void TestDocTemplateClient::init()
{
    m_env = std::make_unique<DataTestSupport::Scopes>();
    // The counter is static so that it survives between calls: the first run writes to setup1, the
    // next to setup2, and each gets its own database file within the one temporary folder.
    static int n = 0;
    const QString folder = m_dir.filePath(QStringLiteral("setup%1").arg(++n));
    QDir().mkpath(folder);
    QString error;
    m_file = SetupDbBuilder::write(folder, &error);
    QVERIFY2(!m_file.isEmpty(), qPrintable(error));
    // One field whose code is a known variable and one, Other, that is not, so a single load shows
    // both the converted and the untouched case.
    const QString v0Text = QStringLiteral("{\\rtf1 Worth: ") + kPlainField +
                           QStringLiteral(" and {\\field{\\*\\fldinst{"
                                          "Other}}{\\*\\fldrslt{"
                                          "Other}}}\\par}");
    // Contains the things the step from version 1 has to deal with: shading, a merge field, and a
    // table whose second row has one cell ending at 2000 where the first row has cells ending at
    // 1000 and 2000.
    const QString v1Text =
        QStringLiteral("{\\rtf1 {\\chcbpat1 Shaded} ") + kMergeField +
        QStringLiteral("\\par\\trowd\\cellx1000\\cellx2000\\pard\\intbl a\\cell b\\cell\\row"
                       "\\trowd\\cellx2000\\pard\\intbl c\\cell\\row\\pard End\\par}");
    // Deliberately holds shading and a merge field although its template is at version 2. If the
    // upgrade ran on it the text would change, so an unchanged text proves that the stored version
    // decides.
    const QString v2Text =
        QStringLiteral("{\\rtf1 {\\chcbpat1 Kept} ") + kMergeField + QStringLiteral("\\par}");
    // The orders of V0 are inserted as 2, 6, 4, so insertion order differs from display order. Its
    // section 0x12 gets no text, giving three sections but two texts, which the copy test counts.
    // Gaps has the odd orders 9, 1 and 5.
    QVERIFY(execOn(m_file, QStringList{
                               templateRow(V0, 0),
                               templateRow(V1, 1),
                               templateRow(V2, 2),
                               templateRow(Gaps, 2),
                               sectionRow(V0, 0x10, 2),
                               sectionRow(V0, 0x11, 6),
                               sectionRow(V0, 0x12, 4),
                               textRow(0x20, 0x10, v0Text),
                               textRow(0x21, 0x11, v0Text),
                               sectionRow(V1, 0x13, 1),
                               textRow(0x22, 0x13, v1Text),
                               sectionRow(V2, 0x14, 1),
                               textRow(0x23, 0x14, v2Text),
                               sectionRow(Gaps, 0x15, 9),
                               sectionRow(Gaps, 0x16, 1),
                               sectionRow(Gaps, 0x17, 5),
                           }));
    m_server = std::make_shared<TdmTlSetFileServer>();
    QVERIFY(m_server->OpenConnection(m_file, QStringLiteral("Microsoft.Jet.OLEDB.4.0"), false));
    m_setup = std::make_unique<TDmSetFileClient>(nullptr, m_server->GetLocalRemoteServer(), m_server);
    // The master lists' document variables: one, NetWorth.
    m_docVars = std::make_unique<ClientDataSet>();
    m_docVars->setFieldDefs({FieldDef(QStringLiteral("HistoricCode"), FieldType::Integer),
                             FieldDef(QStringLiteral("Abbreviation"), FieldType::String, 20)});
    m_docVars->createDataSet();
    m_docVars->appendRecord({50100, QStringLiteral("NetWorth")});
    m_docVarsInfo = std::make_unique<TRiskReportVarsHelperClass>(m_docVars.get());
    // Must happen before the first DocTemplates() call of a test: accessorCreatesOnFirstRead
    // expects the client to come out with this helper already attached.
    m_setup->setDocVarsInfo(m_docVarsInfo.get());
}

void TestDocTemplateClient::cleanup()
{
    // Users go before what they use: the setup module before the server and the variables helper,
    // the helper before the dataset it reads, and the environment last because it was made first.
    // Left to the member destructors, the helper and dataset would go before the setup module that
    // points to them.
    m_setup.reset();
    m_server.reset();
    m_docVarsInfo.reset();
    m_docVars.reset();
    m_env.reset();
}

// Repeated calls within a test return the same client, so a dataset index or record position set
// through one call is still there after the next, until ReleaseOneDocTemplate is called.
TdmDocTemplateClient *TestDocTemplateClient::templates()
{
    return m_setup->DocTemplates();
}

void TestDocTemplateClient::fieldsToMergeFields_data()
{
    QTest::addColumn<QString>("rtf");
    QTest::addColumn<bool>("withVars");
    QTest::addColumn<QString>("expected");
    QTest::newRow("known code") << "{\\rtf1 " + kPlainField + "}" << true << "{\\rtf1 " + kMergeField + "}";
    QTest::newRow("unknown code") << "{\\rtf1 {\\field{\\*\\fldinst{Cash}}{\\*\\fldrslt{Cash}}}}" << true
                                  << "{\\rtf1 {\\field{\\*\\fldinst{Cash}}{\\*\\fldrslt{Cash}}}}";
    // The result must repeat the code. A field already showing a value such as $1 is left alone.
    QTest::newRow("result differs") << "{\\rtf1 {\\field{\\*\\fldinst{NetWorth}}{\\*\\fldrslt{$1}}}}" << true
                                    << "{\\rtf1 {\\field{\\*\\fldinst{NetWorth}}{\\*\\fldrslt{$1}}}}";
    // Matching ignores case, and the spelling of the instruction wins: networth with the result
    // NETWORTH becomes networth in all three places, neither the result's spelling nor the
    // NetWorth of the variable list.
    QTest::newRow("mixed case") << "{\\rtf1 {\\field{\\*\\fldinst{networth}}{\\*\\fldrslt{NETWORTH}}}}"
                                << true
                                << "{\\rtf1 {\\field{\\*\\fldinst{MERGEFIELD "
                                   "networth}}{\\*\\wpfldparam{networth}}{\\fldrslt{networth}}}}";
    // These rows have no surrounding \rtf1 group, so the conversion has to work on a bare fragment
    // and replace more than the first match.
    QTest::newRow("twice") << kPlainField + "," + kPlainField << true << kMergeField + "," + kMergeField;
    QTest::newRow("spaces around the code are not matched")
        << "{\\field{\\*\\fldinst{ NetWorth}}{\\*\\fldrslt{ NetWorth}}}" << true
        << "{\\field{\\*\\fldinst{ NetWorth}}{\\*\\fldrslt{ NetWorth}}}";
    QTest::newRow("empty code") << "{\\field{\\*\\fldinst{}}{\\*\\fldrslt{}}}" << true
                                << "{\\field{\\*\\fldinst{}}{\\*\\fldrslt{}}}";
    // Without the helper there is no list of known codes, so even NetWorth stays plain.
    QTest::newRow("no program variables") << kPlainField << false << kPlainField;
}

void TestDocTemplateClient::fieldsToMergeFields()
{
    QFETCH(QString, rtf);
    QFETCH(bool, withVars);
    QFETCH(QString, expected);
    // An abbreviation-less variable must not make an empty code match.
    m_docVars->appendRecord({50200, QString()});
    // A separate client is used because the one from templates() already has the variables
    // attached, which would make the row without them impossible to test.
    TdmDocTemplateClient client(nullptr, m_server->GetLocalRemoteServer(), m_server);
    if (withVars)
        client.setDocVarsInfo(m_docVarsInfo.get());
    QCOMPARE(client.ConvertFieldsToMergeFields(rtf), expected);
    // The latest version depends on the helper as well: 2 with it, 0 without. A client lacking the
    // variables thus does not claim a format it cannot produce.
    QCOMPARE(client.GetLatestDataVersion(), withVars ? 2 : 0);
}

void TestDocTemplateClient::richEditFormatKeepsEveryParagraph()
{
    // Packs the hard cases into one document: a picture, two tables divided only by tblend and
    // tblstart marks, a shaded cell, a third table after normal text, and a merge field in the
    // last paragraph.
    const QString source =
        QStringLiteral("{\\rtf1{\\colortbl;\\red255\\green0\\blue0;}\\pard Title\\par"
                       "{\\*\\shppict{\\pict\\wmetafile8\\picw10 0102}}Caption\\par"
                       "\\trowd\\cellx1000\\cellx2000\\cellx3000\\pard\\intbl x\\cell y\\cell z\\cell\\row"
                       "\\tblend1\\pard\\tblstart1"
                       "\\trowd\\cellx1500\\pard\\intbl {\\chcbpat1 w}\\cell\\row\\pard Between\\par"
                       "\\trowd\\cellx1000\\pard\\intbl v\\cell\\row\\pard ") +
        kMergeField + QStringLiteral(" Last\\par}");
    const QString out = TdmDocTemplateClient::ConvertToRichEditFormat(source);
    QVERIFY(RichText::parseRtf(out.toLatin1()).ok);
    // Comparing the whole list catches a lost paragraph as well as an added one. The picture
    // leaves its notice in front of Caption, the three-cell row reads "xyz", and of the merge
    // field just the result NetWorth remains as text.
    QCOMPARE(paragraphs(out), (QStringList{"Title", "[INVALID IMAGE FILE REMOVED]Caption", "xyz", "w",
                                           "Between", "v", "NetWorth Last"}));
    QVERIFY(!out.contains(QLatin1String("chcbpat1")));
    QVERIFY(!out.contains(QLatin1String("wpfldparam")));
    QVERIFY(!out.contains(QLatin1String("MERGEFIELD")));
    QVERIFY(!out.contains(QLatin1String("tblend1")));
    // The two adjoining tables must not leave a separator marker behind in the result.
    QVERIFY(!out.contains(QLatin1String("zConversionTableSeparator")));
    // Unreadable text is returned as given rather than lost.
    QCOMPARE(TdmDocTemplateClient::ConvertToRichEditFormat("{\\rtf1 {open"), QStringLiteral("{\\rtf1 {open"));
}

void TestDocTemplateClient::loadsUpgradeByVersion()
{
    TdmDocTemplateClient *t = templates();
    QVERIFY2(t->LoadData(V0, true), qPrintable(t->LoadDataErrMsg()));
    // Sorting by DisplayOrder puts the section stored as 2 first. The text dataset shows the texts
    // of the current section, so the cursor has to be placed before the text is read.
    t->cdsDocSections->setIndexFieldNames(QStringLiteral("DisplayOrder"));
    t->cdsDocSections->first();
    const QString v0 = t->cdsDocTextSection->fieldByName(QStringLiteral("RTFText")).asString();
    // Both steps: the known field ends in format 2, the unknown one stays plain.
    QVERIFY2(v0.contains(kFormat2Field), qPrintable(v0));
    QVERIFY(v0.contains(QLatin1String("{\\field{\\*\\fldinst{Other}}{\\*\\fldrslt{Other}}}")));
    // Loading converts the texts but leaves the Version field as stored; the new number is written
    // when saving with the version switch.
    QCOMPARE(t->cdsDocTemplateMain->fieldByName(QStringLiteral("Version")).asInteger(), 0);

    QVERIFY(t->LoadData(V1, true));
    const QString v1 = t->cdsDocTextSection->fieldByName(QStringLiteral("RTFText")).asString();
    QVERIFY2(v1.contains(kFormat2Field), qPrintable(v1));
    QVERIFY(!v1.contains(QLatin1String("chcbpat1")));
    // Removing the shading must keep the shaded words, and both table rows must survive as
    // paragraphs of their own.
    QCOMPARE(paragraphs(v1), (QStringList{"Shaded NetWorth", "ab", "c", "End"}));
    // Both rows on the 2-column grid: the single cell spans both.
    const RichText::RtfParseResult parsed = RichText::parseRtf(v1.toLatin1());
    const RichText::RtfDocumentView view(parsed.root);
    QCOMPARE(view.tables().size(), 1);
    QVERIFY(view.tables().at(0).rows.at(1).cells.at(0).mergeFirst);

    // Version 2 is already the latest, so even with updating requested the loaded text must equal
    // what the file holds, shading and merge field included.
    QVERIFY(t->LoadData(V2, true));
    QCOMPARE(t->cdsDocTextSection->fieldByName(QStringLiteral("RTFText")).asString(),
             readValue(m_file,
                       QStringLiteral("select RTFText from DocTextSection where DocTextSection_Guid = '%1'")
                           .arg(key(0x23)))
                 .toString());
}

void TestDocTemplateClient::loadWithoutUpdateLeavesText()
{
    TdmDocTemplateClient *t = templates();
    QVERIFY(t->LoadData(V1, false));
    QVERIFY(t->cdsDocTextSection->fieldByName(QStringLiteral("RTFText")).asString().contains(kMergeField));
    // A failed load upgrades nothing and renumbers nothing.
    QVERIFY(!t->LoadData(key(0xEE), true));
    QVERIFY(t->cdsDocTemplateMain->isEmpty());
}

void TestDocTemplateClient::saveStampsVersionNeverLower()
{
    TdmDocTemplateClient *t = templates();
    QVERIFY(t->LoadData(V1, true));
    // V1 was upgraded on loading, so this save has to store the converted text and the version
    // together: 1 becomes 2 and the text holds the format 2 field. One without the other would
    // make the next load treat the text wrongly.
    QVERIFY(t->SaveData(true));
    const QString sql =
        QStringLiteral("select Version from DocTemplateMain where DocTemplateMain_GUID = '%1'");
    QCOMPARE(readValue(m_file, sql.arg(V1)).toInt(), 2);
    QVERIFY(readValue(m_file,
                      QStringLiteral("select RTFText from DocTextSection where DocTextSection_Guid = '%1'")
                          .arg(key(0x22)))
                .toString()
                .contains(kFormat2Field));
    // Without the program context the latest version is 0; a saved format-2
    // template keeps its 2.
    TdmDocTemplateClient bare(nullptr, m_server->GetLocalRemoteServer(), m_server);
    QVERIFY(bare.LoadData(V2, true));
    QVERIFY(bare.SaveData(true));
    QCOMPARE(readValue(m_file, sql.arg(V2)).toInt(), 2);
    // The inserted row had no value here, so a non-null one comes from the save.
    QVERIFY(!readValue(m_file, QStringLiteral("select UserDateModified from DocTemplateMain where "
                                              "DocTemplateMain_GUID = '%1'")
                                   .arg(V2))
                 .isNull());
    // Without the version switch the version stays.
    QVERIFY(t->LoadData(V0, false));
    QVERIFY(t->SaveData(false));
    QCOMPARE(readValue(m_file, sql.arg(V0)).toInt(), 0);
}

void TestDocTemplateClient::sectionsRenumbered()
{
    const auto orders = [](ClientDataSet *sections) {
        // The index stays set on the dataset after the lambda returns, and the later call to
        // last() relies on that to land on the highest order.
        sections->setIndexFieldNames(QStringLiteral("DisplayOrder"));
        QList<int> out;
        for (sections->first(); !sections->eof(); sections->next())
            out << sections->fieldByName(QStringLiteral("DisplayOrder")).asInteger();
        return out;
    };
    TdmDocTemplateClient *t = templates();
    QVERIFY(t->LoadData(V0, false));
    // Stored as 2, 4, 6 and loaded as 1, 3, 5: the sequence is kept while the numbers become odd.
    QCOMPARE(orders(t->cdsDocSections), (QList<int>{1, 3, 5}));
    // The section that was 6 is the last one still.
    t->cdsDocSections->last();
    QCOMPARE(t->cdsDocSections->fieldByName(QStringLiteral("DocSections_Guid")).asString(), key(0x11));
    QVERIFY(t->LoadData(Gaps, false));
    // Orders that are odd already stay as they are, gaps included. Closing the gaps would give 1,
    // 3, 5 here.
    QCOMPARE(orders(t->cdsDocSections), (QList<int>{1, 5, 9}));
}

void TestDocTemplateClient::newRowDefaults()
{
    TdmDocTemplateClient *t = templates();
    QVERIFY(t->LoadData(V2, false));
    // The defaults are filled in by append itself, so they can be read before anything is posted;
    // cancel then discards the row so that it does not affect the following checks.
    t->cdsDocLoanRequestSection->append();
    QCOMPARE(t->cdsDocLoanRequestSection->fieldByName(QStringLiteral("Width")).asFloat(), 0.75);
    t->cdsDocLoanRequestSection->cancel();
    t->cdsDocTextSection->append();
    QCOMPARE(t->cdsDocTextSection->fieldByName(QStringLiteral("ZoomPercent")).asInteger(), 100);
    QCOMPARE(t->cdsDocTextSection->fieldByName(QStringLiteral("ViewMode")).asInteger(), 1);
    QCOMPARE(t->cdsDocTextSection->fieldByName(QStringLiteral("ZoomMode")).asInteger(), 2);
    t->cdsDocTextSection->cancel();
    // A new client with the variables attached has latest version 2, and that is what a newly
    // appended template must start with, so its texts are not upgraded again on the next load.
    TdmDocTemplateClient fresh(nullptr, m_server->GetLocalRemoteServer(), m_server);
    fresh.setDocVarsInfo(m_docVarsInfo.get());
    // No such template: the load fails and leaves an empty, open main dataset.
    QVERIFY(!fresh.LoadData(key(0xEE), false));
    fresh.cdsDocTemplateMain->append();
    QCOMPARE(fresh.cdsDocTemplateMain->fieldByName(QStringLiteral("Version")).asInteger(), 2);
    QCOMPARE(fresh.cdsDocTemplateMain->fieldByName(QStringLiteral("LeftMargin")).asFloat(), 1.0);
    QVERIFY(fresh.cdsDocTemplateMain->fieldByName(QStringLiteral("Active")).asBoolean());
}

void TestDocTemplateClient::copyFromAnotherTemplate()
{
    TdmDocTemplateClient source(nullptr, m_server->GetLocalRemoteServer(), m_server);
    // Loaded without updating, so the source texts are still in the version 0 format and any
    // format 2 field found in the copies was converted by SetupData.
    QVERIFY(source.LoadData(V0, false));
    TdmDocTemplateClient *t = templates();
    QVERIFY(t->LoadData(V2, false));
    QVERIFY(t->SetupData(&source));
    QCOMPARE(t->cdsDocTemplateMain->fieldByName(QStringLiteral("LeftMargin")).asFloat(), 1.5);
    QCOMPARE(t->cdsDocTemplateMain->fieldByName(QStringLiteral("RightMargin")).asFloat(), 1.25);
    // Its own section plus the three copied; each copied text went to the
    // section made from its own source section, upgraded from version 0.
    QCOMPARE(t->cdsDocSections->recordCount(), 4);
    int withText = 0;
    // Moving through the sections moves the text dataset along, so each pass sees the texts of one
    // section. Section 4 has none and is skipped, which leaves Section 1, 2 and 6 and a count of
    // 3.
    for (t->cdsDocSections->first(); !t->cdsDocSections->eof(); t->cdsDocSections->next()) {
        const QString description = t->cdsDocSections->fieldByName(QStringLiteral("Description")).asString();
        if (t->cdsDocTextSection->isEmpty())
            continue;
        ++withText;
        const QString text = t->cdsDocTextSection->fieldByName(QStringLiteral("RTFText")).asString();
        if (description == QLatin1String("Section 1"))
            continue; // this template's own section, format 2 already
        QVERIFY2(description == QLatin1String("Section 2") || description == QLatin1String("Section 6"),
                 qPrintable(description));
        QVERIFY2(text.contains(kFormat2Field), qPrintable(text));
    }
    QCOMPARE(withText, 3);

    // Saved, the copies belong to this template (the rows come in the
    // file's column order, the parent link last); the source keeps its own.
    QVERIFY(t->SaveData(false));
    // Reads counts straight from the file, so the checks below cover what was saved and not what
    // the datasets hold in memory.
    const auto count = [this](const QString &sql, const QString &templ) {
        return readValue(m_file, sql.arg(templ)).toInt();
    };
    const QString sections =
        QStringLiteral("select count(*) from DocSections where DocTemplateMain_GUID = '%1'");
    // The text table is linked to a section and not to a template, so the template is reached
    // through the join. A copied text still pointing at its old section would be counted for V0
    // instead of V2.
    const QString texts =
        QStringLiteral("select count(*) from DocTextSection t join DocSections s on "
                       "t.DocSections_Guid = s.DocSections_Guid where s.DocTemplateMain_GUID = '%1'");
    QCOMPARE(count(sections, V0), 3);
    QCOMPARE(count(sections, V2), 4);
    QCOMPARE(count(texts, V0), 2);
    QCOMPARE(count(texts, V2), 3);
    // The order as the source shows it: its load renumbered 2, 4, 6 to 1, 3, 5.
    QCOMPARE(count(QStringLiteral("select count(*) from DocSections where DocTemplateMain_GUID = '%1' and "
                                  "Description = 'Section 6' and DisplayOrder = 5 and SectionCode = 1"),
                   V2),
             1);
}

void TestDocTemplateClient::copyFromWrongClass()
{
    TdmDocTemplateClient *t = templates();
    QVERIFY(t->LoadData(V2, false));
    // A setup client is the wrong kind of source here. The check has to come before any copying,
    // which the unchanged section count of 1 after the exception confirms.
    TDmSetFileClient other(nullptr, m_server->GetLocalRemoteServer(), m_server);
    try {
        t->SetupData(&other);
        QFAIL("no error");
    } catch (const std::logic_error &e) {
        QCOMPARE(QString::fromStdString(e.what()),
                 QStringLiteral("Source data is not the correct type in SetupDataFromCopy."));
    }
    QCOMPARE(t->cdsDocSections->recordCount(), 1);
}

void TestDocTemplateClient::accessorCreatesOnFirstRead()
{
    // QPointer turns null when its object is destroyed, which makes the release observable; a
    // plain pointer would dangle. No event loop runs between the release and the check, so the
    // client must be destroyed at once and not by a deferred delete.
    QPointer<TdmDocTemplateClient> first = m_setup->DocTemplates();
    QVERIFY(first);
    QCOMPARE(m_setup->DocTemplates(), first.data());
    QCOMPARE(first->docVarsInfo(), m_docVarsInfo.get());
    QCOMPARE(first->GetServerInterface(), QStringLiteral("IdmTlSetFileServer"));
    m_setup->ReleaseOneDocTemplate();
    QVERIFY(first.isNull());
    // After a release the accessor has to create a client again instead of returning nothing.
    QVERIFY(m_setup->DocTemplates());
}

// Runs without a GUI application, so the tests need no display. The moc include after it is
// required because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestDocTemplateClient)
#include "tst_doctemplateclient.moc"
