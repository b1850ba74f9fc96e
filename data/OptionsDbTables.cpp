/*
 * Fills a Tables object from twelve database tables, each described by one entry of a fixed list:
 * its statement, the columns it must have and a function that stores a row. load() walks the list
 * in order, and readTable() runs each statement, checks the columns through a RowReader and then
 * passes every row to the entry's function. The result is all or nothing: the first table that
 * fails empties the whole object and ends the load.
 */
#include "OptionsDbTables.h"

#include "DbConnection.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <climits>
#include <cmath>

namespace OptionsDb {

namespace {

// One statement's rows, read by column name. A column the program reads
// that the table lacks fails the whole open: the file is not the one this
// program was shipped with, and finding that out at start-up is better
// than a half-filled option window later.
class RowReader
{
public:
    // Keeps a reference to the query, so the reader must not outlive it and always reads the row
    // the query stands on.
    RowReader(QSqlQuery &query, QString table) : m_query(query), m_table(std::move(table)) {}

    // Must run after the statement has been executed and before any value is read, because it
    // fills the index that the reads use. The column search ignores case, but the index keeps the
    // spelling given here.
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

    int integer(const char *column) const
    {
        // Whole numbers stored as floating point read as the nearest whole
        // number (half to even); NULL reads as 0.
        const QVariant v = value(column);
        // 2.5 reads as 2 and 3.5 as 4. Text that is not a number converts to 0.
        const double d = v.isNull() ? 0.0 : std::nearbyint(v.toDouble());
        // The range is tested while the value is still a double, because converting one that does
        // not fit an int is undefined. Such values, infinities and NaN read as 0.
        return std::isfinite(d) && d >= INT_MIN && d <= INT_MAX ? int(d) : 0;
    }
    QString text(const char *column) const { return value(column).toString(); }
    // Goes through integer(), so -1 and 1 are both true, while NULL and a fraction such as 0.4 are
    // false.
    bool boolean(const char *column) const { return integer(column) != 0; }

private:
    QVariant value(const char *column) const
    {
        // A name that require() did not record looks up as index 0 and would silently give the
        // first column. Every name an addRow function reads must therefore stand in its entry's
        // columns, in the same case.
        return m_query.value(m_index.value(QString::fromLatin1(column)));
    }

    QSqlQuery &m_query;
    QString m_table;
    QHash<QString, int> m_index;
};

// Shared by the crop, livestock and farm category tables, whose entries must all list these three
// columns.
CategoryRow categoryRow(const RowReader &r)
{
    return CategoryRow{r.integer("CategoryId"), r.integer("SubCategoryId"), r.text("SubCategory")};
}

// One table the module reads at open: its fixed statement, the columns the
// program reads from it (all must be there) and where a row goes.
struct TableRead
{
    const char *table;
    const char *sql;
    QStringList columns;
    // A plain function pointer, so the lambdas in the list cannot capture anything; they get the
    // reader and the target as arguments.
    void (*addRow)(const RowReader &, Tables &);
};

// In the module's opening order. The statements are the module's own;
// nothing in them comes from outside.
const TableRead kTableReads[] = {
    {"FarmReports",
     "select * from FarmReports where availableforbenchmark <> 0 order by ID",
     {"ID", "ReportID", "ReportDesc"},
     [](const RowReader &r, Tables &t) {
         // The values are placed by position, here and in the entries below, so their order must
         // follow the members of the row type.
         t.farmReports.push_back({r.integer("ID"), r.integer("ReportID"), r.text("ReportDesc")});
     }},
    {"AssociationNames",
     "select * from AssociationNames where AvailableForMyKornstat <> 0 order by ID",
     {"ID", "AssociationName", "Tlplus_OrganizationId", "StateCode"},
     [](const RowReader &r, Tables &t) {
         t.associationNames.push_back({r.integer("ID"), r.text("AssociationName"),
                                       r.text("Tlplus_OrganizationId"), r.integer("StateCode")});
     }},
    {"CountyNames",
     "select * from CountyNames order by CountyId",
     {"CountyId", "CountyName"},
     [](const RowReader &r, Tables &t) {
         t.countyNames.push_back({r.integer("CountyId"), r.text("CountyName")});
     }},
    {"States",
     "select * from States where availableforbenchmark <> 0 order by StateId",
     {"StateId", "StateName"},
     [](const RowReader &r, Tables &t) {
         t.states.push_back({r.integer("StateId"), r.text("StateName")});
     }},
    {"Livestock",
     "select * from Livestock where availableforbenchmark <> 0 order by HistoricCode",
     {"HistoricCode", "ContractCode", "Description", "Range1", "Range2", "Range3", "Range4", "Divisor1",
      "Divisor2"},
     [](const RowReader &r, Tables &t) {
         // The four ranges form one nested group, and the two divisors are kept as text.
         t.livestock.push_back(
             {r.integer("HistoricCode"),
              r.integer("ContractCode"),
              r.text("Description"),
              {r.integer("Range1"), r.integer("Range2"), r.integer("Range3"), r.integer("Range4")},
              r.text("Divisor1"),
              r.text("Divisor2")});
     }},
    {"CropCategories",
     "select * from CropCategories order by CategoryId, SubCategoryId",
     {"SubCategoryId", "SubCategory", "CategoryId"},
     [](const RowReader &r, Tables &t) { t.cropCategories.push_back(categoryRow(r)); }},
    {"RegionNames",
     "select * from RegionNames order by Id",
     {"Id", "RegionId", "RegionName", "CountyId", "StateID"},
     [](const RowReader &r, Tables &t) {
         // CountyId is read as text here, though CountyNames reads its column of that name as an
         // integer.
         t.regionNames.push_back({r.integer("Id"), r.integer("RegionId"), r.text("RegionName"),
                                  r.text("CountyId"), r.integer("StateID")});
     }},
    {"SpecialSorts",
     "select * from SpecialSorts where SortAvailable <> 0 order by enterprise, itemcode",
     {"Enterprise", "ItemCode", "ItemFullDesc", "ItemShortDesc"},
     [](const RowReader &r, Tables &t) {
         t.specialSorts.push_back({r.integer("Enterprise"), r.integer("ItemCode"), r.text("ItemFullDesc"),
                                   r.text("ItemShortDesc")});
     }},
    {"CropsAvailable",
     "select * from CropsAvailable where availableforbenchmark <> 0 order by HistoricCode",
     {"Crop Historic Code", "Crop Name", "HistoricCode", "IsOrganic", "cbx_Description", "UnitDesc"},
     [](const RowReader &r, Tables &t) {
         // "Crop Historic Code" and "HistoricCode" are two separate columns, and both are kept.
         t.crops.push_back({r.integer("Crop Historic Code"), r.text("Crop Name"), r.integer("HistoricCode"),
                            r.boolean("IsOrganic"), r.text("cbx_Description"), r.text("UnitDesc")});
     }},
    {"LivestockCategories",
     "select * from LivestockCategories order by CategoryId, SubCategoryId",
     {"SubCategoryId", "SubCategory", "CategoryId"},
     [](const RowReader &r, Tables &t) { t.livestockCategories.push_back(categoryRow(r)); }},
    // The years table has no category column: its rows carry category 0.
    {"YearsAvailable",
     "select * from YearsAvailable order by SubcategoryId",
     {"SubCategoryId", "SubCategory"},
     [](const RowReader &r, Tables &t) {
         t.years.push_back({0, r.integer("SubCategoryId"), r.text("SubCategory")});
     }},
    {"FarmCategories",
     "select * from FarmCategories order by CategoryId, SubCategoryId",
     {"SubCategoryId", "SubCategory", "CategoryId"},
     [](const RowReader &r, Tables &t) { t.farmCategories.push_back(categoryRow(r)); }},
};

// Runs one table's statement and adds every row to *out.
bool readTable(DbConnection &connection, const TableRead &read, Tables *out, QString *error)
{
    const QString table = QString::fromLatin1(read.table);
    QSqlQuery query(connection.database());
    // The rows are walked once from first to last, so the driver need not keep earlier ones for
    // going back.
    query.setForwardOnly(true);
    // Captures by reference, so the error text is the query's state at the moment of the call. It
    // returns false so that callers can fail in one statement.
    const auto cannotRead = [&] {
        *error = QStringLiteral("The table \"%1\" cannot be read: %2").arg(table, query.lastError().text());
        return false;
    };
    if (!query.exec(QString::fromLatin1(read.sql)))
        return cannotRead();
    RowReader reader(query, table);
    // Checked before the first row is fetched, so a missing column is reported even when the table
    // is empty.
    if (!reader.require(read.columns, error))
        return false;
    while (query.next())
        read.addRow(reader, *out);
    // next() returns false both at the end of the rows and on a failure, so the error must be
    // checked to tell a complete table from one cut short.
    if (query.lastError().isValid())
        return cannotRead();
    return true;
}

} // namespace

// Assigning a fresh object resets every member, so one added later needs no line here.
void Tables::clear()
{
    *this = Tables();
}

bool load(DbConnection &c, Tables *t, QString *error)
{
    // Rows are appended, so without this a second load into the same object would double them.
    t->clear();
    // Lives until the function returns, so all the statements run within one scope.
    const DbReadScope reading(&c);
    // Collects the message locally because error may be null. On success *error is left as it was.
    QString why;
    for (const TableRead &read : kTableReads) {
        if (!readTable(c, read, t, &why)) {
            // Drops the tables already read along with any rows of the failing one, so the caller
            // never sees a partial set.
            t->clear();
            if (error)
                *error = why;
            return false;
        }
    }
    return true;
}

} // namespace OptionsDb
