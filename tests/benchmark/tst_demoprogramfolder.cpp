/*
 * Runs DemoProgramFolder::linkPrograms on a throwaway folder tree and checks what lands in the
 * demo's program folder. init() gives each test a new tree with a build folder and a demo folder.
 * The tests then write small text files posing as programs into the build folder, link them, and
 * read the demo folder back. Texts such as "program 1" and "program 2" tell which build a linked
 * file came from.
 */
#include "DemoProgramFolder.h"
#include "Paths.h"
#include "frmMainApp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

// The demo's program folder holds the programs an installed one holds, so
// that Help, Software Updates finds the updater and the updater finds the
// program it updates.
class TestDemoProgramFolder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void holdsProgramAndUpdater();
    void anotherRunFollowsTheBuild();
    void missingProgramIsNamed();

private:
    static void writeProgram(const QString &path, const QByteArray &content);
    static QByteArray contentOf(const QString &path);
    // What Help, Software Updates starts, and what the updater opens to read
    // the version of the program it updates.
    static QString updaterName() { return TfrmMainApp::updaterProgramName(); }
    static QString programName() { return QStringLiteral("myKornstat"); }
    QString builtDir() const { return m_dir->filePath(QStringLiteral("build")); }
    QString programDir() const { return m_dir->filePath(QStringLiteral("demo/program")); }

    // init() replaces this before each test, and the old QTemporaryDir removes its folder as it
    // goes. builtDir() and programDir() read through it, so neither may be called before init().
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestDemoProgramFolder::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir().mkpath(builtDir()));
    QVERIFY(QDir().mkpath(programDir()));
}

void TestDemoProgramFolder::writeProgram(const QString &path, const QByteArray &content)
{
    // Removing first gives the path a new file. Opening an existing link for writing would change
    // the file it leads to instead.
    QFile::remove(path);
    QFile file(path);
    // A failed check in this helper returns from the helper only. The test is marked as failed,
    // but its next statements still run.
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(content), content.size());
    file.close();
    QVERIFY(file.setPermissions(file.permissions() | QFileDevice::ExeOwner));
}

QByteArray TestDemoProgramFolder::contentOf(const QString &path)
{
    QFile file(path);
    // A missing or unreadable file reads as empty, which never equals the non-empty texts the
    // tests expect.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void TestDemoProgramFolder::holdsProgramAndUpdater()
{
    writeProgram(QDir(builtDir()).filePath(programName()), "program 1");
    writeProgram(QDir(builtDir()).filePath(updaterName()), "updater 1");
    // Before, the demo folder held the updater only: the updater then found
    // no program to update.
    QString error;
    QVERIFY2(DemoProgramFolder::linkPrograms(builtDir(), programDir(), &error), qPrintable(error));
    const QFileInfo updater(Paths::findCaseInsensitive(programDir(), updaterName()));
    const QFileInfo program(Paths::findCaseInsensitive(programDir(), programName()));
    QVERIFY(updater.isFile() && updater.isExecutable());
    QVERIFY(program.isFile() && program.isExecutable());
    QCOMPARE(contentOf(updater.filePath()), QByteArray("updater 1"));
    QCOMPARE(contentOf(program.filePath()), QByteArray("program 1"));
    // absolutePath() does not resolve symbolic links, so this looks at where the entry itself
    // lies, not at where its target lies.
    QCOMPARE(updater.absolutePath(), QDir(programDir()).absolutePath());
}

void TestDemoProgramFolder::anotherRunFollowsTheBuild()
{
    writeProgram(QDir(builtDir()).filePath(programName()), "program 1");
    writeProgram(QDir(builtDir()).filePath(updaterName()), "updater 1");
    // A copy an older demo left behind is replaced, not kept.
    writeProgram(QDir(programDir()).filePath(programName()), "stale copy");
    QString error;
    QVERIFY2(DemoProgramFolder::linkPrograms(builtDir(), programDir(), &error), qPrintable(error));
    QCOMPARE(contentOf(QDir(programDir()).filePath(programName())), QByteArray("program 1"));

    // Only the program is rebuilt here. The second run must bring "program 2" into the demo folder
    // and still leave the updater with "updater 1".
    writeProgram(QDir(builtDir()).filePath(programName()), "program 2");
    QVERIFY2(DemoProgramFolder::linkPrograms(builtDir(), programDir(), &error), qPrintable(error));
    QCOMPARE(contentOf(QDir(programDir()).filePath(programName())), QByteArray("program 2"));
    QCOMPARE(contentOf(QDir(programDir()).filePath(updaterName())), QByteArray("updater 1"));
}

void TestDemoProgramFolder::missingProgramIsNamed()
{
    writeProgram(QDir(builtDir()).filePath(programName()), "program 1");
    QString error;
    QVERIFY(!DemoProgramFolder::linkPrograms(builtDir(), programDir(), &error));
    // The message has to hold the full path in the build folder, so the user can see which file
    // was not built.
    QVERIFY2(error.contains(QDir(builtDir()).filePath(updaterName())), qPrintable(error));
    QVERIFY(!QFileInfo::exists(QDir(programDir()).filePath(updaterName())));
}

QTEST_MAIN(TestDemoProgramFolder)
#include "tst_demoprogramfolder.moc"
