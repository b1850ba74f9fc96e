#include "OptionsDbTables.h"

#include "DbConnection.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <climits>
#include <cmath>
#include <functional>

namespace OptionsDb {

namespace {

// One statement's rows, read by column name. A column the program reads
// that the table lacks fails the whole open: the file is not the one this
// program was shipped with, and finding that out at start-up is better
// than a half-filled option window later.
class RowReader
{
public:
    RowReader(QSqlQuery &query, QString table) : m_query(query), m_table(std::move(table)) {}

    bool require(const QStringList &columns, QString *error)
    {
        const QSqlRecord record = m_query.record();
        for (const QString &c : columns) {
            const int index = record.indexOf(c);
            if (index < 0) {
                *error = QStringLiteral("The table \"%1\" has no column \"%2\".").arg(m_table, c);
                return false;
            }
            m_index.insert(c, index);
        }
        return true;
    }

    int integer(const QString &column) const
    {
        // Whole numbers stored as floating point read as the nearest whole
        // number (half to even); NULL reads as 0.
        const QVariant v = m_query.value(m_index.value(column));
        const double d = v.isNull() ? 0.0 : std::nearbyint(v.toDouble());
        return std::isfinite(d) && d >= INT_MIN && d <= INT_MAX ? int(d) : 0;
    }
    QString text(const QString &column) const { return m_query.value(m_index.value(column)).toString(); }
    bool boolean(const QString &column) const { return integer(column) != 0; }

private:
    QSqlQuery &m_query;
    QString m_table;
    QHash<QString, int> m_index;
};

// Runs a statement and hands every row to read.
template <class Row>
bool readAll(DbConnection &connection, const QString &table, const QString &sql, const QStringList &columns,
             const std::function<Row(const RowReader &)> &read, std::vector<Row> *out, QString *error)
{
    QSqlQuery query(connection.database());
    query.setForwardOnly(true);
    const auto cannotRead = [&] {
        *error = QStringLiteral("The table \"%1\" cannot be read: %2").arg(table, query.lastError().text());
        return false;
    };
    if (!query.exec(sql))
        return cannotRead();
    RowReader reader(query, table);
    if (!reader.require(columns, error))
        return false;
    while (query.next())
        out->push_back(read(reader));
    if (query.lastError().isValid())
        return cannotRead();
    return true;
}

bool readCategories(DbConnection &connection, const QString &table, const QString &sql, bool hasCategory,
                    std::vector<CategoryRow> *out, QString *error)
{
    QStringList columns{QStringLiteral("SubCategoryId"), QStringLiteral("SubCategory")};
    if (hasCategory)
        columns << QStringLiteral("CategoryId");
    return readAll<CategoryRow>(
        connection, table, sql, columns,
        [hasCategory](const RowReader &r) {
            return CategoryRow{hasCategory ? r.integer(QStringLiteral("CategoryId")) : 0,
                               r.integer(QStringLiteral("SubCategoryId")),
                               r.text(QStringLiteral("SubCategory"))};
        },
        out, error);
}

} // namespace

void Tables::clear()
{
    *this = Tables();
}

bool load(DbConnection &c, Tables *t, QString *error)
{
    using R = const RowReader &;
    t->clear();
    const DbReadScope reading(&c);
    QString why;
    // The statements and their order are the module's own; nothing in them
    // comes from outside.
    const bool ok =
        readAll<FarmReportRow>(
            c, QStringLiteral("FarmReports"),
            QStringLiteral("select * from FarmReports where availableforbenchmark <> 0 order by ID"),
            {QStringLiteral("ID"), QStringLiteral("ReportID"), QStringLiteral("ReportDesc")},
            [](R r) {
                return FarmReportRow{r.integer(QStringLiteral("ID")), r.integer(QStringLiteral("ReportID")),
                                     r.text(QStringLiteral("ReportDesc"))};
            },
            &t->farmReports, &why) &&
        readAll<AssociationRow>(
            c, QStringLiteral("AssociationNames"),
            QStringLiteral("select * from AssociationNames where AvailableForMyKornstat <> 0 order by ID"),
            {QStringLiteral("ID"), QStringLiteral("AssociationName"), QStringLiteral("Tlplus_OrganizationId"),
             QStringLiteral("StateCode")},
            [](R r) {
                return AssociationRow{
                    r.integer(QStringLiteral("ID")), r.text(QStringLiteral("AssociationName")),
                    r.text(QStringLiteral("Tlplus_OrganizationId")), r.integer(QStringLiteral("StateCode"))};
            },
            &t->associationNames, &why) &&
        readAll<CountyRow>(
            c, QStringLiteral("CountyNames"), QStringLiteral("select * from CountyNames order by CountyId"),
            {QStringLiteral("CountyId"), QStringLiteral("CountyName")},
            [](R r) {
                return CountyRow{r.integer(QStringLiteral("CountyId")), r.text(QStringLiteral("CountyName"))};
            },
            &t->countyNames, &why) &&
        readAll<StateRow>(
            c, QStringLiteral("States"),
            QStringLiteral("select * from States where availableforbenchmark <> 0 order by StateId"),
            {QStringLiteral("StateId"), QStringLiteral("StateName")},
            [](R r) {
                return StateRow{r.integer(QStringLiteral("StateId")), r.text(QStringLiteral("StateName"))};
            },
            &t->states, &why) &&
        readAll<LivestockRow>(
            c, QStringLiteral("Livestock"),
            QStringLiteral("select * from Livestock where availableforbenchmark <> 0 order by HistoricCode"),
            {QStringLiteral("HistoricCode"), QStringLiteral("ContractCode"), QStringLiteral("Description"),
             QStringLiteral("Range1"), QStringLiteral("Range2"), QStringLiteral("Range3"),
             QStringLiteral("Range4"), QStringLiteral("Divisor1"), QStringLiteral("Divisor2")},
            [](R r) {
                LivestockRow row;
                row.historicCode = r.integer(QStringLiteral("HistoricCode"));
                row.contractCode = r.integer(QStringLiteral("ContractCode"));
                row.description = r.text(QStringLiteral("Description"));
                for (int i = 0; i < 4; ++i)
                    row.range[i] = r.integer(QStringLiteral("Range%1").arg(i + 1));
                row.divisor1 = r.text(QStringLiteral("Divisor1"));
                row.divisor2 = r.text(QStringLiteral("Divisor2"));
                return row;
            },
            &t->livestock, &why) &&
        readCategories(c, QStringLiteral("CropCategories"),
                       QStringLiteral("select * from CropCategories order by CategoryId, SubCategoryId"),
                       true, &t->cropCategories, &why) &&
        readAll<RegionRow>(
            c, QStringLiteral("RegionNames"), QStringLiteral("select * from RegionNames order by Id"),
            {QStringLiteral("Id"), QStringLiteral("RegionId"), QStringLiteral("RegionName"),
             QStringLiteral("CountyId"), QStringLiteral("StateID")},
            [](R r) {
                return RegionRow{r.integer(QStringLiteral("Id")), r.integer(QStringLiteral("RegionId")),
                                 r.text(QStringLiteral("RegionName")), r.text(QStringLiteral("CountyId")),
                                 r.integer(QStringLiteral("StateID"))};
            },
            &t->regionNames, &why) &&
        readAll<SpecialSortRow>(
            c, QStringLiteral("SpecialSorts"),
            QStringLiteral(
                "select * from SpecialSorts where SortAvailable <> 0 order by enterprise, itemcode"),
            {QStringLiteral("Enterprise"), QStringLiteral("ItemCode"), QStringLiteral("ItemFullDesc"),
             QStringLiteral("ItemShortDesc")},
            [](R r) {
                return SpecialSortRow{
                    r.integer(QStringLiteral("Enterprise")), r.integer(QStringLiteral("ItemCode")),
                    r.text(QStringLiteral("ItemFullDesc")), r.text(QStringLiteral("ItemShortDesc"))};
            },
            &t->specialSorts, &why) &&
        readAll<CropRow>(
            c, QStringLiteral("CropsAvailable"),
            QStringLiteral(
                "select * from CropsAvailable where availableforbenchmark <> 0 order by HistoricCode"),
            {QStringLiteral("Crop Historic Code"), QStringLiteral("Crop Name"),
             QStringLiteral("HistoricCode"), QStringLiteral("IsOrganic"), QStringLiteral("cbx_Description"),
             QStringLiteral("UnitDesc")},
            [](R r) {
                return CropRow{
                    r.integer(QStringLiteral("Crop Historic Code")), r.text(QStringLiteral("Crop Name")),
                    r.integer(QStringLiteral("HistoricCode")),       r.boolean(QStringLiteral("IsOrganic")),
                    r.text(QStringLiteral("cbx_Description")),       r.text(QStringLiteral("UnitDesc"))};
            },
            &t->crops, &why) &&
        readCategories(c, QStringLiteral("LivestockCategories"),
                       QStringLiteral("select * from LivestockCategories order by CategoryId, SubCategoryId"),
                       true, &t->livestockCategories, &why) &&
        readCategories(c, QStringLiteral("YearsAvailable"),
                       QStringLiteral("select * from YearsAvailable order by SubcategoryId"), false,
                       &t->years, &why) &&
        readCategories(c, QStringLiteral("FarmCategories"),
                       QStringLiteral("select * from FarmCategories order by CategoryId, SubCategoryId"),
                       true, &t->farmCategories, &why);
    if (!ok) {
        t->clear();
        if (error)
            *error = why;
    }
    return ok;
}

} // namespace OptionsDb
