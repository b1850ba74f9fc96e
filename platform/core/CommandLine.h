#pragma once

#include <QStringList>

// The program's command line. Switches are matched as whole arguments
// ("/IH" or "-IH", any case, never argv[0]) and never as a substring of the
// whole line: on Linux every absolute path contains '/'.
// Values taken from it are untrusted: callers validate their form.
class CommandLine
{
public:
    CommandLine() = default;
    // args[0] is the program, as QCoreApplication::arguments() gives it.
    explicit CommandLine(QStringList args);

    // QCoreApplication::arguments() when an application object exists.
    static CommandLine fromApplication();

    const QStringList &arguments() const { return m_args; }
    // The arguments after the program.
    QStringList parameters() const;
    // All arguments (program included) joined with blanks.
    QString wholeLine() const;

    // name without its leading '/' or '-', e.g. hasSwitch("IH").
    bool hasSwitch(const QString &name) const;

private:
    QStringList m_args;
};
