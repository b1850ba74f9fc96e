#pragma once

#include "ReportTypes.h"

#include <QFont>
#include <QHash>
#include <QString>

// Fonts of the report writer. The reports name Windows families; they map to
// the metric-compatible Liberation families so that widths and line breaks
// stay as designed. Fonts are cached per (family, size, style) because every
// item sets its font.
class ReportFonts
{
public:
    ReportFonts();

    // The installed family for a documented name ("Arial" -> "Liberation Sans").
    static QString mapFamily(const QString &family);
    // Also teaches Qt's own lookup the same substitutions (once per process).
    static void installSubstitutions();

    const QFont &font(const QString &family, int pointSize, FontStyles styles);

private:
    QHash<QString, QFont> m_cache;
};
