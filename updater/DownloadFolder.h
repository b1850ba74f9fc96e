#pragma once

#include <QString>

// The folder the updater downloads into. The shared temporary folder is open
// to every user, so a fixed file name there could be planted or replaced by
// someone else: the updater uses its own sub-folder, created with mode 0700,
// and refuses it unless it is a real folder owned by this user.
namespace DownloadFolder {

// tempDir + "KsSoftwareUpdt-<uid>/" made private; empty (with the reason)
// when it cannot be made safe.
QString privateFolder(const QString &tempDir, QString *error = nullptr);

// The private folder under Paths::tempDir(), else fallback (the personal folder).
QString choose(const QString &fallback);

} // namespace DownloadFolder
