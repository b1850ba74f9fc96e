#pragma once

#include "dmTlCustomServer.h"

#include <QString>

#include <memory>
#include <vector>

class DataProvider;
class DbConnection;

// The server module of a ranking database: many farms' history tables side
// by side (the section tables of a farm file, keyed per farm and year), the
// file list, the history main rows, prices, the retired option tables, free
// queries, and the drop of a stored query. It runs over the shared
// connection it is given (TTlServerDMList) and, like every module on a
// shared connection, only reads through its providers.
//
// Registered by interface name "IdmPlaceraDbServer"; nothing in the
// benchmark program creates it.
class TdmPlaceraDbServer : public TdmTlCustomServer
{
public:
    static inline const QString InterfaceGuid = QStringLiteral("{3FC6F578-0DDB-488E-91D5-D904549F113D}");

    TdmPlaceraDbServer();
    ~TdmPlaceraDbServer() override;

    // The client datasets find their providers on the module itself.
    ServerModule *GetLocalRemoteServer() override { return this; }

    // Drops the stored query (view) of that name. The whole name is one
    // quoted identifier, whatever it holds, so it cannot add a statement or
    // a clause. Never reports a failure: a view that does not exist, a
    // read-only connection or no connection leave everything as it was.
    void DropStoredQuery(const QString &sViewName);

    // The ranking database's section tables, in the order the family lists
    // them, with the names of their providers.
    struct SectionTable
    {
        const char *table;
        const char *provider;
    };
    static const std::vector<SectionTable> &sectionTables();

protected:
    void createProviders(const std::shared_ptr<DbConnection> &connection) override;

private:
    void add(const std::shared_ptr<DbConnection> &connection, const QString &name, const QString &sql,
             const QString &table = QString());
};

// Adds "IdmPlaceraDbServer" to the registry of server modules.
void registerPlaceraDbServer(ServerModuleRegistry &registry = ServerModuleRegistry::instance());
