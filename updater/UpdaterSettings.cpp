/*
 * Builds the default settings: both service addresses share kSoapPath, the key file lies in the
 * program folder, and timeouts keep their in-class values.
 */
#include "UpdaterSettings.h"

#include "Paths.h"

UpdaterSettings UpdaterSettings::defaults()
{
    UpdaterSettings s;
    s.productionEndpoint =
        QUrl(QStringLiteral("https://updates.zephsoftware.com") + QLatin1String(kSoapPath));
    s.testEndpoint = QUrl(QStringLiteral("https://updates-test.zephsoftware.com") + QLatin1String(kSoapPath));
    s.updatePageUrl = QStringLiteral("https://www.zephsoftware.com/mykornstat/download");
    s.publicKeyPath = Paths::programDir() + QLatin1String(kPublicKeyFileName);
    return s;
}
