/*
 * Picks the built-in endpoint from the settings first, then lets an override file found in the
 * program folder replace it.
 */
#include "EndpointChoice.h"

#include "IniFile.h"
#include "Paths.h"

QUrl chooseEndpoint(const UpdaterSettings &settings, const QString &programFolder, bool choiceShown,
                    const QString &chosenItem)
{
    const QUrl base = choiceShown ? settings.testEndpoint : settings.productionEndpoint;
    const QString overridePath =
        Paths::findCaseInsensitive(programFolder, QString::fromLatin1(UpdaterSettings::kOverrideFileName));
    IniFile ini(overridePath);
    if (!ini.exists())
        return base;
    const QString section = choiceShown ? chosenItem : QStringLiteral("Main");
    // The built-in address is passed as the default, and blanks around a configured URL are
    // trimmed before parsing.
    const QString url = ini.readString(section, QStringLiteral("URL"), base.toString());
    return QUrl(url.trimmed());
}
