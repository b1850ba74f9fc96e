/*
 * Runs statements with named parameters on the farm file and copies their rows out, with small
 * helpers on top for the gatherings. HistoryFarmSql works through the history client's shared
 * cdsGeneric, so each select discards what was open there, and the returned copy is what callers
 * keep.
 */
#include "FarmSql.h"

#include "ClientDataSet.h"
#include "KornstatText.h"
#include "dmHdbClient.h"

#include <algorithm>
#include <array>

int FarmSqlRows::column(const QString &name) const
{
    for (int i = 0; i < columns.size(); ++i) {
        if (columns.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

FarmSqlRows HistoryFarmSql::select(const QString &sql, const QVariantMap &params)
{
    ClientDataSet &ds = *m_history.cdsGeneric;
    // Clearing first keeps parameters of an earlier statement out of this one, even when that one
    // threw before reaching the cleanup at the end.
    ds.close();
    ds.params().clear();
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        ds.params().setValue(it.key(), it.value());
    ds.setCommandText(sql);
    ds.open();
    FarmSqlRows out;
    for (const FieldDef &f : ds.fieldDefs())
        out.columns << f.name;
    const int n = ds.fieldCount();
    for (ds.first(); !ds.eof(); ds.next()) {
        QVariantList row;
        row.reserve(n);
        for (int i = 0; i < n; ++i)
            row << ds.value(i);
        out.rows.push_back(std::move(row));
    }
    ds.close();
    ds.params().clear();
    return out;
}

namespace FarmGathering {

QString reportVarsSql()
{
    return QStringLiteral("Select * from PercentileReportVars where ReportCode = :reportCode "
                          "order by SectionNumber, DisplayOrder");
}

double number(const QVariantList &row, int column)
{
    // The -1 that FarmSqlRows::column returns for an unknown name may be passed straight in and
    // gives 0.0, as does index 2 in a row of two.
    return column < 0 || column >= row.size() || row.at(column).isNull() ? 0.0 : row.at(column).toDouble();
}

std::vector<CodeSum> codeSums(FarmSql &farm, const QString &sql, const QVariantMap &params)
{
    const FarmSqlRows rows = farm.select(sql, params);
    std::vector<CodeSum> out;
    out.reserve(rows.rows.size());
    // Read by position: the statement must select the code first and the sum second.
    for (const QVariantList &row : rows.rows)
        out.push_back({row.value(0).toInt(), number(row, 1)});
    return out;
}

bool isInputItem(int code)
{
    static constexpr std::array<int, 5> kInputItems = {5781, 5791, 5801, 5821, 5831};
    return std::find(kInputItems.begin(), kInputItems.end(), code) != kInputItems.end();
}

QString unknownCodesMessage(const QList<int> &codes)
{
    QStringList texts;
    // Codes 7 and 12 are listed as "7, 12" in the order given, duplicates included.
    for (const int c : codes)
        texts << QString::number(c);
    return KornstatText::tr("Whoops, unknown code ") + texts.join(QStringLiteral(", "));
}

} // namespace FarmGathering
