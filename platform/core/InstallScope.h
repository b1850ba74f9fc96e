#pragma once

// Installs a replacement for a process-wide service (Clock, Messenger,
// ProcessLauncher, ...) for the lifetime of the scope, then restores the one
// that was current before. Service needs static current() and install(Service*).
template <class Service> class InstallScope
{
public:
    explicit InstallScope(Service &replacement) : m_previous(&Service::current())
    {
        Service::install(&replacement);
    }
    ~InstallScope() { Service::install(m_previous); }
    InstallScope(const InstallScope &) = delete;
    InstallScope &operator=(const InstallScope &) = delete;

private:
    Service *m_previous;
};
