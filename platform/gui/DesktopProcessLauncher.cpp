/*
 * Turns a path or address into a URL and opens it through the desktop.
 */
#include "DesktopProcessLauncher.h"

#include <QDesktopServices>

bool DesktopProcessLauncher::openDocument(const QString &pathOrUrl)
{
    const QUrl url = urlFor(pathOrUrl);
    if (!url.isValid())
        return false;
    return QDesktopServices::openUrl(url);
}
