#pragma once

#include "TlFileServer.h"

#include <QString>

#include <memory>

// The server module of the master lists TlLists.MST: its own connection to
// the file, one read-only provider per client dataset of TdmMSTFileClient,
// the free-SQL provider dspGeneric and the nested field maps of the XML
// transforms. Nothing is ever written to the file: it is opened read-only.
//
// Registered by interface name "IdmTlMSTFileServer" (registerTlMstFileServer).
class TdmTlMSTFileServer : public TlFileServer
{
public:
    TdmTlMSTFileServer();

    // Opens sFileName with the family's connection text built from
    // ProviderName; an open file is closed first. bReadOnly has no effect:
    // the master lists are always opened read-only. Answers Connected();
    // when the file is missing, not an SQLite database or the provider is
    // unknown, nothing is created and LastError() names the file.
    bool OpenConnection(const QString &sFileName, const QString &ProviderName, bool bReadOnly);

    // The connection in use (always the module's own).
    const std::shared_ptr<DbConnection> &sqlMSTFile() const { return fileConnection(); }

private:
    void createProviders();
};

// Adds "IdmTlMSTFileServer" to the registry of server modules.
void registerTlMstFileServer(ServerModuleRegistry &registry = ServerModuleRegistry::instance());
