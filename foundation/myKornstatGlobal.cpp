#include "myKornstatGlobal.h"

#include "DelphiFormat.h"
#include "KornstatText.h"
#include "Messenger.h"
#include "Paths.h"

TmyKornstatProgramVars *myKornstatProgramVars = nullptr;

TmyKornstatProgramVars::TmyKornstatProgramVars(CommandLine commandLine)
    : FSettings(std::make_unique<TmyKornstatProgramSettings>(std::move(commandLine)))
{}

TmyKornstatProgramVars::~TmyKornstatProgramVars() = default;

bool TmyKornstatProgramVars::Initialize(bool DisplayVersionErr, bool IsUpdaterCall)
{
    Q_UNUSED(DisplayVersionErr);
    if (IsUpdaterCall) {
        // Without a recorded location the updater's own folder is the best
        // guess: it is installed beside the benchmark program.
        FSettings->ProgDir = FSettings->GetProgramLocation(Paths::programDir());
        FSettings->GetAllProgramSettings(FSettings->ProgDir);
        return true;
    }

    FSettings->GetAllProgramSettings(QString());
    static const char *const requiredFiles[] = {"TlLists.MST", "myKornstatOpts.mdb", "TlSetup.MST"};
    for (const char *name : requiredFiles) {
        const QString fileName = QString::fromLatin1(name);
        if (Paths::existsCaseInsensitive(FSettings->ProgDir, fileName))
            continue;
        const QString text =
            dformat(KornstatText::tr(
                        "The required file \"%s\" was not found. You may need to re-install the software."),
                    {FSettings->ProgDir + fileName});
        Messenger::current().error(text);
        return false;
    }
    return true;
}
