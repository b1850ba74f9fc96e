/*
 * Drives the crop summary window the way a user would, over a farm file and an options database
 * built in a test folder, and checks its lists, the request it encodes, the choices it remembers
 * and what it refuses to print. Both databases are set up once, while the recorded messages and
 * the memory file are cleared before every test, so a window starts without stored choices unless
 * the test wrote some. Window tests go through window() and mostly through choose(), which works
 * down from year to crop to tenure. The two pick list tests need no window: they feed hand-made
 * rows straight to CropPickLists.
 */
#include "CropOptEncoding.h"
#include "CropPickLists.h"
#include "FarmFileBuilder.h"
#include "IniFile.h"
#include "Messenger.h"
#include "OptionsDbBuilder.h"
#include "OptionsPickLists.h"
#include "PickListModel.h"
#include "TestFolders.h"
#include "dmOptionsDb.h"
#include "frmSummCropOpt.h"
#include "testsupport_farmrun.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>

Q_DECLARE_METATYPE(std::vector<CropHistRow>)

// The crop window's own part: its first-page cascade, its characteristic
// lists, their encoding into the crop request, its memory and its checks.
class TestCropOpt : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void tenureList_data();
    void tenureList();
    void cropsAndFields();
    void cascadeOverTheFarmFile();
    void encodeSaveAndRestore();
    void restoreEdgeCases_data();
    void restoreEdgeCases();
    void printNeedsCropAndTenure();
    void defaults();

private:
    std::unique_ptr<TfrmSummCropOpt> window();
    // Answers the row in the box, or -1 when the crop is not listed; passed on to
    // setCurrentIndex(), -1 selects nothing.
    static int rowOf(const QComboBox *box, int code, bool organic);
    void choose(TfrmSummCropOpt &w, int year, int code, bool organic);
    // One path serves every window of a test, so what one window saves, or the test writes
    // beforehand, is what the next window reads.
    QString memory() const { return m_dir.filePath(QStringLiteral("myKornstatCopts.ini")); }

    TestFolders m_dir{TestFolders::Layout::Shared};
    FarmRunFixture m_fixture;
    TdmOptionsDb m_options;
    RecordingMessenger m_messages;
    // Declared after m_messages so that it is destroyed first: the scope refers to the recorder
    // and must not outlive it.
    std::unique_ptr<MessengerScope> m_scope;
};

void TestCropOpt::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Kept in a member instead of a local, so the recorder stays in place for all the tests and
    // not just for this function.
    m_scope = std::make_unique<MessengerScope>(m_messages);
    QString error;
    QVERIFY2(m_fixture.setUp(m_dir.path(), &error), qPrintable(error));
    const QString options = OptionsDbBuilder::write(m_dir.path(), &error);
    QVERIFY2(!options.isEmpty(), qPrintable(error));
    // QtTest runs no test function once initTestCase() has failed, so the tests below rely on both
    // databases without checking them again.
    QVERIFY2(m_options.OpenOptionsDb(options), qPrintable(m_options.lastError()));
}

void TestCropOpt::init()
{
    m_messages.clear();
    // QtTest calls init() before each data row too, so restoreEdgeCases() also starts every row
    // without a file. A missing file only makes remove() answer false, which is of no interest
    // here.
    QFile::remove(memory());
}

std::unique_ptr<TfrmSummCropOpt> TestCropOpt::window()
{
    // The window gets plain addresses of the fixture's history and of m_options; both are members
    // of the test object and outlive any window made here.
    auto w = std::make_unique<TfrmSummCropOpt>(nullptr, FarmFileBuilder::farmName(), m_fixture.history(),
                                               nullptr, &m_options);
    w->setMasterLists(m_fixture.masterLists());
    w->setOptionMemoryPath(memory());
    // Comes last, with the master lists and the memory path already in place: right after this
    // call the tests expect filled lists and restored choices.
    w->prepareDialog();
    return w;
}

int TestCropOpt::rowOf(const QComboBox *box, int code, bool organic)
{
    // The code alone is not enough, since soybeans can stand in the list twice under one code,
    // organic and not. Rows without a record are passed over.
    for (int i = 0; i < box->count(); ++i) {
        const auto rec = OptionsPickLists::record<TCropNameCbxRec>(box, i);
        if (rec && rec->iCropHistCode == code && rec->bIsOrganic == organic)
            return i;
    }
    return -1;
}

// As the user does it: a year, then a crop, then the first tenure.
void TestCropOpt::choose(TfrmSummCropOpt &w, int year, int code, bool organic)
{
    const CropOptControls &c = w.controls();
    c.cbxFarmYear->setCurrentIndex(c.cbxFarmYear->findText(QString::number(year)));
    // Each box is set and its handler then called by hand. The order cannot be changed: selecting
    // a year clears the crop choice and empties the tenure and field boxes, so a crop chosen
    // earlier would be lost.
    w.cbxFarmYearSelect();
    c.cbxMyCrop->setCurrentIndex(rowOf(c.cbxMyCrop, code, organic));
    w.cbxMyCropSelect();
    c.cbxMyTenure->setCurrentIndex(0);
    w.cbxMyTenureSelect();
}

void TestCropOpt::tenureList_data()
{
    QTest::addColumn<QList<int>>("tenures");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("sets");
    // The combined entry appears only when tenures 1 and 2 both occur, and it comes after the
    // single ones.
    QTest::newRow("owned and cash rented")
        << QList<int>{1, 2} << QStringList{"Owned Land", "Cash Rented", "Owned & Cash Rented"}
        << QStringList{"(1)", "(2)", "(1, 2)"};
    // Tenure 4 gives no entry at all, so {3, 4} leaves just the one name.
    QTest::newRow("share rented and rented out")
        << QList<int>{3, 4} << QStringList{"Share Rented"} << QStringList{"(3)"};
    // The repeated 1 is listed once, and the single entries keep the order of the rows, while the
    // combined set is still written "(1, 2)" and not "(2, 1)".
    QTest::newRow("first occurrence order")
        << QList<int>{2, 1, 1} << QStringList{"Cash Rented", "Owned Land", "Owned & Cash Rented"}
        << QStringList{"(2)", "(1)", "(1, 2)"};
}

void TestCropOpt::tenureList()
{
    QFETCH(QList<int>, tenures);
    QFETCH(QStringList, names);
    QFETCH(QStringList, sets);
    std::vector<CropHistRow> rows;
    // Year and crop are the same in each of these rows, so only the tenure can make a difference
    // to the result.
    for (int t : tenures)
        rows.push_back({2023, 125, false, t, {}});
    rows.push_back({2023, 125, true, 3, {}}); // the organic crop's tenure is not this crop's
    QStringList gotNames, gotSets;
    for (const TCropTenureCbxRec &r : CropPickLists::tenures(rows, 2023, 125, false)) {
        gotNames << r.sCropTenureName;
        gotSets << r.sCropTenureSet;
    }
    QCOMPARE(gotNames, names);
    QCOMPARE(gotSets, sets);
}

void TestCropOpt::cropsAndFields()
{
    // In the dataset's order: organic first within a crop.
    const std::vector<CropHistRow> rows = {
        {2023, 125, true, 1, QStringLiteral("North")},   {2023, 125, false, 1, QStringLiteral("South")},
        {2023, 125, false, 1, QStringLiteral("South")},  {2023, 125, false, 1, QString()},
        {2023, 125, false, 2, QStringLiteral("Rented")}, {2023, 160, false, 1, QStringLiteral("Oats")},
        {2022, 140, false, 1, QStringLiteral("Old")}};
    // Stands in for the options database: it supplies the name and unit for a code and organic
    // flag, and answering false drops the crop from the list.
    const auto lookup = [](int code, bool organic, QString *name, QString *unit) {
        if (code == 160)
            return false; // not offered by the options database
        *name = QString::number(code) + (organic ? QStringLiteral(" organic") : QString());
        *unit = QStringLiteral("bu");
        return true;
    };
    QStringList names;
    for (const TCropNameCbxRec &r : CropPickLists::crops(rows, 2023, lookup))
        names << r.sCropName;
    // Six rows of 2023 come down to two names: the four conventional 125 rows merge, the organic
    // one stays apart and 160 is refused by the lookup. Crop 140 belongs to 2022.
    QCOMPARE(names, (QStringList{"125 organic", "125"}));
    QCOMPARE(CropPickLists::years(rows), (QStringList{"2023", "2022"}));
    // One entry per row with a description (duplicates kept); the combined
    // tenure has no fields of its own.
    QCOMPARE(CropPickLists::fields(rows, 2023, 125, false, QStringLiteral("(1)")),
             (QStringList{"All", "South", "South"}));
    QCOMPARE(CropPickLists::fields(rows, 2023, 125, false, QStringLiteral("(1, 2)")), QStringList{"All"});
    // Only the "Rented" row has tenure 2 for this crop; the field of the organic row, "North",
    // must not turn up under any of these conventional queries.
    QCOMPARE(CropPickLists::fields(rows, 2023, 125, false, QStringLiteral("(2)")),
             (QStringList{"All", "Rented"}));
}

void TestCropOpt::cascadeOverTheFarmFile()
{
    const auto w = window();
    const CropOptControls &c = w->controls();
    QCOMPARE(w->windowTitle(), QStringLiteral("Crop Summary Report"));
    QCOMPARE(w->property("helpContext").toInt(), TfrmSummCropOpt::kHelpContext);
    // The analysed crops' years, the last one chosen, its crops listed
    // (organic soybeans in the last year only; wheat is not analysed) and
    // none chosen.
    QCOMPARE(c.cbxFarmYear->count(), 6);
    QCOMPARE(c.cbxFarmYear->currentText(), QStringLiteral("2024"));
    QStringList crops;
    for (int i = 0; i < c.cbxMyCrop->count(); ++i)
        crops << c.cbxMyCrop->itemText(i);
    QCOMPARE(crops, (QStringList{"Corn", "Soybeans (Organic)", "Soybeans"}));
    QCOMPARE(c.cbxMyCrop->currentIndex(), -1);

    choose(*w, 2023, FarmFileBuilder::SoybeanCode, false);
    // Organic soybeans are missing in 2023, so the three crops of 2024 shrink to corn and
    // conventional soybeans.
    QCOMPARE(c.cbxMyCrop->count(), 2);
    QCOMPARE(c.cbxMyTenure->count(), 1);
    QCOMPARE(c.cbxMyTenure->currentText(), QStringLiteral("Owned Land"));
    // The test never sets the field box itself; it stands on "All" once the cascade has run
    // through the tenure.
    QCOMPARE(c.cbxMyField->currentText(), QStringLiteral("All"));
    // A new year empties the boxes below it.
    c.cbxFarmYear->setCurrentIndex(0);
    w->cbxFarmYearSelect();
    QCOMPARE(c.cbxMyTenure->count(), 0);
    QCOMPARE(c.cbxMyField->count(), 0);
    QCOMPARE(c.cbxMyCrop->currentIndex(), -1);
}

void TestCropOpt::encodeSaveAndRestore()
{
    // Lives outside the block so that the first window is gone before the second is made; the
    // second can then learn the choices only from the memory file.
    TThermoOptRec saved;
    {
        const auto w = window();
        const CropOptControls &c = w->controls();
        choose(*w, 2024, FarmFileBuilder::SoybeanCode, true);
        // Row 0 is the "All" row. For the years it is not encoded as "0" but as a real list, which
        // the check on saved.Years relies on.
        c.location.chklstYears->tickOnly(0);
        c.location.chklstGroups->untickAll();
        // Two groups are ticked, so the encoded GroupName must hold exactly one comma, as checked
        // below.
        c.location.chklstGroups->setTicked(1, true);
        c.location.chklstGroups->setTicked(2, true);
        c.characteristics[1]->tickOnly(3); // profitability
        c.characteristics[1]->setTicked(5, true);
        c.chklstSpecialInclude->setTicked(0, true);
        c.chkbxShowAllExpenses->setChecked(true);
        // The boxes must be read into the record before reportOpts() is copied, otherwise saved
        // would lack the ticks just made.
        w->FillOptRecord();
        w->SaveOptToFile();
        saved = w->reportOpts();
    }
    QCOMPARE(saved.Enterprise, 5);
    QCOMPARE(saved.CropOption, 1);
    QCOMPARE(saved.FarmOption, 0);
    QCOMPARE(saved.CpHistCode, int(FarmFileBuilder::SoybeanCode));
    QVERIFY(saved.CpIsOrganic);
    // Ticked rows are written as positions joined by a comma and a space: rows 3 and 5 of list 1
    // give "3, 5", here and under NetInc in the memory file.
    QCOMPARE(saved.CpProfitabilty, QStringLiteral("3, 5"));
    QCOMPARE(saved.CpOrganic, QStringLiteral("0")); // the options database's fill: "All"
    QCOMPARE(saved.CpTenureType, QStringLiteral("0"));
    QCOMPARE(saved.FarmType, QStringLiteral("0"));
    QCOMPARE(saved.SpSortsToInc, QStringLiteral("0"));
    // The tick on the first special item must reach this field alone; SpSortsToInc and
    // CpSpSortsToExc keep "0". Unlike the characteristics, row 0 is not encoded as its position,
    // since "0" stands for nothing ticked.
    QVERIFY(saved.CpSpSortsToInc != QStringLiteral("0"));
    QCOMPARE(saved.CpSpSortsToExc, QStringLiteral("0"));
    QCOMPARE(saved.LvHistCode, 2420);
    QCOMPARE(saved.ShowAllExpenses, 1);
    QCOMPARE(saved.FarmYrToCompare, 2024);
    QCOMPARE(saved.GroupName.count(QLatin1Char(',')), 1);
    QVERIFY(!saved.Years.isEmpty() && saved.Years != QStringLiteral("0"));

    const IniFile ini(memory());
    const auto key = [&ini](const char *k) {
        return ini.readString(QStringLiteral("FARM"), QString::fromLatin1(k));
    };
    QCOMPARE(key("MyCropOrg"), QStringLiteral("True"));
    QCOMPARE(key("MyTenureSet"), QStringLiteral("(1)"));
    QCOMPARE(key("MyFieldDesc"), QStringLiteral("All"));
    // The memory file has two spellings of a true value: "True" for MyCropOrg and "T" for
    // ShowAllExp. Changing either breaks reading files already saved.
    QCOMPARE(key("ShowAllExp"), QStringLiteral("T"));
    QCOMPARE(key("NetInc"), QStringLiteral("3, 5"));

    const auto again = window();
    const CropOptControls &c = again->controls();
    QCOMPARE(c.cbxFarmYear->currentText(), QStringLiteral("2024"));
    QCOMPARE(c.cbxMyCrop->currentIndex(), rowOf(c.cbxMyCrop, FarmFileBuilder::SoybeanCode, true));
    QCOMPARE(c.cbxMyTenure->currentText(), QStringLiteral("Owned Land"));
    QCOMPARE(c.cbxMyField->currentText(), QStringLiteral("All"));
    QCOMPARE(c.characteristics[1]->tickedRows(), (QList<int>{3, 5}));
    QCOMPARE(c.location.chklstGroups->tickedRows(), (QList<int>{1, 2}));
    QVERIFY(c.chkbxShowAllExpenses->isChecked());
    // Encoding the restored boxes again shows that the round trip through the file loses nothing
    // that the request depends on.
    again->FillOptRecord();
    TThermoOptRec restored = again->reportOpts();
    QCOMPARE(restored.Years, saved.Years); // "All" years: every year, ticked one by one
    QCOMPARE(restored.GroupName, saved.GroupName);
    QCOMPARE(restored.CpSpSortsToInc, saved.CpSpSortsToInc);
    QCOMPARE(restored.CpHistCode, saved.CpHistCode);
    QCOMPARE(restored.CpIsOrganic, saved.CpIsOrganic);
}

void TestCropOpt::restoreEdgeCases_data()
{
    // Each row changes a single key of the valid set written in restoreEdgeCases(), so a
    // difference in the window can be traced to that key.
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value"); // "-" removes the key
    QTest::newRow("a year the file no longer has") << "FarmYear"
                                                   << "1990";
    QTest::newRow("organic, in capitals") << "MyCropOrg"
                                          << "TRUE";
    QTest::newRow("no organic key") << "Organic"
                                    << "-";
    QTest::newRow("a position beyond the list") << "RowWidth"
                                                << "3, 7";
}

void TestCropOpt::restoreEdgeCases()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    IniFile ini(memory());
    const QString farm = QStringLiteral("FARM");
    // A complete set that restores without trouble: conventional soybeans on owned land in 2024.
    // The row's own change is written after it and therefore wins.
    for (const auto &[k, v] : {std::pair{"FarmYear", "2024"},
                               {"MyCropCode", "140"},
                               {"MyCropOrg", "False"},
                               {"MyTenureSet", "(1)"},
                               {"MyFieldDesc", "All"},
                               {"Organic", "1"},
                               {"RowWidth", "0"}})
        QVERIFY(ini.writeString(farm, QString::fromLatin1(k), QString::fromLatin1(v)));
    if (value == u"-")
        QVERIFY(ini.deleteKey(farm, key));
    else
        QVERIFY(ini.writeString(farm, key, value));

    // Made only after the file is complete, because the stored choices are taken over while
    // window() prepares the dialog.
    const auto w = window();
    const CropOptControls &c = w->controls();
    if (key == u"FarmYear") {
        // An unknown year is not replaced by the last one: no year is chosen, the crop box stays
        // empty, and printing stops at the crop message. The result of 0 shows that the dialog was
        // not accepted.
        QCOMPARE(c.cbxFarmYear->currentIndex(), -1);
        QCOMPARE(c.cbxMyCrop->count(), 0);
        w->btnPrintOutputClick();
        QCOMPARE(m_messages.texts(), QStringList{TfrmSummCropOpt::noCropMessage()});
        QCOMPARE(w->OutputDestination(), rdNone);
        QCOMPARE(w->result(), 0);
    } else if (key == u"MyCropOrg") {
        // "TRUE" counts as true whatever its case, so the organic row is chosen and not the
        // conventional one with the same code.
        QCOMPARE(c.cbxMyCrop->currentIndex(), rowOf(c.cbxMyCrop, FarmFileBuilder::SoybeanCode, true));
    } else if (key == u"Organic") {
        // A missing key gives rows 2 and 3, the same as the defaults for this list, and leaves the
        // other stored choices alone.
        QCOMPARE(c.characteristics[7]->tickedRows(), (QList<int>{2, 3}));
        QCOMPARE(c.cbxMyCrop->currentIndex(), rowOf(c.cbxMyCrop, FarmFileBuilder::SoybeanCode, false));
    } else {
        // Seven rows mean positions 0 to 6, so of the stored "3, 7" only 3 can be ticked and 7 is
        // dropped without a message.
        QCOMPARE(c.characteristics[5]->count(), 7);
        QCOMPARE(c.characteristics[5]->tickedRows(), QList<int>{3});
    }
}

void TestCropOpt::printNeedsCropAndTenure()
{
    const auto w = window();
    const CropOptControls &c = w->controls();
    // The year needs no choice here, since a fresh window already stands on the last one with its
    // crops listed.
    c.cbxMyCrop->setCurrentIndex(0);
    w->cbxMyCropSelect(); // tenures listed, none chosen
    QCOMPARE(c.cbxMyTenure->currentIndex(), -1);
    // Both buttons make the same check before they set a destination, hence the same message twice
    // and rdNone afterwards.
    w->btnViewOutputClick();
    w->btnPrintOutputClick();
    QCOMPARE(m_messages.texts(),
             (QStringList{TfrmSummCropOpt::noTenureMessage(), TfrmSummCropOpt::noTenureMessage()}));
    QCOMPARE(w->OutputDestination(), rdNone);
    c.cbxMyTenure->setCurrentIndex(0);
    // The tenure handler is not called this time: having a row selected in the box is enough for
    // the check to pass.
    w->btnViewOutputClick();
    QCOMPARE(w->OutputDestination(), rdScreen); // never the plan's PDF preview
    QCOMPARE(w->result(), int(QDialog::Accepted));
}

void TestCropOpt::defaults()
{
    const auto w = window();
    const CropOptControls &c = w->controls();
    // Moves the year away from 2024 and picks a crop and tenure, so that the reset has something
    // visible to undo.
    choose(*w, 2023, FarmFileBuilder::CornCode, false);
    // Row 1 is no list's default, so each row 0 found afterwards must come from the default
    // button.
    for (PickListModel *list : c.characteristics)
        list->tickOnly(1);
    c.chklstSpecialExclude->setTicked(0, true);
    c.characteristics[7]->setTicked(4, true); // organic's later items stay as they are
    // On the last page the summary follows the defaults at once.
    w->findChild<QTabWidget *>(QStringLiteral("PageControl1"))->setCurrentIndex(3);
    const auto *summary = w->findChild<QTextEdit *>(QStringLiteral("reditCurrOpts"));
    // Checked before the button is pressed, to prove that the later 2024 is a change and not what
    // the page showed all along.
    QVERIFY(summary->toPlainText().contains(QStringLiteral("Year to compare: 2023")));
    w->btnDefaultClick();
    QVERIFY2(summary->toPlainText().contains(QStringLiteral("Year to compare: 2024")),
             qPrintable(summary->toPlainText()));
    QCOMPARE(c.cbxFarmYear->currentText(), QStringLiteral("2024"));
    QCOMPARE(c.cbxMyCrop->currentIndex(), -1);
    QCOMPARE(c.cbxMyTenure->currentIndex(), -1);
    // Lists 7, 9 and 10 are left out because their default is not row 0 but rows 2 and 3.
    for (int i : {0, 1, 2, 3, 4, 5, 6, 8})
        QCOMPARE(c.characteristics[size_t(i)]->tickedRows(), QList<int>{0});
    // Before the reset rows 1 and 4 were ticked: row 1 is cleared, 2 and 3 are set, and 4
    // survives.
    QCOMPARE(c.characteristics[7]->tickedRows(), (QList<int>{2, 3, 4}));
    QCOMPARE(c.characteristics[9]->tickedRows(), (QList<int>{2, 3}));
    QCOMPARE(c.characteristics[10]->tickedRows(), (QList<int>{2, 3}));
    QCOMPARE(c.chklstSpecialExclude->tickedCount(), 0);
    QCOMPARE(c.location.chklstGroups->tickedRows(), QList<int>{0});
}

QTEST_MAIN(TestCropOpt)
#include "tst_cropopt.moc"
