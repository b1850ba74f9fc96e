#pragma once

#include <QByteArray>
#include <QString>

// The installer's parameter file KsSetup_Params.txt: five NAME=value lines
// ended by CR LF, no byte-order mark. Line breaks inside a value become blanks
// so that no value can add a line of its own.
namespace InstallParams {

inline constexpr char kFileName[] = "KsSetup_Params.txt";

struct Values
{
    QString business;
    QString serialNumber;
    QString programFolder; // ends in '/'
    QString userName;
};

QByteArray text(const Values &values);
// Replaces folder/KsSetup_Params.txt atomically.
bool write(const QString &folder, const Values &values, QString *error = nullptr);

} // namespace InstallParams
