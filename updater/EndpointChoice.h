#pragma once

#include "UpdaterSettings.h"

// Which update service endpoint a check talks to. Without the override file
// the production endpoint is used, or the test endpoint whenever the
// Test/Main choice is shown (whatever item is chosen). With the override
// file, [Main] URL (default production) when the choice is hidden, else the
// section named by the chosen item, key URL (default test).
QUrl chooseEndpoint(const UpdaterSettings &settings, const QString &programFolder, bool choiceShown,
                    const QString &chosenItem);
