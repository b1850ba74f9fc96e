/*
 * Holds the data providers of a module by name, and a process-wide table of factories from which
 * modules are made by interface name.
 */
#include "ServerModule.h"

#include "DataProvider.h"

ServerModule::~ServerModule() = default;

void ServerModule::attachConnection(const std::shared_ptr<DbConnection> &connection)
{
    Q_UNUSED(connection);
}

void ServerModule::closeDatasets()
{}

// The lower-case key lets names match without regard to case. Adding a name again replaces the
// provider, while m_names keeps the first spelling and its place.
void ServerModule::addProvider(const QString &name, std::shared_ptr<DataProvider> provider)
{
    const QString key = name.toLower();
    if (!m_providers.contains(key))
        m_names << name;
    // A provider that already has a name keeps it, even if it is added under another.
    if (provider && provider->name().isEmpty())
        provider->setName(name);
    m_providers.insert(key, std::move(provider));
}

std::shared_ptr<DataProvider> ServerModule::provider(const QString &name) const
{
    return m_providers.value(name.toLower());
}

QStringList ServerModule::providerNames() const
{
    return m_names;
}

ServerModuleRegistry &ServerModuleRegistry::instance()
{
    static ServerModuleRegistry registry;
    return registry;
}

// Unlike provider names, interface names are used as given, case included.
void ServerModuleRegistry::registerModule(const QString &interfaceName, Factory factory)
{
    m_factories.insert(interfaceName, std::move(factory));
}

void ServerModuleRegistry::unregisterModule(const QString &interfaceName)
{
    m_factories.remove(interfaceName);
}

bool ServerModuleRegistry::contains(const QString &interfaceName) const
{
    return m_factories.contains(interfaceName);
}

QStringList ServerModuleRegistry::names() const
{
    return m_factories.keys();
}

std::shared_ptr<ServerModule> ServerModuleRegistry::create(const QString &interfaceName) const
{
    const auto it = m_factories.constFind(interfaceName);
    // An unknown name and an empty factory both give nullptr, so a caller has to test the result.
    if (it == m_factories.constEnd() || !it.value())
        return nullptr;
    return it.value()();
}
