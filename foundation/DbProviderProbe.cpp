#include "DbProviderProbe.h"

#include <QFileInfo>
#include <QStringList>

namespace {

DbProviderProbe::ProbeFunction &installedProbe()
{
    static DbProviderProbe::ProbeFunction probe;
    return probe;
}

} // namespace

namespace DbProviderProbe {

bool isKnownProvider(const QString &provider)
{
    static const QStringList known = {QStringLiteral("Microsoft.Jet.OLEDB.4.0"),
                                      QStringLiteral("Microsoft.ACE.OLEDB.12.0"),
                                      QStringLiteral("Microsoft.ACE.OLEDB.14.0"),
                                      QStringLiteral("Microsoft.ACE.OLEDB.15.0"),
                                      QStringLiteral("Microsoft.ACE.OLEDB.16.0"), QStringLiteral("sqlite")};
    return known.contains(provider.trimmed(), Qt::CaseInsensitive);
}

bool defaultCanOpen(const QString &provider, const QString &file)
{
    return isKnownProvider(provider) && QFileInfo(file).isFile();
}

bool canOpen(const QString &provider, const QString &file)
{
    const ProbeFunction &probe = installedProbe();
    return probe ? probe(provider, file) : defaultCanOpen(provider, file);
}

void install(ProbeFunction probe)
{
    installedProbe() = std::move(probe);
}

} // namespace DbProviderProbe
