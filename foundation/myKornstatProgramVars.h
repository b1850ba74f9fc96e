#pragma once

#include "myKornstatProgramSettings.h"

#include <memory>

// The benchmark program's variables: owns its settings object and
// initialises it as the benchmark program or as the software updater.
class TmyKornstatProgramVars
{
public:
    explicit TmyKornstatProgramVars(CommandLine commandLine = CommandLine::fromApplication());
    ~TmyKornstatProgramVars();
    TmyKornstatProgramVars(const TmyKornstatProgramVars &) = delete;
    TmyKornstatProgramVars &operator=(const TmyKornstatProgramVars &) = delete;

    TmyKornstatProgramSettings *Settings() const { return m_settings.get(); }

    // Updater mode: settings read relative to the folder where the
    // benchmark program last started; always true. Program mode: settings
    // from the program folder, then the required files; false (after one
    // error box) at the first file missing. DisplayVersionErr has no effect.
    bool Initialize(bool DisplayVersionErr, bool IsUpdaterCall);

private:
    std::unique_ptr<TmyKornstatProgramSettings> m_settings;
};

// The program-wide instance: nullptr until a program block creates it.
extern TmyKornstatProgramVars *myKornstatProgramVars;
