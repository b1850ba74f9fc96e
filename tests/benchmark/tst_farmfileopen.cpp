/*
 * Opens, refuses, reopens and closes farm files through the main window and checks what the user
 * and the report windows then see. init() builds a new environment and window for each test, and
 * most tests write a demo farm there and pass it to LoadTlFile(). They then compare the title, the
 * producer panel, the list of recent files, the history data sets and the messages the environment
 * collected. countRows() and execute() reach the same file through connections of their own, to
 * check or prepare its contents apart from the window.
 */
#include "testsupport_mainapp.h"

#include "ClientDataSet.h"
#include "DbConnection.h"
#include "DmFarmFileSql.h"
#include "FarmFileBuilder.h"
#include "MruList.h"
#include "TlProgramSettings.h"
#include "TlProgramVars.h"
#include "dmHdbClient.h"
#include "frmImages.h"
#include "frmMainApp.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSqlDatabase>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

// Opening a farm file from the main window: the checks, the history the
// report windows read, the producer panel, and closing it again.
class TestFarmFileOpen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void opensTheDemoFarm();
    void historyQueries();
    void refusedFiles_data();
    void refusedFiles();
    void reopeningMakesNewObjects();
    void lowerCaseExtension();
    void anotherFolderBecomesTheDataFolder();
    void closeReleasesEverything();
    void openedReadOnly();
    void producerInfo_data();
    void producerInfo();
    void businessTypeFromTheMasterLists_data();
    void businessTypeFromTheMasterLists();

private:
    // The panel is read as the user sees it, one string per line. Separator lines hold two spaces,
    // so they come back as "  " and not as empty strings.
    QStringList memoLines() const
    {
        return m_window->findChild<QPlainTextEdit *>(QStringLiteral("mmoProducerInfo"))
            ->toPlainText()
            .split(QLatin1Char('\n'));
    }
    // Rows of sql run directly on the file.
    static int countRows(const QString &fileName, const QString &sql);
    // True means that the statement ran, not that it changed a row.
    static bool execute(const QString &fileName, const QString &sql, const QVariant &value);
    void expectNoFile() const;

    // The window is declared after the environment it comes from, so it is also destroyed first if
    // cleanup() has not done so.
    std::unique_ptr<MainAppTestEnv> m_env;
    std::unique_ptr<TfrmMainApp> m_window;
};

void TestFarmFileOpen::init()
{
    m_env = std::make_unique<MainAppTestEnv>();
    QVERIFY(m_env->isValid());
    // The program files are written before the variables are set up, and the window is made last.
    // A failed check returns at once, and the test itself is then not run.
    QVERIFY(m_env->writeProgramFiles());
    QVERIFY(m_env->initVars());
    m_window = m_env->makeWindow();
}

void TestFarmFileOpen::cleanup()
{
    // The window goes first, while the environment that made it is still there.
    m_window.reset();
    m_env.reset();
}

int TestFarmFileOpen::countRows(const QString &fileName, const QString &sql)
{
    // Stays -1 when the file cannot be opened or the query fails, so a failure is not mistaken for
    // a result without rows, which gives 0.
    int rows = -1;
    {
        // The inner block ends the life of the query and the database handle before
        // removeDatabase(). Qt warns about a connection that is still in use, and queries on it
        // stop working.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("count"));
        db.setDatabaseName(fileName);
        // SQLite does not create a missing file in this mode, so a wrong path gives -1 instead of
        // leaving an empty database behind.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery query(db);
            // Wrapping the statement as a subquery lets SQLite count the rows of a whole select,
            // joins and filters included.
            if (query.exec(QStringLiteral("select count(*) from (%1)").arg(sql)) && query.next())
                rows = query.value(0).toInt();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("count"));
    return rows;
}

bool TestFarmFileOpen::execute(const QString &fileName, const QString &sql, const QVariant &value)
{
    bool ok = false;
    {
        // Opened for writing, unlike in countRows(). The block again makes sure that query and
        // handle are gone before the connection is removed.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("write"));
        db.setDatabaseName(fileName);
        if (db.open()) {
            QSqlQuery query(db);
            ok = query.prepare(sql);
            query.addBindValue(value);
            // A statement that could not be prepared is not run, and the result stays false.
            ok = ok && query.exec();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("write"));
    return ok;
}

void TestFarmFileOpen::expectNoFile() const
{
    // The checks cover both sides of a closed file: the objects behind it are gone, and the title,
    // the Close action and the producer panel are back to their state without a farm.
    QVERIFY(!m_window->farmFile().farmFile());
    QVERIFY(!m_window->farmFile().serverDmList());
    QVERIFY(!m_window->dmTilloraHdb());
    QCOMPARE(m_window->windowTitle(), QStringLiteral("myKornstat"));
    QVERIFY(!m_window->findChild<QAction *>(QStringLiteral("acFileClose"))->isEnabled());
    // Most tests never show the window, and isVisible() would then be false in any case.
    // isVisibleTo() tells whether the panel would appear if the window were shown.
    QVERIFY(!m_window->findChild<QWidget *>(QStringLiteral("pnlMainInfo"))->isVisibleTo(m_window.get()));
}

void TestFarmFileOpen::opensTheDemoFarm()
{
    const QString farm = m_env->demoFarm();
    QVERIFY(!farm.isEmpty());
    const TfrmImages images;
    m_window->setImages(images);
    m_window->resize(1024, 720);
    m_window->show();
    m_window->LoadTlFile(farm);

    QVERIFY(m_env->messenger.messages().isEmpty());
    QVERIFY(m_window->farmFile().isOpen());
    // The short name comes from the file name without its folder and extension, while the farm
    // name comes from the producer's first and last name. The title uses the short name.
    QCOMPARE(m_window->shortFileName(), QStringLiteral("Prairie Demo Farm"));
    QCOMPARE(m_window->farmName(), QStringLiteral("Dana Sample"));
    QCOMPARE(m_window->windowTitle(), QStringLiteral("myKornstat [Prairie Demo Farm]"));
    // The order matters: name, business, business type and address, then the phone numbers, the
    // e-mail address and the other lines, each group set off by a separator line. The last
    // separator stays even though no other lines follow it.
    QCOMPARE(memoLines(),
             (QStringList{QStringLiteral("Dana Sample"), QStringLiteral("Prairie Demo Farm"),
                          QStringLiteral("Partnership"), QStringLiteral("1 Field Road"),
                          QStringLiteral("Hometown HS 00000"), QStringLiteral("  "),
                          QStringLiteral("Phone: 555-0100"), QStringLiteral("Cell Phone: 555-0101"),
                          QStringLiteral("  "), QStringLiteral("E-Mail: dana@example.invalid"),
                          QStringLiteral("  ")}));
    QCOMPARE(m_window->mruFileList().items(), QStringList{farm});

    // With KORNSTAT_SCREENSHOT_DIR set, the window as the user sees it:
    //   KORNSTAT_SCREENSHOT_DIR=/tmp/shots ctest -R tst_farmfileopen
    const QString shots = qEnvironmentVariable("KORNSTAT_SCREENSHOT_DIR");
    if (!shots.isEmpty()) {
        QDir().mkpath(shots);
        // Lets pending layout and paint events run, so that the picture shows the loaded farm.
        QCoreApplication::processEvents();
        QVERIFY(m_window->grab().save(shots + QStringLiteral("/mainapp-demo-farm.png")));
    }
}

void TestFarmFileOpen::historyQueries()
{
    const QString farm = m_env->demoFarm();
    m_window->LoadTlFile(farm);
    TdmHdbClient *hdb = m_window->dmTilloraHdb();
    QVERIFY(hdb);
    // Each case names a history data set, the table joined to HdbMainData, the filter its rows
    // must meet and the columns they are sorted by. Livestock sorts by code before year, crops by
    // year before code.
    const struct
    {
        ClientDataSet *dataSet;
        QString table;
        QString filter;
        QStringList order;
    } cases[] = {
        {hdb->cdsFmGeneric,
         QStringLiteral("Fm_Genin"),
         QStringLiteral("AnalysisType = 0"),
         {QStringLiteral("Year")}},
        {hdb->cdsCpGeneric,
         QStringLiteral("Cp_Genin"),
         QStringLiteral("AnalysisType = 0 AND EnterpriseAnalysis = 1"),
         {QStringLiteral("Year"), QStringLiteral("CropHistoricCode")}},
        {hdb->cdsLvGeneric,
         QStringLiteral("Lv_Genin"),
         QStringLiteral("AnalysisType = 0 AND EnterpriseAnalysis = 1"),
         {QStringLiteral("LivestockHistoricCode"), QStringLiteral("Year")}},
    };
    for (const auto &c : cases) {
        const QString join = QStringLiteral("select * from HdbMainData, %1 where HdbMainData.HdbMainDataId = "
                                            "%1.HdbMainDataId")
                                 .arg(c.table);
        // The join is counted twice straight from the file, without and with the filter. The data
        // set must match the second count, so both missing and surplus rows are noticed.
        const int all = countRows(farm, join);
        const int wanted = countRows(farm, join + QStringLiteral(" AND ") + c.filter);
        QVERIFY2(wanted > 0 && all > wanted, qPrintable(c.table)); // the fixture has rows to leave out
        QCOMPARE(c.dataSet->recordCount(), wanted);
        // Rows in the documented order (leading sort columns).
        QList<int> previous;
        // Each row's sort columns form a list, and lists compare column by column: year 2021 with
        // code 9 comes before year 2022 with code 1. Equal keys are allowed, since only a step
        // backwards breaks the order.
        for (c.dataSet->first(); !c.dataSet->eof(); c.dataSet->next()) {
            QList<int> key;
            for (const QString &column : c.order)
                key.append(c.dataSet->fieldByName(column).asInteger());
            QVERIFY2(previous.isEmpty() || !(key < previous), qPrintable(c.table));
            previous = key;
        }
    }
}

void TestFarmFileOpen::refusedFiles_data()
{
    QTest::addColumn<QString>("kind");
    // Chooses the first sentence of the message: true for a database that opens but is not a
    // usable farm file, false for a file that cannot be opened at all.
    QTest::addColumn<bool>("versionMessage");
    QTest::addColumn<QString>("reason"); // {file} stands for the file
    // The version the builder writes by default is also the lowest one the program accepts, so the
    // old file is just one version below the limit.
    const int needed = FarmFileBuilder::defaultVersion();
    QTest::newRow("older version")
        << QStringLiteral("old") << true
        << QStringLiteral("The file \"{file}\" is version %1; this program needs version %2 or later.")
               .arg(needed - 1)
               .arg(needed);
    QTest::newRow("other file type")
        << QStringLiteral("type") << true
        << QStringLiteral("The file \"{file}\" is of file type 2, not a Tillora farm file (file type 1).");
    QTest::newRow("database of another kind")
        << QStringLiteral("other database") << true
        << QStringLiteral(
               "The file \"{file}\" is a database but not a Tillora farm file: it holds no customer "
               "information.");
    QTest::newRow("not a database") << QStringLiteral("text") << false
                                    << QStringLiteral(
                                           "The file \"{file}\" is not a database this program can open.");
    QTest::newRow("missing") << QStringLiteral("missing") << false
                             << QStringLiteral("The database \"{file}\" does not exist.");
}

void TestFarmFileOpen::refusedFiles()
{
    QFETCH(QString, kind);
    QFETCH(bool, versionMessage);
    QFETCH(QString, reason);
    const QString dir = m_env->dataDir();
    QString file;
    if (kind == QLatin1String("old")) {
        file = FarmFileBuilder::writeOldVersion(dir);
    } else if (kind == QLatin1String("type")) {
        file = FarmFileBuilder::writeWrongFileType(dir);
    } else if (kind == QLatin1String("text")) {
        file = FarmFileBuilder::writeNotADatabase(dir);
    } else if (kind == QLatin1String("other database")) {
        // A valid database with the extension of a farm file but without the customer table. It
        // passes every check on name and format and must be refused for its contents.
        file = dir + QStringLiteral("Price List.TLD");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
            db.setDatabaseName(file);
            QVERIFY(db.open());
            QVERIFY(QSqlQuery(db).exec(QStringLiteral("create table Prices (Item text, Price real)")));
        }
        // Removed after the inner block, once the handle is gone, so the window is the next to
        // open the file.
        QSqlDatabase::removeDatabase(QStringLiteral("other"));
    } else {
        // This path is never created. The builder functions above report trouble with an empty
        // path, which the next check catches.
        file = dir + QStringLiteral("Nowhere.TLD");
    }
    QVERIFY(!file.isEmpty());
    // The farm the user works on stays open, whatever becomes of the next file.
    const QString farm = m_env->demoFarm();
    // A good farm is opened first, so that the refusal below has something to leave untouched.
    m_window->LoadTlFile(farm);
    QVERIFY(m_window->farmFile().isOpen());
    // A QPointer turns null when its object is deleted. That shows later that this very client
    // survived, not that an equal one took its place.
    const QPointer<TdmHdbClient> history = m_window->dmTilloraHdb();
    const QString title = m_window->windowTitle();
    const QStringList producer = memoLines();
    // Drops anything reported so far, so the count of one below belongs to the refused file alone.
    m_env->messenger.clear();

    m_window->LoadTlFile(file);

    QCOMPARE(m_env->messenger.messages().size(), 1);
    const Messenger::Message message = m_env->messenger.messages().constFirst();
    const QString opening = versionMessage ? QStringLiteral("Unable to work with this Tillora file version.")
                                           : QStringLiteral("Unable to open %1.").arg(file);
    // The message has an opening and a reason with an empty line between them. The path is put
    // into the reason here because the temporary folder is not known when the table is written.
    QCOMPARE(message.text, opening + QStringLiteral("\n\n") + reason.replace(QStringLiteral("{file}"), file));
    QCOMPARE(message.icon, Messenger::Icon::Warning);
    QVERIFY(m_window->farmFile().isOpen());
    QVERIFY(history);
    QCOMPARE(m_window->dmTilloraHdb(), history.data());
    QCOMPARE(m_window->farmFile().farmFile()->FullFileName(), farm);
    QCOMPARE(m_window->windowTitle(), title);
    QCOMPARE(memoLines(), producer);
    // The refused file must not enter the list of recent files.
    QCOMPARE(m_window->mruFileList().items(), QStringList{farm});
}

void TestFarmFileOpen::reopeningMakesNewObjects()
{
    const QString farm = m_env->demoFarm();
    m_window->LoadTlFile(farm);
    QPointer<TdmHdbClient> first = m_window->dmTilloraHdb();
    // A weak pointer does not keep the connection alive. It can therefore show that the window
    // really let go of it, which a shared pointer held here would prevent.
    const std::weak_ptr<DbConnection> firstConnection = m_window->farmFile().farmFile()->GetSQLConnection();
    const int rows = first->cdsFmGeneric->recordCount();
    m_window->LoadTlFile(farm);
    // Loading the same file again deletes the old client and its connection rather than reusing
    // them. A pointer to the client kept from before a load is no longer valid.
    QVERIFY(!first);
    QVERIFY(firstConnection.expired());
    QVERIFY(m_window->farmFile().isOpen());
    QCOMPARE(m_window->dmTilloraHdb()->cdsFmGeneric->recordCount(), rows);
    // Opening a file twice leaves one entry in the list.
    QCOMPARE(m_window->mruFileList().items(), QStringList{farm});
}

void TestFarmFileOpen::lowerCaseExtension()
{
    const QString upper = m_env->demoFarm();
    const QString lower = m_env->dataDir() + QStringLiteral("Lower Case.tld");
    // The extension is changed on a real file, since file names on Linux differ by letter case and
    // .tld is not the same name as .TLD.
    QVERIFY(QFile::rename(upper, lower));
    m_window->LoadTlFile(lower);
    QVERIFY(m_window->farmFile().isOpen());
    QCOMPARE(m_window->shortFileName(), QStringLiteral("Lower Case"));
    QCOMPARE(m_window->windowTitle(), QStringLiteral("myKornstat [Lower Case]"));

    QString shortName;
    // The name is cut at the first extension found, not the last: "A.TLD.B.TLD" becomes "A" and
    // not "A.TLD.B".
    QVERIFY(m_window->SplitFarmFileName(m_env->dataDir() + QStringLiteral("A.TLD.B.TLD"),
                                        QStringLiteral(".TLD"), shortName));
    QCOMPARE(shortName, QStringLiteral("A"));
}

void TestFarmFileOpen::anotherFolderBecomesTheDataFolder()
{
    QCOMPARE(m_window->openDialogSetup().initialDir, m_env->dataDir());
    const QString other = m_env->root() + QStringLiteral("elsewhere/");
    QVERIFY(QDir().mkpath(other));
    const QString farm = FarmFileBuilder::writeDemoFarm(other);
    QVERIFY(!farm.isEmpty());

    // Through the Open action, with the dialog answered.
    TfrmMainApp::OpenDialogSetup seen;
    // Stands in for the file dialog, which would wait for a user. It holds references to local
    // variables of this test, so the Open action must not be triggered once the test has returned.
    m_window->setOpenFileChooser([&](QWidget *, const TfrmMainApp::OpenDialogSetup &setup) {
        seen = setup;
        return farm;
    });
    m_window->findChild<QAction *>(QStringLiteral("acFileOpen"))->trigger();
    // The dialog was offered the old data folder, because the folder changes only after a file has
    // been chosen.
    QCOMPARE(seen.initialDir, m_env->dataDir());
    QVERIFY(seen.filter.contains(QStringLiteral("*.TLD")));
    QCOMPARE(seen.defaultSuffix, QStringLiteral("TLD"));
    QVERIFY(m_window->farmFile().isOpen());
    // cleanPath() drops the trailing slash, so that two spellings of one folder compare as equal.
    QCOMPARE(QDir::cleanPath(m_window->openDialogSetup().initialDir), QDir::cleanPath(other));
    // The working directory of the process moves as well, so relative paths mean something else
    // after a farm is opened from another folder.
    QCOMPARE(QDir::cleanPath(QDir::currentPath()), QDir::cleanPath(other));

    // A folder that differs only in letter case is another folder on Linux.
    const QString otherCase = m_env->root() + QStringLiteral("ElseWhere/");
    QVERIFY(QDir().mkpath(otherCase));
    QString shortName;
    // No file x.TLD exists here. Splitting a farm file's name is enough to move the data folder,
    // so the call has an effect beyond the short name it returns.
    QVERIFY(
        m_window->SplitFarmFileName(otherCase + QStringLiteral("x.TLD"), QStringLiteral(".TLD"), shortName));
    QCOMPARE(QDir::cleanPath(m_window->openDialogSetup().initialDir), QDir::cleanPath(otherCase));
}

void TestFarmFileOpen::closeReleasesEverything()
{
    m_window->LoadTlFile(m_env->demoFarm());
    QPointer<TdmHdbClient> client = m_window->dmTilloraHdb();
    // Held weakly for the same reason as in reopeningMakesNewObjects(): a strong reference would
    // itself keep the connection open.
    const std::weak_ptr<DbConnection> connection = m_window->farmFile().farmFile()->GetSQLConnection();
    QVERIFY(client && !connection.expired());
    // Uses the menu's action rather than the method, so its link to the closing code is tested
    // too.
    m_window->findChild<QAction *>(QStringLiteral("acFileClose"))->trigger();
    QVERIFY(!client);
    QVERIFY(connection.expired());
    QVERIFY(m_window->isFileClosed());
    expectNoFile();
    // Closing again with nothing open is harmless.
    m_window->acFileCloseExecute();
    expectNoFile();
}

void TestFarmFileOpen::openedReadOnly()
{
    const QString farm = m_env->demoFarm();
    m_window->LoadTlFile(farm);
    TDmFarmFileSql *file = m_window->farmFile().farmFile();
    QVERIFY(file->ReadOnly());
    QVERIFY(file->GetSQLConnection()->isReadOnly());
    // The statement is refused with -1. The count taken from the file after closing shows that the
    // customer row is still there.
    QCOMPARE(file->GetSQLConnection()->execute(QStringLiteral("delete from CustomerInfo")), -1);
    m_window->acFileCloseExecute();
    QCOMPARE(countRows(farm, QStringLiteral("select * from CustomerInfo")), 1);
}

void TestFarmFileOpen::producerInfo_data()
{
    // Column names and their values. A column left out here is missing from the record too, which
    // is different from one that holds an empty text.
    QTest::addColumn<QVariantMap>("row");
    QTest::addColumn<QString>("businessType");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("farmName");
    const QString blank = QStringLiteral("  ");
    QTest::newRow("everything") << QVariantMap{{QStringLiteral("FirstName"), QStringLiteral("Ann")},
                                               {QStringLiteral("LastName"), QStringLiteral("Lee")},
                                               {QStringLiteral("BusinessName"), QStringLiteral("Lee Acres")},
                                               {QStringLiteral("Address1"), QStringLiteral("2 Road")},
                                               {QStringLiteral("Address2"), QStringLiteral("Box 9")},
                                               {QStringLiteral("City"), QStringLiteral("Town")},
                                               {QStringLiteral("State"), QStringLiteral("ST")},
                                               {QStringLiteral("Zip"), QStringLiteral("12345")},
                                               {QStringLiteral("Phone"), QStringLiteral("1")},
                                               {QStringLiteral("CellPhone"), QStringLiteral("2")},
                                               {QStringLiteral("Email"), QStringLiteral("a@b.invalid")},
                                               {QStringLiteral("Other1"), QStringLiteral("o1")},
                                               {QStringLiteral("Other2"), QStringLiteral("o2")},
                                               {QStringLiteral("Other3"), QStringLiteral("o3")}}
                                << QStringLiteral("Corporation")
                                << QStringList{QStringLiteral("Ann Lee"),
                                               QStringLiteral("Lee Acres"),
                                               QStringLiteral("Corporation"),
                                               QStringLiteral("2 Road"),
                                               QStringLiteral("Box 9"),
                                               QStringLiteral("Town ST 12345"),
                                               blank,
                                               QStringLiteral("Phone: 1"),
                                               QStringLiteral("Cell Phone: 2"),
                                               blank,
                                               QStringLiteral("E-Mail: a@b.invalid"),
                                               blank,
                                               QStringLiteral("o1"),
                                               QStringLiteral("o2"),
                                               QStringLiteral("o3")}
                                << QStringLiteral("Ann Lee");
    // No name: headings use the file's short name; the memo starts with the business.
    QTest::newRow("no name") << QVariantMap{{QStringLiteral("FirstName"), QString()},
                                            {QStringLiteral("BusinessName"), QStringLiteral("Lee Acres")}}
                             << QString() << QStringList{QStringLiteral("Lee Acres"), blank, blank, blank}
                             << QStringLiteral("Short");
    // First and last name are joined with a space that stays when the first name is missing. Both
    // the panel and the headings therefore read " Lee".
    QTest::newRow("only a last name")
        << QVariantMap{{QStringLiteral("LastName"), QStringLiteral("Lee")}} << QString()
        << QStringList{QStringLiteral(" Lee"), blank, blank, blank} << QStringLiteral(" Lee");
    // The three separator lines appear even without any data, and the farm name falls back to the
    // file's short name.
    QTest::newRow("nothing at all") << QVariantMap{} << QString() << QStringList{blank, blank, blank}
                                    << QStringLiteral("Short");
}

void TestFarmFileOpen::producerInfo()
{
    QFETCH(QVariantMap, row);
    QFETCH(QString, businessType);
    QFETCH(QStringList, lines);
    QFETCH(QString, farmName);
    QSqlRecord record;
    // The map hands out its entries sorted by key, so Address1 comes first and Zip last. The
    // expected lines follow another order, so the fields have to be found by name and not by
    // position.
    for (auto it = row.cbegin(); it != row.cend(); ++it) {
        QSqlField field(it.key(), QMetaType(QMetaType::QString));
        field.setValue(it.value());
        record.append(field);
    }
    const ProducerInfo info = buildProducerInfo(record, businessType, QStringLiteral("Short"));
    QCOMPARE(info.lines, lines);
    QCOMPARE(info.farmName, farmName);
}

void TestFarmFileOpen::businessTypeFromTheMasterLists_data()
{
    QTest::addColumn<QVariant>("stored");
    // With a known code the third line is the business type. Without one no line is written for
    // it, and the address moves up into third place.
    QTest::addColumn<QString>("line"); // the third line of the panel
    QTest::newRow("known code") << QVariant(QStringLiteral("3")) << QStringLiteral("Corporation");
    QTest::newRow("code not in the lists")
        << QVariant(QStringLiteral("57")) << QStringLiteral("1 Field Road");
    // A text that is not a number is treated like an unknown code: the farm still opens, just
    // without a business type.
    QTest::newRow("not a number") << QVariant(QStringLiteral("two")) << QStringLiteral("1 Field Road");
    QTest::newRow("empty") << QVariant(QString()) << QStringLiteral("1 Field Road");
}

void TestFarmFileOpen::businessTypeFromTheMasterLists()
{
    QFETCH(QVariant, stored);
    QFETCH(QString, line);
    const QString farm = m_env->demoFarm();
    // Has to happen before the farm is loaded, since the panel is filled from the file at that
    // point.
    QVERIFY(execute(farm, QStringLiteral("update CustomerInfo set BusinessType = ?"), stored));
    m_window->LoadTlFile(farm);
    QVERIFY(m_window->farmFile().isOpen());
    // value(2) gives an empty string when the panel has fewer than three lines, so the test fails
    // with a comparison instead of stopping the program.
    QCOMPARE(memoLines().value(2), line);
}

QTEST_MAIN(TestFarmFileOpen)
#include "tst_farmfileopen.moc"
