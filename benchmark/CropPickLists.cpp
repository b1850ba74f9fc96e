/*
 * Turns the farm file's crop rows into the choices of the crop window's dependent boxes. readRows
 * copies the dataset into plain rows once; the other functions only filter those rows, so each
 * choice narrows the next: a year gives crops, a crop gives tenures, and a tenure's set text gives
 * fields. No state is kept between calls, and the set text that tenures builds is read back by
 * fields.
 */
#include "CropPickLists.h"

#include "ClientDataSet.h"
#include "Field.h"
#include "KornstatText.h"
#include "OptionLists.h"

#include <algorithm>

namespace CropPickLists {

namespace {

// tenures writes this text and fields compares against it character for character, so both must
// use the one constant; "(1,2)" without the space would not match.
const QString kCombinedSet = QStringLiteral("(1, 2)");

bool sameCrop(const CropHistRow &r, int year, int cropCode, bool isOrganic)
{
    return r.year == year && r.cropHistCode == cropCode && r.isOrganic == isOrganic;
}

} // namespace

std::vector<CropHistRow> readRows(ClientDataSet &ds)
{
    std::vector<CropHistRow> rows;
    // A closed dataset gives no rows, and the lists built from them are then empty, except that
    // fields still offers "All".
    if (!ds.isActive())
        return rows;
    // A filter left on the dataset would hide rows from the walk below; it is not put back
    // afterwards.
    ds.setFiltered(false);
    for (ds.first(); !ds.eof(); ds.next()) {
        CropHistRow r;
        r.year = ds.fieldByName(QStringLiteral("Year")).asInteger();
        r.cropHistCode = ds.fieldByName(QStringLiteral("CropHistoricCode")).asInteger();
        r.isOrganic = ds.fieldByName(QStringLiteral("IsOrganic")).asBoolean();
        r.tenureCode = ds.fieldByName(QStringLiteral("CropTenureCode")).asInteger();
        r.generalDescription = ds.fieldByName(QStringLiteral("GeneralDescription")).asString();
        rows.push_back(std::move(r));
    }
    ds.first();
    return rows;
}

QStringList years(const std::vector<CropHistRow> &rows)
{
    QStringList out;
    for (const CropHistRow &r : rows) {
        const QString y = QString::number(r.year);
        if (!out.contains(y))
            out << y;
    }
    return out;
}

std::vector<TCropNameCbxRec> crops(const std::vector<CropHistRow> &rows, int year, const CropLookup &lookup)
{
    std::vector<TCropNameCbxRec> out;
    for (const CropHistRow &r : rows) {
        if (r.year != year)
            continue;
        const bool listed = std::any_of(out.begin(), out.end(), [&r](const TCropNameCbxRec &c) {
            return c.iCropHistCode == r.cropHistCode && c.bIsOrganic == r.isOrganic;
        });
        if (listed)
            continue;
        TCropNameCbxRec rec;
        rec.iCropHistCode = r.cropHistCode;
        rec.bIsOrganic = r.isOrganic;
        // Only accepted crops enter the list, so a crop the lookup refuses is asked about again at
        // its next row. An empty lookup gives an empty list.
        if (lookup && lookup(r.cropHistCode, r.isOrganic, &rec.sCropName, &rec.sCropUnit))
            out.push_back(std::move(rec));
    }
    return out;
}

std::vector<TCropTenureCbxRec> tenures(const std::vector<CropHistRow> &rows, int year, int cropCode,
                                       bool isOrganic)
{
    std::vector<TCropTenureCbxRec> out;
    bool owned = false;
    bool cash = false;
    bool share = false;
    for (const CropHistRow &r : rows) {
        if (!sameCrop(r, year, cropCode, isOrganic))
            continue;
        switch (r.tenureCode) {
        case 1:
            if (!owned)
                out.push_back({1, QStringLiteral("(1)"), KornstatText::tr("Owned Land")});
            owned = true;
            break;
        case 2:
            if (!cash)
                out.push_back({2, QStringLiteral("(2)"), KornstatText::tr("Cash Rented")});
            cash = true;
            break;
        case 3:
            if (!share)
                out.push_back({3, QStringLiteral("(3)"), KornstatText::tr("Share Rented")});
            share = true;
            break;
        default: break; // land rented out and unknown tenures are not compared
        }
    }
    // Rows with tenure codes 2, 1, 2 and 4 give "(2)", "(1)" and then "(1, 2)". Code 0 marks the
    // entry as no single tenure.
    if (owned && cash)
        out.push_back({0, kCombinedSet, KornstatText::tr("Owned & Cash Rented")});
    return out;
}

QList<int> tenureCodes(const QString &set)
{
    // "(1, 2)" becomes "1, 2" before the split; each parenthesis is removed only if present, so
    // bare text works too.
    QString inner = set.trimmed();
    if (inner.startsWith(QLatin1Char('(')))
        inner.remove(0, 1);
    if (inner.endsWith(QLatin1Char(')')))
        inner.chop(1);
    return OptionLists::commaInts(inner);
}

QStringList fields(const std::vector<CropHistRow> &rows, int year, int cropCode, bool isOrganic,
                   const QString &tenureSet)
{
    // The text is also the value that stands for every field.
    QStringList out{QStringLiteral("All")};
    if (tenureSet == kCombinedSet)
        return out;
    const QList<int> codes = tenureCodes(tenureSet);
    for (const CropHistRow &r : rows) {
        if (sameCrop(r, year, cropCode, isOrganic) && codes.contains(r.tenureCode) &&
            !r.generalDescription.isEmpty())
            out << r.generalDescription;
    }
    return out;
}

} // namespace CropPickLists
