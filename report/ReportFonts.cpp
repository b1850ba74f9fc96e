/*
 * Builds and caches the fonts for report items, replacing three Windows families by Liberation
 * ones from a single table. font() maps the name itself, while the constructor also registers the
 * table with Qt, for fonts made without this class.
 */
#include "ReportFonts.h"

namespace {

struct FamilyMap
{
    const char *windows;
    const char *liberation;
};

constexpr FamilyMap kFamilies[] = {
    {"Arial", "Liberation Sans"},
    {"Times New Roman", "Liberation Serif"},
    {"Courier New", "Liberation Mono"},
};

} // namespace

ReportFonts::ReportFonts()
{
    installSubstitutions();
}

QString ReportFonts::mapFamily(const QString &family)
{
    for (const FamilyMap &m : kFamilies)
        if (family.compare(QLatin1String(m.windows), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(m.liberation);
    return family;
}

void ReportFonts::installSubstitutions()
{
    // The initialiser of a function-local static runs once, however many ReportFonts objects are
    // made.
    static const bool done = [] {
        for (const FamilyMap &m : kFamilies)
            QFont::insertSubstitution(QString::fromLatin1(m.windows), QString::fromLatin1(m.liberation));
        return true;
    }();
    Q_UNUSED(done);
}

const QFont &ReportFonts::font(const QString &family, int pointSize, FontStyles styles)
{
    // Arial, 10 points, bold and italic gives "arial|10|3". Lower case lets both spellings of a
    // family share one entry.
    const QString key = family.toLower() + QLatin1Char('|') + QString::number(pointSize) + QLatin1Char('|') +
                        QString::number(styles.toInt());
    auto it = m_cache.find(key);
    if (it != m_cache.end())
        return *it;
    QFont f(mapFamily(family));
    // Qt does not accept a point size of zero or less.
    f.setPointSize(pointSize > 0 ? pointSize : 1);
    f.setBold(styles.testFlag(fsBold));
    f.setItalic(styles.testFlag(fsItalic));
    f.setUnderline(styles.testFlag(fsUnderline));
    f.setStrikeOut(styles.testFlag(fsStrikeOut));
    // The same widths on a 96-dpi PDF and a 1200-dpi printer.
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(false);
    // The reference points into the hash; a later insertion can move it, so copy the font to keep
    // it.
    return *m_cache.insert(key, f);
}
