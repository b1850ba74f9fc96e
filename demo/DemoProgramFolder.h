#pragma once

#include <QString>
#include <QStringList>

// The programs of an installed program folder: myKornstat and its updater
// side by side, so that Help, Software Updates finds the updater there and
// the updater finds the program it updates. The demo links the built
// programs in rather than copying them, so a rebuild reaches the demo too.
class DemoProgramFolder
{
public:
    static QStringList programNames();

    // Links every program of fromDir into programDir, replacing what an
    // earlier demo run left there. False with *error naming the first
    // program that is missing or cannot be linked.
    static bool linkPrograms(const QString &fromDir, const QString &programDir, QString *error = nullptr);
};
