/*
 * Sends each canOpen() question to one replaceable function shared by the whole process, or to the
 * default check while none is installed.
 */
#include "DbProviderProbe.h"

#include "DbProviderNames.h"

#include <QFileInfo>

namespace {

DbProviderProbe::ProbeFunction &installedProbe()
{
    // Built on first use, so install() does not depend on the order of static initialisation.
    static DbProviderProbe::ProbeFunction probe;
    return probe;
}

bool defaultCanOpen(const QString &provider, const QString &file)
{
    return isKnownDbProvider(provider) && QFileInfo(file).isFile();
}

} // namespace

namespace DbProviderProbe {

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
