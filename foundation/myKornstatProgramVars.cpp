/*
 * Loads the program's settings through one owned settings object and, for a normal start, checks
 * that the data files it needs are present. The constructor only builds that object; ProgDir and
 * the values read from the settings file are filled in by Initialize, so call it before using
 * them.
 */
#include "myKornstatProgramVars.h"

#include "DelphiFormat.h"
#include "KornstatText.h"
#include "Messenger.h"
#include "Paths.h"

TmyKornstatProgramVars *myKornstatProgramVars = nullptr;

TmyKornstatProgramVars::TmyKornstatProgramVars(CommandLine commandLine)
    : m_settings(std::make_unique<TmyKornstatProgramSettings>(std::move(commandLine)))
{}

TmyKornstatProgramVars::~TmyKornstatProgramVars() = default;

bool TmyKornstatProgramVars::Initialize(bool DisplayVersionErr, bool IsUpdaterCall)
{
    Q_UNUSED(DisplayVersionErr);
    if (IsUpdaterCall) {
        // Without a recorded location the updater's own folder is the best
        // guess: it is installed beside the benchmark program.
        m_settings->ProgDir = m_settings->GetProgramLocation(Paths::programDir());
        m_settings->GetAllProgramSettings(m_settings->ProgDir);
        return true;
    }

    // An empty folder name makes the settings object fall back to the running program's own
    // folder.
    m_settings->GetAllProgramSettings(QString());
    static const char *const requiredFiles[] = {"TlLists.MST", "myKornstatOpts.mdb", "TlSetup.MST"};
    for (const char *name : requiredFiles) {
        const QString fileName = QString::fromLatin1(name);
        // Letter case is ignored, so TLLISTS.MST passes for TlLists.MST on a case-sensitive file
        // system too.
        if (Paths::existsCaseInsensitive(m_settings->ProgDir, fileName))
            continue;
        const QString text =
            dformat(KornstatText::tr(
                        "The required file \"%s\" was not found. You may need to re-install the software."),
                    {m_settings->ProgDir + fileName});
        Messenger::current().error(text);
        return false;
    }
    return true;
}
