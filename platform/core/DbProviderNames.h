#pragma once

#include <QString>

// Whether a provider named in a connection text or a setting is one the
// family's database files are opened with: "sqlite", the Jet 4.0 provider or
// an ACE provider from 12.0 on (any case). One rule for the connection layer
// and for the settings' stand-in check, so the two never disagree.
inline bool isKnownDbProvider(const QString &provider)
{
    const QString p = provider.trimmed();
    if (p.compare(u"sqlite", Qt::CaseInsensitive) == 0 ||
        p.compare(u"Microsoft.Jet.OLEDB.4.0", Qt::CaseInsensitive) == 0)
        return true;
    // Microsoft.ACE.OLEDB.12.0, .14.0, .15.0, .16.0, ...
    static const QString ace = QStringLiteral("Microsoft.ACE.OLEDB.");
    if (p.startsWith(ace, Qt::CaseInsensitive)) {
        bool ok = false;
        const double version = p.mid(ace.size()).toDouble(&ok);
        return ok && version >= 12.0;
    }
    return false;
}
