/*
 * Sets up a temporary folder tree and the global program variables that the main window needs in a
 * test. The constructor makes the folders, then a test writes the program files, calls initVars
 * and only after that makeWindow. The program folder can be switched with useProgramDir, and later
 * writes go to the new one.
 */
#include "testsupport_mainapp.h"

#include "CommandLine.h"
#include "FarmFileBuilder.h"
#include "OptionsDbBuilder.h"
#include "ServerModule.h"
#include "SetupDbBuilder.h"
#include "TlProgramVars.h"
#include "dmTlCustomServer.h"
#include "frmMainApp.h"
#include "myKornstatProgramVars.h"

#include <QDir>
#include <QFile>

MainAppTestEnv::MainAppTestEnv()
{
    if (!m_dir.isValid())
        return;
    for (const char *sub : {"common", "personal/Tillora", "temp", "config"}) {
        const QString folder = root() + QLatin1String(sub);
        QDir().mkpath(folder);
    }
    useProgramDir(QStringLiteral("program"));
    registerTlServerDataModules();
    // Set last, so it tells that the folders were made and the server modules registered.
    m_valid = true;
}

MainAppTestEnv::~MainAppTestEnv()
{
    // Each global is cleared before its object is destroyed, so it never points at a deleted one.
    myKornstatProgramVars = nullptr;
    m_kornstatVars.reset();
    TlProgramVars = nullptr;
    m_tlVars.reset();
}

QString MainAppTestEnv::useProgramDir(const QString &name)
{
    // The closing slash is needed because writeProgramFiles appends file names directly.
    m_programDir = root() + name + QLatin1Char('/');
    QDir().mkpath(m_programDir);
    m_dir.setProgramDir(m_programDir);
    return m_programDir;
}

// Names in skip are left out, which lets a test start with a file missing. After a first failure
// ok stays false and the && keeps the later writes from running.
bool MainAppTestEnv::writeProgramFiles(const QStringList &skip, const MasterListBuilder::Options &master)
{
    bool ok = true;
    for (const char *name : {"en_US.aff", "en_US.dic"}) {
        if (skip.contains(QLatin1String(name)))
            continue;
        QFile file(m_programDir + QLatin1String(name));
        ok = ok && file.open(QIODevice::WriteOnly) && file.write("SET UTF-8\n") > 0;
    }
    if (!skip.contains(MasterListBuilder::fileName()))
        ok = ok && !MasterListBuilder::write(m_programDir, master).isEmpty();
    if (!skip.contains(SetupDbBuilder::fileName()))
        ok = ok && !SetupDbBuilder::write(m_programDir).isEmpty();
    if (!skip.contains(OptionsDbBuilder::fileName()))
        ok = ok && !OptionsDbBuilder::write(m_programDir).isEmpty();
    return ok;
}

// Both globals are set before either Initialize runs. TlProgramVars initialises first, and if it
// fails the second is not tried.
bool MainAppTestEnv::initVars(const QStringList &arguments)
{
    const CommandLine commandLine(QStringList{QStringLiteral("myKornstat")} + arguments);
    m_kornstatVars = std::make_unique<TmyKornstatProgramVars>(commandLine);
    myKornstatProgramVars = m_kornstatVars.get();
    m_tlVars = std::make_unique<TTlProgramVars>(commandLine);
    m_tlVars->setDictionaryFolders({});
    TlProgramVars = m_tlVars.get();
    return m_tlVars->Initialize(true, false) && m_kornstatVars->Initialize(true, false);
}

// initVars must have run, since both variable objects are dereferenced. The window gets its own
// command line, so its arguments may differ from those given to initVars.
std::unique_ptr<TfrmMainApp> MainAppTestEnv::makeWindow(const QStringList &arguments)
{
    return std::make_unique<TfrmMainApp>(*m_kornstatVars, *m_tlVars,
                                         CommandLine(QStringList{QStringLiteral("myKornstat")} + arguments));
}

QString MainAppTestEnv::demoFarm()
{
    return FarmFileBuilder::writeDemoFarm(dataDir());
}
