#include <QApplication>
#include <QLabel>

#include "MessageBoxMessenger.h"
#include "VersionInfo.h"

// Placeholder start-up until the main window lands: shows the program's name
// and version in a window so the build and the demo command can be checked.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("myKornstat"));
    QApplication::setApplicationVersion(VersionInfo::currentVersion());
    MessageBoxMessenger messenger;
    Messenger::install(&messenger);

    QLabel label(QStringLiteral("myKornstat %1").arg(QStringLiteral(KORNSTAT_VERSION)));
    label.setMinimumSize(320, 80);
    label.setAlignment(Qt::AlignCenter);
    label.show();
    const int rc = app.exec();
    Messenger::install(nullptr);
    return rc;
}
