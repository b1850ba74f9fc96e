#pragma once

#include <QString>

#include <functional>

// Whether a database provider named by the settings can open a file. The
// settings ask it before they trust a provider other than the standard one.
// The connection layer installs the real check; until then the default
// answers true for the provider names that layer knows when the file exists.
// Nothing named by a setting is ever loaded or run by a probe.
namespace DbProviderProbe {

using ProbeFunction = std::function<bool(const QString &provider, const QString &file)>;

bool canOpen(const QString &provider, const QString &file);

// Replaces the process-wide probe; an empty function restores the default.
// The default, a stand-in until the connection layer installs its check:
// a provider name of the family (isKnownDbProvider) and an existing file.
void install(ProbeFunction probe);

} // namespace DbProviderProbe
