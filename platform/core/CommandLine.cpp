/*
 * Wraps an argument list whose first entry is the program and answers questions about the rest.
 */
#include "CommandLine.h"

#include <QCoreApplication>

CommandLine::CommandLine(QStringList args) : m_args(std::move(args))
{}

CommandLine CommandLine::fromApplication()
{
    if (!QCoreApplication::instance())
        return CommandLine();
    return CommandLine(QCoreApplication::arguments());
}

QStringList CommandLine::parameters() const
{
    return m_args.mid(1);
}

QString CommandLine::wholeLine() const
{
    return m_args.join(QLatin1Char(' '));
}

bool CommandLine::hasSwitch(const QString &name) const
{
    for (const QString &arg : parameters()) {
        // The length test comes first so that at(0) always has a character to read: "IH" needs
        // exactly three, and an empty argument never matches.
        if (arg.size() != name.size() + 1)
            continue;
        const QChar lead = arg.at(0);
        if (lead != QLatin1Char('/') && lead != QLatin1Char('-'))
            continue;
        if (arg.mid(1).compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}
