#pragma once

#include <QString>

class CommandLine;

// Command-line values, shell, files and the user.

// Looks for a value carried on the command line after Prefix (any case),
// such as the ticket after "tlplus:". When the percent-decoded whole line
// contains Protocol (any case) it is split at blanks and double quotes and
// searched; otherwise each argument is searched as given. The last match
// wins. Answers false (Value empty) when there are no arguments or no match.
// Values come from outside the program: callers check their form.
bool GetCommandLineValue(const CommandLine &commandLine, const QString &Protocol, const QString &Prefix,
                         QString &Value);
// The same on the running program's command line.
bool GetCommandLineValue(const QString &Protocol, const QString &Prefix, QString &Value);

// Opens FileName the way a double click would: an executable file starts
// detached with Parameters split into arguments and Directory as its
// working folder; anything else (documents, addresses) opens through the
// desktop. Nothing goes through a shell; the outcome is not reported.
void ShellOpen(const QString &FileName, const QString &Parameters, const QString &Directory);

// Copies Source to Dest through a temporary file in Dest's folder, so Dest
// is either the old file or the whole copy. With bFailIfExists an existing
// Dest makes it fail. Any failure answers false.
bool CopyOneFile(const QString &Source, const QString &Dest, bool bFailIfExists);

// Deletes the regular files in Folder whose names match Mask (Windows
// wildcards * and ?, any case; "*.*" is every file). Masks naming another
// folder are refused. Files that cannot be deleted are skipped silently.
void DeleteFilesByMask(const QString &Folder, const QString &Mask);

// The login name of the process's user; empty when it cannot be found.
QString GetWindowsUserName();
