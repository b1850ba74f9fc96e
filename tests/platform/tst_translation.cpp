/*
 * Checks that texts come back as written until a dictionary is loaded, that a failed load changes
 * nothing, and that unloading brings the written texts back. The loaded dictionary is state shared
 * by the whole process, so cleanup unloads it after each test. The second test writes a small
 * source file, has lrelease turn it into a .qm file and loads that.
 */
#include "KornstatText.h"
#include "Translation.h"

#include <QFile>
#include <QLibraryInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// The run-time dictionary: identity until a translation is loaded.
class TestTranslation : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    // Runs after a failed or skipped test as well, so German texts cannot reach the next one.
    void cleanup() { Translation::unload(); }

    void identityWithoutTranslation()
    {
        QCOMPARE(KornstatText::tr("Unable to log into Kornstat"),
                 QStringLiteral("Unable to log into Kornstat"));
        // A missing file and, below, a file with the wrong content must both answer false and
        // leave the lookup as it was.
        QVERIFY(!Translation::load(m_dir.filePath(QStringLiteral("missing.qm"))));
        const QString garbage = m_dir.filePath(QStringLiteral("garbage.qm"));
        QFile file(garbage);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a translation");
        file.close();
        QVERIFY(!Translation::load(garbage));
        QCOMPARE(KornstatText::tr("Download finished."), QStringLiteral("Download finished."));
    }

    void loadedTranslationApplies()
    {
        // Looked up in the folder of Qt's own tools and not on the PATH; where it is absent the
        // test is skipped, not failed.
        const QString lrelease = QLibraryInfo::path(QLibraryInfo::BinariesPath) + QStringLiteral("/lrelease");
        if (!QFile::exists(lrelease))
            QSKIP("lrelease is not installed");
        const QString ts = m_dir.filePath(QStringLiteral("de.ts"));
        const QString qm = m_dir.filePath(QStringLiteral("de.qm"));
        QFile source(ts);
        QVERIFY(source.open(QIODevice::WriteOnly));
        // Qt finds a translation by context and source text together, so the name "kornstat" and
        // each source must match the lookup to the letter.
        source.write("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!DOCTYPE TS>\n"
                     "<TS version=\"2.1\" language=\"de\"><context><name>kornstat</name>"
                     "<message><source>Download finished.</source>"
                     "<translation>Download beendet.</translation></message>"
                     "<message><source>No farm file is open.</source>"
                     "<translation>Keine Betriebsdatei ist offen.</translation></message>"
                     "</context></TS>\n");
        // Closing writes out the buffered text, which lrelease reads from the disk as a separate
        // process.
        source.close();
        // execute waits for the end of the program, so the .qm file is complete before it is
        // loaded; 0 is the exit code for success.
        QCOMPARE(QProcess::execute(lrelease, {QStringLiteral("-silent"), ts, QStringLiteral("-qm"), qm}), 0);

        QVERIFY(Translation::load(qm));
        QCOMPARE(KornstatText::tr("Download finished."), QStringLiteral("Download beendet."));
        // A text without an entry falls back to itself even while a dictionary is loaded.
        QCOMPARE(KornstatText::tr("Not in the dictionary"), QStringLiteral("Not in the dictionary"));
        // A text marked where it is written and translated where it is shown.
        const char *marked = QT_TRANSLATE_NOOP("kornstat", "No farm file is open.");
        // The marking macro leaves the text unchanged, so the pointer still holds the English
        // source that serves as the key.
        QCOMPARE(KornstatText::tr(marked), QStringLiteral("Keine Betriebsdatei ist offen."));
        Translation::unload();
        QCOMPARE(KornstatText::tr("Download finished."), QStringLiteral("Download finished."));
    }
};

QTEST_GUILESS_MAIN(TestTranslation)
#include "tst_translation.moc"
