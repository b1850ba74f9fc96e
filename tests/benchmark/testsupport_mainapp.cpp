#include "testsupport_mainapp.h"

#include "CommandLine.h"
#include "FarmFileFixture.h"
#include "OptionsDbFixture.h"
#include "ServerModule.h"
#include "SetupFixture.h"
#include "TlProgramVars.h"
#include "dmTlCustomServer.h"
#include "frmMainApp.h"
#include "myKornstatGlobal.h"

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
    qputenv("ZEPH_COMMON_DIR", (root() + QStringLiteral("common")).toUtf8());
    qputenv("ZEPH_PERSONAL_DIR", (root() + QStringLiteral("personal")).toUtf8());
    qputenv("ZEPH_TEMP_DIR", (root() + QStringLiteral("temp")).toUtf8());
    qputenv("XDG_CONFIG_HOME", (root() + QStringLiteral("config")).toUtf8());
    useProgramDir(QStringLiteral("program"));
    registerTlServerDataModules();
    m_valid = true;
}

MainAppTestEnv::~MainAppTestEnv()
{
    myKornstatProgramVars = nullptr;
    m_kornstatVars.reset();
    TlProgramVars = nullptr;
    m_tlVars.reset();
}

QString MainAppTestEnv::useProgramDir(const QString &name)
{
    m_programDir = root() + name + QLatin1Char('/');
    QDir().mkpath(m_programDir);
    qputenv("ZEPH_PROGRAM_DIR", m_programDir.toUtf8());
    return m_programDir;
}

bool MainAppTestEnv::writeProgramFiles(const QStringList &skip, const MasterListFixture::Options &master)
{
    bool ok = true;
    for (const char *name : {"en_US.aff", "en_US.dic"}) {
        if (skip.contains(QLatin1String(name)))
            continue;
        QFile file(m_programDir + QLatin1String(name));
        ok = ok && file.open(QIODevice::WriteOnly) && file.write("SET UTF-8\n") > 0;
    }
    if (!skip.contains(MasterListFixture::fileName()))
        ok = ok && !MasterListFixture::write(m_programDir, master).isEmpty();
    if (!skip.contains(SetupFixture::fileName()))
        ok = ok && !SetupFixture::write(m_programDir).isEmpty();
    if (!skip.contains(OptionsDbFixture::fileName()))
        ok = ok && !OptionsDbFixture::write(m_programDir).isEmpty();
    return ok;
}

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

std::unique_ptr<TfrmMainApp> MainAppTestEnv::makeWindow(const QStringList &arguments)
{
    return std::make_unique<TfrmMainApp>(*m_kornstatVars, *m_tlVars,
                                         CommandLine(QStringList{QStringLiteral("myKornstat")} + arguments));
}

QString MainAppTestEnv::demoFarm()
{
    return FarmFileFixture::writeDemoFarm(dataDir());
}
