#pragma once

#include <QString>

// The folders the programs work in. Each can be moved by an environment
// variable so that tests, the demo and packagers never touch the real home:
//   ZEPH_PROGRAM_DIR   program folder      (default: the executable's folder)
//   ZEPH_COMMON_DIR    common data folder  (default: /var/lib/zeph when it is
//                      writable, else the user's XDG data folder)
//   ZEPH_PERSONAL_DIR  personal documents  (default: XDG documents folder)
//   ZEPH_TEMP_DIR      temporary files     (default: QDir::tempPath())
// Every folder is absolute and ends with '/'. None is ever empty.
namespace Paths {

QString programDir();
QString commonDataDir();
QString personalDir();
QString tempDir();

// Full path of the running executable (argv[0] resolved by Qt).
QString executablePath();

// dir with exactly one trailing '/'.
QString withTrailingSlash(const QString &dir);

// Files copied from Windows may differ in letter case from the documented
// names. Answers dir/name when that exists, else the first entry of dir whose
// name matches without regard to case, else dir/name (which does not exist).
QString findCaseInsensitive(const QString &dir, const QString &name);

// True when a file (or folder) of that name exists in dir, in any letter case.
bool existsCaseInsensitive(const QString &dir, const QString &name);

} // namespace Paths
