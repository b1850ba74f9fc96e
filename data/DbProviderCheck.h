#pragma once

// Installs the connection layer's own open check as the settings' provider
// probe, so a provider named in the settings is kept only when the file
// really opens (a known provider and an SQLite file), not merely exists.
void installDbProviderCheck();
