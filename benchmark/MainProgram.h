#pragma once

#include "CommandLine.h"

#include <QString>

#include <functional>
#include <memory>

class QApplication;
class StartupWarmUp;
class TTlProgramVars;
class TfrmAboutBox;
class TfrmCalc2006;
class TfrmImages;
class TfrmMainApp;
class TmyKornstatProgramVars;

// The start-up of myKornstat after the application object exists: the two
// program-variables objects (benchmark side, then Tillora side, initialised
// in the reverse order), the program location for the updater, the
// long-lived forms (main window and pictures; the about box and the
// calculator are made when the user first opens them; the database driver
// and the system's fonts are loaded on a worker thread meanwhile, see
// StartupWarmUp), and the run: the message loop only when the options and the
// setup databases open.
// Whatever happens, everything is freed in the documented order when the
// object goes: the forms, then the benchmark side, then the Tillora side.
class MainProgram
{
public:
    enum class Outcome {
        NotStarted,       // prepare failed or was not called
        DatabasesNotOpen, // the forms were destroyed without a message loop
        Ran               // the message loop ran
    };

    explicit MainProgram(CommandLine commandLine = CommandLine::fromApplication());
    ~MainProgram();
    MainProgram(const MainProgram &) = delete;
    MainProgram &operator=(const MainProgram &) = delete;

    // Program variables, program location and forms. False when either
    // side's initialisation failed (after its own message): the program
    // ends at once, without a window.
    bool prepare();
    // The databases, then messageLoop with the main window shown. A
    // missing options database was already reported by prepare; one that
    // exists but does not open gets one error box naming it here.
    Outcome RunMainProgram(const std::function<void()> &messageLoop);

    TfrmMainApp *frmMainApp() const { return m_frmMainApp.get(); }
    // Null until the user first opened them.
    TfrmAboutBox *frmAboutBox() const { return m_frmAboutBox.get(); }
    TfrmCalc2006 *frmCalc2006() const { return m_frmCalc2006.get(); }
    TmyKornstatProgramVars *kornstatVars() const { return m_kornstatVars.get(); }
    TTlProgramVars *tlVars() const { return m_tlVars.get(); }

private:
    void destroyForms();

    CommandLine m_commandLine;
    std::unique_ptr<StartupWarmUp> m_warmUp;
    std::unique_ptr<TTlProgramVars> m_tlVars;
    std::unique_ptr<TmyKornstatProgramVars> m_kornstatVars;
    std::unique_ptr<TfrmMainApp> m_frmMainApp;
    std::unique_ptr<TfrmAboutBox> m_frmAboutBox;
    std::unique_ptr<TfrmImages> m_frmImages;
    std::unique_ptr<TfrmCalc2006> m_frmCalc2006;
};

// Names the program to Qt: its name and version. No display name: the
// window system would append it to every title, and the titles already
// name the program ("myKornstat [farm] — myKornstat").
void setProgramIdentity();

// The whole program on an application object: title, message boxes, crash
// reports, server modules, MainProgram and its message loop. Answers the
// exit code, 0 on every path.
int runMyKornstat(QApplication &app);
