/*
 * Runs the updater as a one-window Qt program: the messenger and the global variables pointer are
 * in place before the window is built, and the event loop's result becomes the exit code.
 */
#include "MessageBoxMessenger.h"
#include "frmUpdateMain.h"
#include "myKornstatProgramVars.h"

#include <QApplication>
#include <QScreen>

#include <memory>

// KsSoftwareUpdt: the benchmark program's software updater.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("KsSoftwareUpdt"));
    QApplication::setApplicationDisplayName(QStringLiteral("Zeph Software Update"));
    QApplication::setApplicationVersion(QStringLiteral(KORNSTAT_VERSION));
    MessageBoxMessenger messenger;
    Messenger::install(&messenger);

    // The window initialises the program variables (updater mode) itself.
    auto vars = std::make_unique<TmyKornstatProgramVars>();
    myKornstatProgramVars = vars.get();
    int rc = 0;
    {
        TfrmUpdateMain window(*vars, UpdaterSettings::defaults(), CommandLine::fromApplication());
        // Without a primary screen the window keeps its default position.
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            window.move(screen->availableGeometry().center() - window.rect().center());
        window.show();
        rc = app.exec();
    }
    // The window is already destroyed here, so the global pointer is cleared before its object is
    // freed.
    myKornstatProgramVars = nullptr;
    vars.reset();
    Messenger::install(nullptr);
    return rc;
}
