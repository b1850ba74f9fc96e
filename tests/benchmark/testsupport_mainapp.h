#pragma once

#include "MasterListBuilder.h"
#include "Messenger.h"
#include "ProcessLauncher.h"
#include "TestFolders.h"

#include <QStringList>

#include <memory>

class TTlProgramVars;
class TfrmMainApp;
class TmyKornstatProgramVars;

// The folders of one run of myKornstat in a temporary directory (program,
// common, personal with its Tillora data folder, temporary, user
// configuration), moved there by TestFolders, with a
// recording Messenger and process launcher installed. GUI-free until a
// window is asked for.
class MainAppTestEnv
{
public:
    MainAppTestEnv();
    ~MainAppTestEnv();
    MainAppTestEnv(const MainAppTestEnv &) = delete;
    MainAppTestEnv &operator=(const MainAppTestEnv &) = delete;

    bool isValid() const { return m_valid; }
    QString root() const { return m_dir.path() + QLatin1Char('/'); }
    // A program folder of its own (ZEPH_PROGRAM_DIR points at the last one made).
    QString programDir() const { return m_programDir; }
    QString useProgramDir(const QString &name);
    QString commonKornstatDir() const { return root() + QStringLiteral("common/myKornstat/"); }
    // The Tillora side's data folder: the Open dialog starts there.
    QString dataDir() const { return root() + QStringLiteral("personal/Tillora/"); }

    // Writes the files the program needs into the program folder, leaving
    // out those named in skip.
    bool writeProgramFiles(const QStringList &skip = {}, const MasterListBuilder::Options &master = {});
    // Creates the program-variables objects (and sets the program-wide
    // pointers) and initialises them as start-up does.
    bool initVars(const QStringList &arguments = {});
    TmyKornstatProgramVars &kornstatVars() const { return *m_kornstatVars; }
    TTlProgramVars &tlVars() const { return *m_tlVars; }
    // A main window over the initialised variables.
    std::unique_ptr<TfrmMainApp> makeWindow(const QStringList &arguments = {});
    // A farm file written by the fixture into the data folder.
    QString demoFarm();

    RecordingMessenger messenger;
    RecordingProcessLauncher launcher;

private:
    TestFolders m_dir;
    bool m_valid = false;
    QString m_programDir;
    MessengerScope m_messengerScope{messenger};
    ProcessLauncherScope m_launcherScope{launcher};
    std::unique_ptr<TmyKornstatProgramVars> m_kornstatVars;
    std::unique_ptr<TTlProgramVars> m_tlVars;
};
