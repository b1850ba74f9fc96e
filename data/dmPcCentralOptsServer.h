#pragma once

#include "TlFileServer.h"

#include <QString>

// The server module of the ranking product's central options file: the
// category and report pick lists, and copies of the benchmark request and
// result tables. It always runs over its own connection to the file it
// opened; a shared connection it is given is ignored.
//
// Registered by interface name "IdmPcCentralOptsServer"; nothing in the
// benchmark program creates it.
class TdmPcCentralOptsServer : public TlFileServer
{
public:
    static inline const QString InterfaceGuid = QStringLiteral("{51D9493E-BB01-4BB8-AEAE-D0592E959095}");

    TdmPcCentralOptsServer();

    // Opens the options file, closing an open one first. With bReadOnly the
    // file is opened read-only. A missing file, one that is not a database
    // or an unknown provider answer false with the module closed and
    // FileName() empty; nothing is ever created.
    bool OpenConnection(const QString &sFileName, const QString &ProviderName, bool bReadOnly);
    bool GetConnected() const { return Connected(); }

private:
    void createProviders();
};

// Adds "IdmPcCentralOptsServer" to the registry of server modules.
void registerPcCentralOptsServer(ServerModuleRegistry &registry = ServerModuleRegistry::instance());
