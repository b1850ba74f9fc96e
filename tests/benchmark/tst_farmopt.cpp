/*
 * Drives TfrmSummFarmOpt through its own controls and compares the request record, the option
 * memory file, the summary and the output destination with fixed expectations. One farm fixture
 * and two options databases are built once and shared, while nearly every test builds its own
 * window from them, usually through window(). A test makes choices with click() or the combo
 * boxes, calls FillOptRecord() to encode them and then reads reportOpts(). The option memory file
 * in the temporary folder is the state that could leak between tests, so init() deletes it before
 * each one.
 */
#include "ClientDataSet.h"
#include "DemoPopulation.h"
#include "FarmFileBuilder.h"
#include "FarmFileSession.h"
#include "FarmOptMemory.h"
#include "IniFile.h"
#include "Messenger.h"
#include "OptionsDbBuilder.h"
#include "OptionsPickLists.h"
#include "Paths.h"
#include "PickListModel.h"
#include "ThermoOptRec.h"
#include "dmHdbClient.h"
#include "dmOptionsDb.h"
#include "dmTlHdbServer.h"
#include "frmPleaseWait.h"
#include "frmSummFarmOpt.h"
#include "testsupport_farmrun.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

namespace {

// The window's controls, found by their names.
struct FormUi
{
    // The pointers are borrowed from the window, so a FormUi may be a temporary but must not be
    // used after its window is gone.
    explicit FormUi(QWidget *w)
    {
        // The widget class is deduced from the field's own type, so a control with the right name
        // but another class counts as not found. The field is taken by reference, which lets one
        // lambda fill pointers of five different classes.
        const auto find = [w](auto *&field, const char *name) {
            field = w->findChild<std::remove_reference_t<decltype(*field)> *>(QString::fromLatin1(name));
            // qFatal ends the whole run, so no test goes on with a null control.
            if (!field)
                qFatal("no control %s", name);
        };
        find(PageControl1, "PageControl1");
        find(cbxFarmYear, "cbxFarmYear");
        find(cbxFarmReport, "cbxFarmReport");
        find(lstbxLocation, "lstbxLocation");
        find(lstbxSelector, "lstbxSelector");
        find(chklstStates, "chklstStates");
        find(chklstGroups, "chklstGroups");
        find(chklstRegions, "chklstRegions");
        find(chklstCounties, "chklstCounties");
        find(chklstYears, "chklstYears");
        find(chklstFarmType, "chklstFarmType");
        find(chklstCropAcres, "chklstCropAcres");
        find(chklstGrossInc, "chklstGrossInc");
        find(chklstNetInc, "chklstNetInc");
        find(chklstFarmAssets, "chklstFarmAssets");
        find(chklstOperAge, "chklstOperAge");
        find(chklstYearsFarm, "chklstYearsFarm");
        find(chklstSpecialInclude, "chklstSpecialInclude");
        find(chklstSpecialExclude, "chklstSpecialExclude");
        find(reditCurrOpts, "reditCurrOpts");
        find(btnViewOutput, "btnViewOutput");
        find(btnPrintOutput, "btnPrintOutput");
        find(btnCancel, "btnCancel");
        find(btnDefault, "btnDefault");
    }
    QTabWidget *PageControl1;
    QComboBox *cbxFarmYear, *cbxFarmReport;
    QListWidget *lstbxLocation, *lstbxSelector;
    QListView *chklstStates, *chklstGroups, *chklstRegions, *chklstCounties, *chklstYears, *chklstFarmType,
        *chklstCropAcres, *chklstGrossInc, *chklstNetInc, *chklstFarmAssets, *chklstOperAge, *chklstYearsFarm,
        *chklstSpecialInclude, *chklstSpecialExclude;
    QTextEdit *reditCurrOpts;
    QPushButton *btnViewOutput, *btnPrintOutput, *btnCancel, *btnDefault;
};

} // namespace

// The farm option window: the "All" rule, the request it encodes, the
// option memory, the summary and the buttons' destinations.
class TestFarmOpt : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test recognises these names: initTestCase() runs once at the start, init() before each
    // test function and data row, and allRule_data() supplies the rows for allRule().
    void initTestCase();
    void init();
    void allRule_data();
    void allRule();
    void mouseOnTheCheckBox();
    void defaultRequest();
    void encodesLocationsAndCharacteristics();
    void memoryRoundTrip();
    void restoreKeepsAChoiceInEveryList();
    void memoryWithoutFarmYearRestoresNothing();
    void defaultButtonResets();
    void summaryText();
    void destinations();
    void executeRemembersOnlyWhenRun();
    void executeWithoutYearEndAnalysis();

private:
    std::unique_ptr<TfrmSummFarmOpt> window(TdmOptionsDb *options = nullptr);
    static PickListModel *pickList(const QListView *view);
    static void click(QListView *list, const QString &text);
    static void click(QListView *list, int row);
    static QList<int> ticked(const QListView *list);
    static void selectReport(TfrmSummFarmOpt &w, int code);
    QString memoryPath() const { return m_dir.filePath(QStringLiteral("myKornstatFopts.ini")); }

    // Declared first and so destroyed last: the folder is removed only after the databases and the
    // fixture that use files in it have been destroyed.
    QTemporaryDir m_dir;
    TdmOptionsDb m_options;
    TdmOptionsDb m_optionsWithPlan; // report 29 offered
    FarmRunFixture m_fixture;
    // Declared before m_messengerScope, so the recorder outlives the scope that was built on it.
    RecordingMessenger m_messages;
    std::unique_ptr<MessengerScope> m_messengerScope;
};

// A failed check here makes Qt Test skip all the tests, so they can rely on the fixture and both
// databases being ready.
void TestFarmOpt::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Set up before the fixture and any window exist, so messages are recorded from the start.
    m_messengerScope = std::make_unique<MessengerScope>(m_messages);
    QString error;
    QVERIFY2(m_fixture.setUp(m_dir.path(), &error), qPrintable(error));
    const QString options = OptionsDbBuilder::write(m_dir.path(), &error);
    QVERIFY2(!options.isEmpty(), qPrintable(error));
    QVERIFY2(m_options.OpenOptionsDb(options), qPrintable(m_options.lastError()));
    // The second database differs from the first by one statement, which makes report 29
    // available. Tests that need that report pass this database to the window; the others keep the
    // plain set of reports.
    OptionsDbBuilder::Options withPlan;
    withPlan.extraSql << QStringLiteral(
        "UPDATE FarmReports SET AvailableForBenchmark = 1 WHERE ReportID = 29");
    const QString planFile = m_dir.filePath(QStringLiteral("plan.mdb"));
    QVERIFY2(OptionsDbBuilder::writeFile(planFile, withPlan, &error), qPrintable(error));
    QVERIFY2(m_optionsWithPlan.OpenOptionsDb(planFile), qPrintable(m_optionsWithPlan.lastError()));
}

// Without the removal a window would start with the choices an earlier test saved, and checks such
// as the default state "27" would depend on test order. A missing file is fine, as the result of
// remove() is ignored. Old messages are cleared because some tests require the list to be empty.
void TestFarmOpt::init()
{
    QFile::remove(memoryPath());
    m_messages.clear();
}

// Returns a window that is prepared but not shown, owned by the caller. A null options pointer
// selects the plain database m_options.
std::unique_ptr<TfrmSummFarmOpt> TestFarmOpt::window(TdmOptionsDb *options)
{
    auto w = std::make_unique<TfrmSummFarmOpt>(nullptr, FarmFileBuilder::farmName(), m_fixture.history(),
                                               nullptr, options ? options : &m_options);
    // The path has to be set before the window is prepared. Otherwise the remembered choices would
    // come from the personal folder of whoever runs the tests.
    w->setOptionMemoryPath(memoryPath());
    w->prepareDialog();
    return w;
}

// Callers use the result without a check, so a view with a different model stops the run here
// instead of returning null.
PickListModel *TestFarmOpt::pickList(const QListView *view)
{
    auto *model = qobject_cast<PickListModel *>(view->model());
    if (!model)
        qFatal("%s shows no pick list", qPrintable(view->objectName()));
    return model;
}

// What the view does when the user clicks an item's check box.
void TestFarmOpt::click(QListView *list, int row)
{
    // Reads the present state and asks for the opposite, so clicking the same row twice ticks and
    // then unticks it. setData() must return true even when the "All" rule overrides the request,
    // as when a lone "All" is clicked. A failed QVERIFY leaves only this helper; the test is
    // marked as failed but carries on.
    PickListModel *model = pickList(list);
    const QModelIndex index = model->index(row);
    const bool ticked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    QVERIFY(model->setData(index, ticked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole));
}

// Finds the row by its exact text and then clicks it by number. The -1 asks for every match, so
// both a missing text and a duplicate one fail the check, and nothing is clicked in either case.
void TestFarmOpt::click(QListView *list, const QString &text)
{
    const QModelIndexList found =
        list->model()->match(list->model()->index(0, 0), Qt::DisplayRole, text, -1, Qt::MatchExactly);
    QVERIFY2(found.size() == 1, qPrintable(text));
    click(list, found.first().row());
}

// Rows come back in ascending order whatever the order of the clicks, so they can be compared
// directly with a fixed list.
QList<int> TestFarmOpt::ticked(const QListView *list)
{
    QList<int> rows;
    for (int i = 0; i < list->model()->rowCount(); ++i) {
        if (list->model()->index(i, 0).data(Qt::CheckStateRole).toInt() == Qt::Checked)
            rows << i;
    }
    return rows;
}

// Searches by the code held in each item's record, because a report's position depends on which
// reports the options database offers. If no item carries the code the selection stays as it was,
// and the closing comparison reports that.
void TestFarmOpt::selectReport(TfrmSummFarmOpt &w, int code)
{
    QComboBox *reports = FormUi(&w).cbxFarmReport;
    for (int i = 0; i < reports->count(); ++i) {
        if (OptionsPickLists::record<TFarmReportCbxRec>(reports, i)->iReportHistoricCode == code)
            reports->setCurrentIndex(i);
    }
    QCOMPARE(FarmOptEncoding::chosenReportCode(w.controls()), code);
}

// Row 0 is "All". For the clicks 2, 3, 0 the ticks go from {0} to {2}, then {2, 3}, and back to
// {0}. For 2, 2 the second click would leave nothing ticked, so "All" returns.
void TestFarmOpt::allRule_data()
{
    QTest::addColumn<QList<int>>("clicks");
    QTest::addColumn<QList<int>>("expected");
    QTest::newRow("one item unticks All") << QList<int>{2} << QList<int>{2};
    QTest::newRow("two items") << QList<int>{2, 3} << QList<int>{2, 3};
    QTest::newRow("last item off ticks All") << QList<int>{2, 2} << QList<int>{0};
    QTest::newRow("one of two off") << QList<int>{2, 3, 2} << QList<int>{3};
    QTest::newRow("All unticks the others") << QList<int>{2, 3, 0} << QList<int>{0};
    QTest::newRow("All cannot be unticked alone") << QList<int>{0} << QList<int>{0};
}

void TestFarmOpt::allRule()
{
    QFETCH(QList<int>, clicks);
    QFETCH(QList<int>, expected);
    auto w = window();
    // Runs the same clicks on one characteristics list and one location list. Each must start with
    // only "All" ticked, or the expected rows would not apply.
    for (QListView *list : {FormUi(w.get()).chklstFarmType, FormUi(w.get()).chklstGroups}) {
        QCOMPARE(ticked(list), QList<int>{0});
        for (const int row : clicks)
            click(list, row);
        QCOMPARE(ticked(list), expected);
    }
}

// The views hand a real click on an item's check box to the pick list, so
// the rule and the dependent lists follow the mouse as they follow setData.
void TestFarmOpt::mouseOnTheCheckBox()
{
    auto w = window();
    FormUi ui(w.get());
    // The window must be shown, because the clicks below depend on laid out items and a visible
    // viewport.
    w->show();
    // Asks the style where it draws the check box and clicks the middle of it. The option has to
    // describe the item as the view would: without HasCheckIndicator the style reserves no room
    // for a box. The rectangle is in viewport coordinates, so the click goes to the viewport and
    // not to the view.
    const auto clickBox = [](QListView *view, int row) {
        const QModelIndex index = view->model()->index(row, 0);
        QStyleOptionViewItem option;
        option.initFrom(view);
        option.rect = view->visualRect(index);
        option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
        option.text = index.data().toString();
        const QRect box = view->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, view);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, box.center());
    };

    // A mouse click needs the list to be on screen, unlike click(), which talks to the model. The
    // page and the selector row bring up the farm type list, and the check that follows confirms
    // it.
    ui.PageControl1->setCurrentIndex(2);
    ui.lstbxSelector->setCurrentRow(1);
    QVERIFY(ui.chklstFarmType->isVisible() && ui.chklstFarmType->isEnabled());
    clickBox(ui.chklstFarmType, 2);
    QCOMPARE(ticked(ui.chklstFarmType), QList<int>{2});
    clickBox(ui.chklstFarmType, 0);
    QCOMPARE(ticked(ui.chklstFarmType), QList<int>{0});

    // A state clicked with the mouse: the groups follow once the list is left.
    ui.PageControl1->setCurrentIndex(1);
    ui.lstbxLocation->setCurrentRow(0);
    // Counted while only the starting state is ticked, to show below that the list grows only
    // after the state list is left.
    const int groupsBefore = pickList(ui.chklstGroups)->count();
    const int iowa = pickList(ui.chklstStates)->rowOf(QStringLiteral("Iowa"));
    // Row 0 is "All", so a real state must lie above it.
    QVERIFY(iowa > 0);
    clickBox(ui.chklstStates, iowa);
    // Iowa joins Minnesota, which is ticked from the start, hence two rows.
    QCOMPARE(ticked(ui.chklstStates).size(), 2);
    QCOMPARE(pickList(ui.chklstGroups)->count(), groupsBefore);
    // Moving to another location row is what refills the groups; the tick alone left their number
    // unchanged.
    ui.lstbxLocation->setCurrentRow(1);
    QVERIFY(pickList(ui.chklstGroups)->count() > groupsBefore);
}

void TestFarmOpt::defaultRequest()
{
    auto w = window();
    // The year box lists the farm history's years in the history's order,
    // the last one chosen.
    QStringList historyYears;
    // This is the fixture's own dataset, not a copy, and the loop leaves its cursor at the end.
    ClientDataSet &history = *m_fixture.history()->cdsFmGeneric;
    for (history.first(); !history.eof(); history.next())
        historyYears << history.fieldByName(QStringLiteral("Year")).asString();
    QComboBox *years = FormUi(w.get()).cbxFarmYear;
    QStringList shown;
    for (int i = 0; i < years->count(); ++i)
        shown << years->itemText(i);
    QCOMPARE(shown, historyYears);
    QCOMPARE(years->currentText(), QStringLiteral("2024"));

    // The record is read only after FillOptRecord(), which encodes what the controls show at that
    // moment.
    w->FillOptRecord();
    const TThermoOptRec &r = w->reportOpts();
    QCOMPARE(r.Enterprise, 4);
    QCOMPARE(r.FarmOption, 1);
    QCOMPARE(r.ReportType, 2);
    QCOMPARE(r.State, QStringLiteral("27"));
    // "All" for groups has an identifier of its own, while the other lists checked here use "0"
    // for it.
    QCOMPARE(r.GroupName, QString::fromLatin1(kAllGroupsGuid));
    QCOMPARE(r.Region, QStringLiteral("0"));
    QCOMPARE(r.County, QStringLiteral("0"));
    // The default group year is the farm's own year: no 2024 farm set against a 2023 group.
    QCOMPARE(r.Years, QStringLiteral("2024"));
    QCOMPARE(r.Years, QString::number(r.FarmYrToCompare));
    for (const QString *c : {&r.FarmType, &r.CropAcres, &r.GrossFarmInc, &r.NetFarmIncome, &r.TotalFmAssets,
                             &r.DebtToAssetRatio, &r.AgeOfOperator, &r.YearsFarming})
        QCOMPARE(*c, QStringLiteral("0"));
    QCOMPARE(r.SpSortsToInc, QStringLiteral("0"));
    QCOMPARE(r.SpSortsToExc, QStringLiteral("0"));
    QCOMPARE(r.FmBusTypeList, QStringLiteral("0"));
    QCOMPARE(r.CpHistCode, 125);
    QCOMPARE(r.ColumnHeading, 1);
    QCOMPARE(r.AverageColumn, 1);
    QCOMPARE(r.FarmYrToCompare, 2024);
    QVERIFY(r.QueryDesc.isEmpty());
}

void TestFarmOpt::encodesLocationsAndCharacteristics()
{
    auto w = window();
    FormUi ui(w.get());
    ui.PageControl1->setCurrentIndex(1);

    // One state with all regions: its counties are on offer.
    ui.lstbxLocation->setCurrentRow(3);
    // Only one state is ticked at this point, so its counties can be found by name; click() would
    // fail on a text that is not listed.
    click(ui.chklstCounties, QStringLiteral("Minnesota East County"));
    click(ui.chklstCounties, QStringLiteral("Minnesota West County"));
    w->FillOptRecord();
    QCOMPARE(w->reportOpts().County, QStringLiteral("27003,27007"));
    QCOMPARE(w->reportOpts().Region, QStringLiteral("0"));

    // A second state: the dependent lists follow once the state list is left.
    ui.lstbxLocation->setCurrentRow(0);
    click(ui.chklstStates, QStringLiteral("Iowa"));
    ui.lstbxLocation->setCurrentRow(2);
    QCOMPARE(pickList(ui.chklstCounties)->count(), 1); // only "All" for two states
    // These names are on offer only because the region list was refilled when the state list was
    // left. The same holds for the Iowa group below.
    click(ui.chklstRegions, QStringLiteral("Iowa Southwest"));
    click(ui.chklstRegions, QStringLiteral("Minnesota Northeast"));
    ui.lstbxLocation->setCurrentRow(1);
    click(ui.chklstGroups, QStringLiteral("Iowa Management Education"));

    ui.PageControl1->setCurrentIndex(2);
    // The list starts with the default year ticked, so this click replaces 2024 with "All".
    click(ui.chklstYears, 0); // All years
    click(ui.chklstFarmType, 2);
    click(ui.chklstFarmType, 4);
    click(ui.chklstYearsFarm, 1);
    click(ui.chklstSpecialInclude, QStringLiteral("Organic farm"));
    click(ui.chklstSpecialInclude, QStringLiteral("Irrigated farm"));
    click(ui.chklstSpecialExclude, QStringLiteral("Custom work income"));

    w->FillOptRecord();
    const TThermoOptRec &r = w->reportOpts();
    // Iowa was ticked after Minnesota, yet its code comes first: the request does not follow the
    // order of the clicks.
    QCOMPARE(r.State, QStringLiteral("19,27"));
    // memoryRoundTrip() picks region 2 alone and gets counties 19005 and 19007, so region 3 adds
    // 27001 and 27003. The counties ticked earlier were dropped when the county list shrank to
    // "All", which is why 27007 is absent.
    QCOMPARE(r.Region, QStringLiteral("2,3"));
    // The regions' counties stand for the county choice.
    QCOMPARE(r.County, QStringLiteral("19005,19007,27001,27003"));
    QString iowaGroup;
    for (const DemoData::GroupItem &g : DemoData::groups()) {
        if (g.name == QLatin1String("Iowa Management Education"))
            iowaGroup = g.organizationId;
    }
    QCOMPARE(r.GroupName, iowaGroup);
    // "All" years is written out year by year, not as "0". Separators differ too: years and farm
    // types are joined with a comma and a space, while states, regions, counties and special sorts
    // use a bare comma. The comparisons are exact, so both forms matter.
    QCOMPARE(r.Years, QStringLiteral("2024, 2023, 2022, 2021, 2020, 2019"));
    QCOMPARE(r.FarmType, QStringLiteral("2, 4"));
    QCOMPARE(r.YearsFarming, QStringLiteral("1"));
    QCOMPARE(r.CropAcres, QStringLiteral("0"));
    QCOMPARE(r.SpSortsToInc, QStringLiteral("101,103"));
    QCOMPARE(r.SpSortsToExc, QStringLiteral("105"));
}

// Makes choices in one window, saves them, checks the raw file, then opens a second window on the
// same file and requires it to encode the same request.
void TestFarmOpt::memoryRoundTrip()
{
    auto w = window();
    FormUi ui(w.get());
    ui.cbxFarmYear->setCurrentIndex(ui.cbxFarmYear->findText(QStringLiteral("2022")));
    // Item 1 carries report code 3, the value expected in the file below.
    ui.cbxFarmReport->setCurrentIndex(1);
    ui.lstbxLocation->setCurrentRow(0);
    click(ui.chklstStates, QStringLiteral("Iowa"));
    // Leaving the state list brings in the Iowa regions and groups; without this step the next
    // clicks would not find their texts.
    ui.lstbxLocation->setCurrentRow(2);
    click(ui.chklstRegions, QStringLiteral("Iowa Southwest"));
    click(ui.chklstGroups, QStringLiteral("Iowa Farm Business Association"));
    click(ui.chklstGroups, QStringLiteral("Minnesota Management Education"));
    click(ui.chklstYears, 0);
    click(ui.chklstFarmType, 2);
    click(ui.chklstFarmType, 4);
    click(ui.chklstSpecialInclude, QStringLiteral("Organic farm"));
    click(ui.chklstSpecialInclude, QStringLiteral("Irrigated farm"));
    w->FillOptRecord();
    // Saved by hand because this window never goes through Execute(), which remembers the choices
    // when a report is run.
    w->SaveOptToFile();
    const TThermoOptRec saved = w->reportOpts();

    // The file keeps the lists as the request carries them, commas and all.
    QFile file(memoryPath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(bytes.startsWith("[FARM]"));
    // The line break added to each expected text pins the end of the value, so "Region=2" is not
    // satisfied by a line reading "Region=2,3".
    for (const QByteArray &line :
         {QByteArray("FarmYear=2022"), QByteArray("ReportCode=3"), QByteArray("State=19,27"),
          QByteArray("Region=2"), QByteArray("County=19005,19007"),
          QByteArray("Years=2024, 2023, 2022, 2021, 2020, 2019"), QByteArray("FarmType=2, 4"),
          QByteArray("SpInclude=101,103"), QByteArray("SpExclude=0"), QByteArray("FmBusTypeList=0")})
        QVERIFY2(bytes.contains(line + '\n'), line.constData());
    QVERIFY(bytes.contains("GroupName=" + saved.GroupName.toLatin1() + '\n'));
    // Two groups were ticked, so the value must hold a comma. This makes sure the round trip
    // covers a list of groups and not a single one.
    QVERIFY(saved.GroupName.contains(QLatin1Char(',')));

    auto again = window();
    FormUi ui2(again.get());
    QCOMPARE(ui2.cbxFarmYear->currentText(), QStringLiteral("2022"));
    QCOMPARE(ticked(ui2.chklstYears), (QList<int>{1, 2, 3, 4, 5, 6})); // every year, one by one
    QCOMPARE(ticked(ui2.chklstFarmType), (QList<int>{2, 4}));
    again->FillOptRecord();
    const TThermoOptRec &restored = again->reportOpts();
    QCOMPARE(restored.ReportType, saved.ReportType);
    QCOMPARE(restored.State, saved.State);
    QCOMPARE(restored.GroupName, saved.GroupName);
    QCOMPARE(restored.Region, saved.Region);
    QCOMPARE(restored.County, saved.County);
    // The requests agree although the ticks differ: the first window had "All" ticked, the second
    // has six single years, and both encode to the same text.
    QCOMPARE(restored.Years, saved.Years);
    QCOMPARE(restored.FarmType, saved.FarmType);
    QCOMPARE(restored.SpSortsToInc, saved.SpSortsToInc);
    QCOMPARE(restored.SpSortsToExc, saved.SpSortsToExc);
    QCOMPARE(restored.FarmYrToCompare, 2022);

    // Without a path of its own the window remembers in the program's
    // personal folder.
    TfrmSummFarmOpt plain(nullptr, QString(), nullptr, nullptr, &m_options);
    // Only the default path is asked for, so this window needs no farm history and is never
    // prepared.
    QCOMPARE(plain.optionMemoryPath(),
             Paths::personalDir() + QStringLiteral("myKornstat/myKornstatFopts.ini"));
}

// Feeds the window a memory file written by hand, with codes the lists do not offer, a broken list
// and an empty value, and checks what each list falls back to.
void TestFarmOpt::restoreKeepsAChoiceInEveryList()
{
    IniFile ini(memoryPath());
    const QString s = QString::fromLatin1(FarmOptMemory::kSection);
    // Valid codes in a mixed value survive: "3, 7" leaves farm type 3, and "101, 999" leaves the
    // special sort 101. A value with no usable code, such as crop acres "7" or the empty net
    // income, leaves "All". No value is written for total farm assets, which covers a missing key.
    const std::pair<const char *, const char *> values[] = {
        {"FarmYear", "2023"},  {"ReportCode", "3"},
        {"State", "98"},       {"GroupName", "{00000000-0000-0000-0000-000000000000}"},
        {"Region", "99"},      {"County", "27099"},
        {"Years", "1999"},     {"FarmType", "3, 7"},
        {"CropAcres", "7"},    {"GrossFarmInc", "2, x, 3"},
        {"NetFarmIncome", ""}, {"SpInclude", "101, 999"},
        {"SpExclude", "0"}};
    for (const auto &[key, value] : values)
        QVERIFY(ini.writeString(s, QString::fromLatin1(key), QString::fromLatin1(value)));

    // Created only after the file is complete, since window() returns with the remembered choices
    // already applied.
    auto w = window();
    FormUi ui(w.get());
    QCOMPARE(ui.cbxFarmYear->currentText(), QStringLiteral("2023"));
    QCOMPARE(ui.cbxFarmReport->currentIndex(), 1);
    // Codes that are no longer offered leave "All", never an empty choice.
    for (QListView *list : {ui.chklstStates, ui.chklstGroups, ui.chklstRegions, ui.chklstCounties,
                            ui.chklstCropAcres, ui.chklstNetInc, ui.chklstFarmAssets})
        QCOMPARE(ticked(list), QList<int>{0});
    QCOMPARE(ticked(ui.chklstYears), QList<int>{1}); // the default year
    QCOMPARE(ticked(ui.chklstFarmType), QList<int>{3});
    QCOMPARE(ticked(ui.chklstGrossInc), QList<int>{2}); // reading stops at "x"
    // The special sort lists have no "All" row: row 0 is the item with code 101. A stored "0"
    // therefore means that nothing is ticked, as the exclude list shows.
    QCOMPARE(ticked(ui.chklstSpecialInclude), QList<int>{0});
    QVERIFY(ticked(ui.chklstSpecialExclude).isEmpty());

    // The two fallbacks differ. A state that is not offered ends as "All", encoded "0", and not as
    // the starting state 27. A year that is not offered ends as 2024, the first one listed, even
    // though the restored farm year is 2023.
    w->FillOptRecord();
    QCOMPARE(w->reportOpts().State, QStringLiteral("0"));
    QCOMPARE(w->reportOpts().Years, QStringLiteral("2024"));
}

// An empty FarmYear marks the memory as unusable as a whole: the stored state 19 is ignored and
// the starting state 27 stays.
void TestFarmOpt::memoryWithoutFarmYearRestoresNothing()
{
    IniFile ini(memoryPath());
    QVERIFY(ini.writeString(QStringLiteral("FARM"), QStringLiteral("State"), QStringLiteral("19")));
    QVERIFY(ini.writeString(QStringLiteral("FARM"), QStringLiteral("FarmYear"), QString()));
    auto w = window();
    w->FillOptRecord();
    QCOMPARE(w->reportOpts().State, QStringLiteral("27"));
}

void TestFarmOpt::defaultButtonResets()
{
    auto w = window();
    FormUi ui(w.get());
    w->FillOptRecord();
    // Kept as a copy, so that filling the record again below cannot change the values the reset is
    // compared with.
    const TThermoOptRec defaults = w->reportOpts();

    ui.cbxFarmYear->setCurrentIndex(0);
    ui.cbxFarmReport->setCurrentIndex(2);
    click(ui.chklstStates, 0);
    click(ui.chklstGroups, 2);
    click(ui.chklstYears, 3);
    click(ui.chklstOperAge, 2);
    click(ui.chklstSpecialExclude, 1);
    w->FillOptRecord();
    // Confirms that the changes reached the request; otherwise the checks after the reset would
    // pass even if the button did nothing.
    QVERIFY(w->reportOpts().State != defaults.State);
    const int groupItems = pickList(ui.chklstGroups)->count();

    ui.btnDefault->click();
    QCOMPARE(pickList(ui.chklstGroups)->count(), groupItems); // the location lists are not refilled
    w->FillOptRecord();
    const TThermoOptRec &r = w->reportOpts();
    QCOMPARE(r.FarmYrToCompare, defaults.FarmYrToCompare);
    QCOMPARE(r.ReportType, defaults.ReportType);
    QCOMPARE(r.State, QStringLiteral("27"));
    QCOMPARE(r.GroupName, defaults.GroupName);
    QCOMPARE(r.Years, QStringLiteral("2024"));
    QCOMPARE(r.AgeOfOperator, QStringLiteral("0"));
    QCOMPARE(r.SpSortsToExc, QStringLiteral("0"));
}

void TestFarmOpt::summaryText()
{
    auto w = window();
    FormUi ui(w.get());
    click(ui.chklstFarmType, 2);
    click(ui.chklstFarmType, 3);
    click(ui.chklstSpecialInclude, QStringLiteral("Organic farm"));
    // The summary is read right after this page change, with no call to FillOptRecord() in the
    // test, so opening the page has to be enough to bring it up to date.
    ui.PageControl1->setCurrentIndex(3);

    // The box form names every list, even those left at "All", with one choice per line indented
    // by ten spaces. The separator lines hold five spaces and are not empty, which matters because
    // the lines are compared exactly.
    QStringList box{QStringLiteral("My Information"),
                    QStringLiteral("     Year to compare: 2024"),
                    QStringLiteral("     Report: Financial Standards Measures"),
                    QStringLiteral("     "),
                    QStringLiteral("Kornstat Location"),
                    QStringLiteral("     State(s)"),
                    QStringLiteral("          Minnesota"),
                    QStringLiteral("     Region(s)"),
                    QStringLiteral("          All"),
                    QStringLiteral("     Group(s)"),
                    QStringLiteral("          All"),
                    QStringLiteral("     County(s)"),
                    QStringLiteral("          All"),
                    QStringLiteral("     "),
                    QStringLiteral("Kornstat Farm Characteristics"),
                    QStringLiteral("     Years"),
                    QStringLiteral("          2024"),
                    QStringLiteral("     Farm Type"),
                    QStringLiteral("          Dairy"),
                    QStringLiteral("          Hog")};
    // These seven characteristics were not touched, so each adds its title and "All", in the order
    // in which the window lists them.
    for (const char *title : {"Total Crop Acres", "Gross Farm Income", "Net Farm Income", "Total Farm Assets",
                              "Debt To Asset Ratio", "Age Of Operator", "Number Of Years Farming"})
        box << QStringLiteral("     ") + QString::fromLatin1(title) << QStringLiteral("          All");
    box << QStringLiteral("     Including special sort items: ") << QStringLiteral("          Organic farm")
        << QStringLiteral("     No special sort items to exclude");
    QCOMPARE(w->summary().boxLines, box);
    QCOMPARE(ui.reditCurrOpts->toPlainText(), box.join(QLatin1Char('\n')));

    // The listing is the short form: lists left at "All" and the empty exclude list are omitted,
    // and several choices share one line, as in "Dairy; Hog".
    const QStringList listing{QStringLiteral("My Information"),
                              QStringLiteral("     Year to compare: 2024"),
                              QStringLiteral("     Report: Financial Standards Measures"),
                              QStringLiteral("     "),
                              QStringLiteral("Kornstat Location"),
                              QStringLiteral("     State(s): Minnesota"),
                              QStringLiteral("     "),
                              QStringLiteral("Kornstat Farm Characteristics"),
                              QStringLiteral("     Years: 2024"),
                              QStringLiteral("     Farm Type: Dairy; Hog"),
                              QStringLiteral("     Including special sort items:Organic farm")};
    QCOMPARE(w->slAllOptions(), listing);
    QCOMPARE(w->summary().farmInfoLine, QStringLiteral("Prairie Demo Farm; 2024 analysis"));
    QCOMPARE(w->summary().reportDescLine, QStringLiteral("Financial Standards Measures"));
}

void TestFarmOpt::destinations()
{
    auto preview = window();
    FormUi(preview.get()).btnViewOutput->click();
    QCOMPARE(preview->OutputDestination(), rdScreen);
    QCOMPARE(preview->result(), int(QDialog::Accepted));

    auto print = window();
    FormUi(print.get()).btnPrintOutput->click();
    QCOMPARE(print->OutputDestination(), rdPrinter);

    auto cancel = window();
    // A destination is set beforehand so that rdNone can only result from the cancel button, not
    // from the value a new window starts with. The closed window below is prepared in the same
    // way.
    cancel->setDestination(rdScreen);
    FormUi(cancel.get()).btnCancel->click();
    QCOMPARE(cancel->OutputDestination(), rdNone);

    auto closed = window();
    closed->setDestination(rdPrinter);
    closed->show();
    QVERIFY(closed->close());
    QCOMPARE(closed->OutputDestination(), rdNone);

    auto plan = window(&m_optionsWithPlan);
    // The same view button leads to rdPDFScreen with report 29, while the default report gave
    // rdScreen above. Only the second options database offers that report.
    selectReport(*plan, 29);
    FormUi(plan.get()).btnViewOutput->click();
    QCOMPARE(plan->OutputDestination(), rdPDFScreen);
}

void TestFarmOpt::executeRemembersOnlyWhenRun()
{
    // Runs a whole Execute() with one scripted user action, then checks what must hold however it
    // ended: no please-wait notice is left open and the lists are emptied.
    const auto execute = [this](TdmOptionsDb *options, const std::function<void(TfrmSummFarmOpt &)> &act) {
        TfrmSummFarmOpt w(nullptr, FarmFileBuilder::farmName(), m_fixture.history(), nullptr, options);
        w.setOptionMemoryPath(memoryPath());
        // Execute() does not return until the window is finished, so the action is queued first
        // and fires once the window's event loop runs. With w as the context object, the timer is
        // dropped if the window is destroyed before that.
        QTimer::singleShot(0, &w, [&w, act] { act(w); });
        w.Execute();
        QCOMPARE(pleaseWaitNesting(), 0);
        QCOMPARE(pickList(FormUi(&w).chklstStates)->count(), 0); // the pick lists are released
    };
    execute(&m_options, [](TfrmSummFarmOpt &w) { FormUi(&w).btnCancel->click(); });
    execute(&m_options, [](TfrmSummFarmOpt &w) { w.close(); });
    // Checked before the next run, because that one does write the file.
    QVERIFY(!QFile::exists(memoryPath()));
    QVERIFY(m_messages.messages().isEmpty());

    // The one-page plan runs as well (here without a service client, so it
    // ends quietly), with the choices remembered.
    execute(&m_optionsWithPlan, [](TfrmSummFarmOpt &w) {
        selectReport(w, 29);
        FormUi(&w).btnViewOutput->click();
    });
    QVERIFY(m_messages.messages().isEmpty());
    QCOMPARE(IniFile(memoryPath()).readString(QStringLiteral("FARM"), QStringLiteral("ReportCode")),
             QStringLiteral("29"));
}

void TestFarmOpt::executeWithoutYearEndAnalysis()
{
    // A farm file whose only analyses are of another type: no year to compare.
    const QString dir = m_dir.filePath(QStringLiteral("other-analyses"));
    QVERIFY(QDir().mkpath(dir));
    // A fixture and folder of its own, so that the changed farm file does not affect the one the
    // other tests share.
    FarmRunFixture fixture;
    QString error;
    // Passed to setUp(), which hands it the path of the farm file to change. It returns false if
    // the database cannot be opened or the update fails. The statement has no WHERE clause, so no
    // analysis keeps its former type.
    const auto onlyOtherAnalyses = [](const QString &farmFile) {
        bool done = false;
        {
            // The inner block destroys the connection object and the query before removeDatabase()
            // is called. Qt requires this, as a connection still in use cannot be removed cleanly.
            QSqlDatabase db =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("patch-farm"));
            db.setDatabaseName(farmFile);
            done = db.open() && QSqlQuery(db).exec(QStringLiteral("UPDATE HdbMainData SET AnalysisType = 5"));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("patch-farm"));
        return done;
    };
    QVERIFY2(fixture.setUp(dir, &error, onlyOtherAnalyses), qPrintable(error));

    TfrmSummFarmOpt w(nullptr, FarmFileBuilder::farmName(), fixture.history(), nullptr, &m_options);
    w.setOptionMemoryPath(memoryPath());
    bool opened = false;
    // Needs an event loop to fire, so opened stays false if Execute() returns without showing the
    // window. If the window did open, the click would close it and the test would fail instead of
    // hanging.
    QTimer::singleShot(0, &w, [&w, &opened] {
        opened = true;
        FormUi(&w).btnViewOutput->click();
    });
    w.Execute();
    // Said at once, before any choice is made, and nothing is run or remembered.
    QVERIFY(!opened);
    // Exactly one message is expected, so a second warning would fail here too.
    QCOMPARE(m_messages.texts(), QStringList{FarmReportRun::noYearEndAnalysisMessage()});
    QCOMPARE(m_messages.messages().front().icon, Messenger::Icon::Warning);
    QVERIFY(!QFile::exists(memoryPath()));
    QCOMPARE(pleaseWaitNesting(), 0);
}

// Supplies main() and runs the slots. The generated moc code is included after it because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestFarmOpt)
#include "tst_farmopt.moc"
