/*
 * Builds the contents of the livestock window's year, kind and enterprise boxes from the farm
 * file's rows. readRows copies the dataset once into plain rows, and the other functions work on
 * that copy without touching the dataset again. A kind carries two history codes: one to name and
 * compare it, and one to find its rows, which enterprises needs. The two differ only for the
 * combined dairy.
 */
#include "LvstPickLists.h"

#include "ClientDataSet.h"
#include "Field.h"
#include "KornstatText.h"

#include <algorithm>

namespace LvstPickLists {

std::vector<LvstHistRow> readRows(ClientDataSet &ds)
{
    std::vector<LvstHistRow> rows;
    // A closed dataset gives an empty list, not an error.
    if (!ds.isActive())
        return rows;
    // A filter left on would hide rows. It is not switched on again, and the cursor ends on the
    // first record, so a caller that relies on either must restore it.
    ds.setFiltered(false);
    for (ds.first(); !ds.eof(); ds.next()) {
        LvstHistRow r;
        r.year = ds.fieldByName(QStringLiteral("Year")).asInteger();
        r.livestockHistoricCode = ds.fieldByName(QStringLiteral("LivestockHistoricCode")).asInteger();
        r.combined = ds.fieldByName(QStringLiteral("Combined")).asInteger();
        r.contractCode = ds.fieldByName(QStringLiteral("ContractCode")).asInteger();
        r.genderType = ds.fieldByName(QStringLiteral("GenderType")).asInteger();
        r.shared = ds.fieldByName(QStringLiteral("Shared")).asBoolean();
        r.generalDescription = ds.fieldByName(QStringLiteral("GeneralDescription")).asString();
        rows.push_back(std::move(r));
    }
    ds.first();
    return rows;
}

QStringList years(const std::vector<LvstHistRow> &rows)
{
    std::vector<int> numbers;
    for (const LvstHistRow &r : rows) {
        if (std::find(numbers.begin(), numbers.end(), r.year) == numbers.end())
            numbers.push_back(r.year);
    }
    // By number: as text, a year of another length would sort out of place.
    std::sort(numbers.begin(), numbers.end());
    QStringList out;
    for (int y : numbers)
        out << QString::number(y);
    return out;
}

QString MakeLvstComboBoxDesc(const TLvstNameCbxRec &rec)
{
    QString text = rec.sLvstName;
    if (rec.iContractCode == 0)
        text += KornstatText::tr("; Contractor");
    else if (rec.iContractCode == 1)
        text += KornstatText::tr("; Contractee");
    if (rec.iGenderType == 0)
        text += KornstatText::tr("; Females");
    else if (rec.iGenderType == 1)
        text += KornstatText::tr("; Males");
    if (rec.bShared)
        text += KornstatText::tr("; Shared");
    return text;
}

std::vector<TLvstNameCbxRec> kinds(const std::vector<LvstHistRow> &rows, int year, const LvstLookup &lookup)
{
    std::vector<TLvstNameCbxRec> out;
    for (const LvstHistRow &r : rows) {
        if (r.year != year || (r.combined != 0 && r.combined != 4 && r.combined != 5))
            continue;
        // A row with code 2420 and combined code 5 gets history code 101 and farm code 2420; with
        // combined code 0 both stay 2420.
        const bool combinedDairy = r.livestockHistoricCode == kDairyCode && r.combined == kCombinedDairy;
        TLvstNameCbxRec rec;
        rec.iLvstHistCode = combinedDairy ? kCombinedDairyCode : r.livestockHistoricCode;
        rec.iFarmHistCode = r.livestockHistoricCode;
        rec.iCombinedCode = r.combined;
        rec.iContractCode = r.contractCode;
        rec.iGenderType = r.genderType;
        rec.bShared = r.shared;
        // Two rows are the same kind when all five identifying fields agree; the description plays
        // no part, so several enterprises of one kind give one item.
        const bool listed = std::any_of(out.begin(), out.end(), [&rec](const TLvstNameCbxRec &o) {
            return o.iLvstHistCode == rec.iLvstHistCode && o.iCombinedCode == rec.iCombinedCode &&
                   o.iContractCode == rec.iContractCode && o.iGenderType == rec.iGenderType &&
                   o.bShared == rec.bShared;
        });
        // The lookup also fills in the name, so it must run before the list text is made. It
        // receives 101 for the combined dairy. An empty lookup function is never called and leaves
        // the list empty.
        if (listed || !lookup || !lookup(rec.iLvstHistCode, rec.iContractCode, &rec.sLvstName))
            continue;
        rec.sComboBoxDesc = MakeLvstComboBoxDesc(rec);
        out.push_back(std::move(rec));
    }
    return out;
}

QStringList enterprises(const std::vector<LvstHistRow> &rows, int year, int farmHistCode, int combinedCode)
{
    // The text is also the value that stands for every enterprise.
    QStringList out{QStringLiteral("All")};
    // Expects the kind's iFarmHistCode, because the combined dairy's rows stand under 2420, not
    // 101. Repeated descriptions are kept, in row order.
    for (const LvstHistRow &r : rows) {
        if (r.year == year && r.livestockHistoricCode == farmHistCode && r.combined == combinedCode &&
            !r.generalDescription.isEmpty())
            out << r.generalDescription;
    }
    return out;
}

} // namespace LvstPickLists
