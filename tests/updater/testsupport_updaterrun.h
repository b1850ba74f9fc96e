#pragma once

// One updater window over an UpdaterFixture, shown the way the program shows
// it, with the message boxes and launched processes recorded.

#include "testsupport_updater.h"

#include "CommandLine.h"
#include "Messenger.h"
#include "ProcessLauncher.h"
#include "frmUpdateMain.h"
#include "myKornstatProgramVars.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QStringList>

#include <optional>

struct UpdaterRun
{
    explicit UpdaterRun(UpdaterFixture &f, const QStringList &args = {QStringLiteral("KsSoftwareUpdt")},
                        SoapTransport *transport = nullptr,
                        std::optional<UpdaterSettings> settings = std::nullopt)
        : vars(CommandLine(args)),
          window(vars, settings.value_or(f.settings()), CommandLine(args), transport),
          checked(&window, &TfrmUpdateMain::updateCheckFinished),
          downloaded(&window, &TfrmUpdateMain::downloadFinished)
    {}

    // Shows the window and waits for the check it runs at start to find the update.
    bool checkForUpdate()
    {
        window.show();
        return checked.wait(10000) && window.activePage()->objectName() == QLatin1String("tabUpdateSoftware");
    }

    template <typename T> T *child(const char *name) const
    {
        return window.findChild<T *>(QLatin1String(name));
    }
    void click(const char *name) const { child<QPushButton>(name)->click(); }
    QString page() const { return window.activePage()->objectName(); }
    bool lastDownloadOk() const { return downloaded.last().first().toBool(); }

    RecordingMessenger messenger;
    MessengerScope scope{messenger};
    RecordingProcessLauncher launcher;
    ProcessLauncherScope launcherScope{launcher};
    TmyKornstatProgramVars vars;
    TfrmUpdateMain window;
    QSignalSpy checked;
    QSignalSpy downloaded;
};
