#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class DataProvider;
class DbConnection;

// The server half of a data-module pair: the providers over one database
// connection. No Qt parent: a server module is held by std::shared_ptr and
// lives as long as the client module that holds it.
class ServerModule
{
public:
    virtual ~ServerModule();

    // Attaches the module's providers to a shared connection. Modules that
    // own their connection ignore it.
    virtual void attachConnection(const std::shared_ptr<DbConnection> &connection);
    // Closes whatever the module holds open; the base has nothing to close.
    virtual void closeDatasets();

    // Providers by name (without regard to case).
    void addProvider(const QString &name, std::shared_ptr<DataProvider> provider);
    std::shared_ptr<DataProvider> provider(const QString &name) const;
    QStringList providerNames() const;

private:
    QHash<QString, std::shared_ptr<DataProvider>> m_providers; // lower-case name
    QStringList m_names;
};

// Interface name -> factory. Filled explicitly at start-up (no static
// initialisers); create() makes a new module on every call.
class ServerModuleRegistry
{
public:
    using Factory = std::function<std::shared_ptr<ServerModule>()>;

    // The process-wide registry, the stand-in for the platform's registry of
    // invokable classes.
    static ServerModuleRegistry &instance();

    // Registers (or replaces) a factory under an interface name.
    void registerModule(const QString &interfaceName, Factory factory);
    void unregisterModule(const QString &interfaceName);
    bool contains(const QString &interfaceName) const;
    QStringList names() const;
    // A new module, or nullptr when the name is not registered or the
    // factory answers none. Names match exactly.
    std::shared_ptr<ServerModule> create(const QString &interfaceName) const;

private:
    QHash<QString, Factory> m_factories;
};
