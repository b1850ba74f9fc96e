/*
 * Registers a callback that accepts a provider and file only when the provider is known and a
 * temporary read-only connection to the file opens.
 */
#include "DbProviderCheck.h"

#include "DbConnection.h"
#include "DbProviderProbe.h"

void installDbProviderCheck()
{
    DbProviderProbe::install([](const QString &provider, const QString &file) {
        if (!DbConnection::isKnownProvider(provider))
            return false;
        DbConnection probe;
        const bool opened =
            probe.open(DbConnection::connectionText(provider, file), DbConnection::OpenMode::ReadOnly);
        probe.close();
        return opened;
    });
}
