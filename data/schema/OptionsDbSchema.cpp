/*
 * Builds the table descriptions of the options database in code and turns them into CREATE TABLE
 * statements. Small helpers fill in columns and tables, buildTables lists them, and tables() keeps
 * the one finished list that table() and createStatements() read. The SQL types come from
 * TlListsSchema::columnType, so a kind of column is declared here just as in the master lists. The
 * key differs: a table has one here only when its keyed flag is set.
 */
#include "OptionsDbSchema.h"

#include <algorithm>

namespace OptionsDbSchema {

namespace {

Column integer(const char *name)
{
    return {QString::fromLatin1(name), Kind::Integer, 0};
}

// The size ends up in the declared type: text("StateName", 50) becomes VARCHAR(50) COLLATE NOCASE.
// SQLite does not enforce that length.
Column text(const char *name, int size)
{
    return {QString::fromLatin1(name), Kind::Text, size};
}

Column boolean(const char *name)
{
    return {QString::fromLatin1(name), Kind::Boolean, 0};
}

// For a keyed table the order of the columns matters: a column put ahead of "ID" would become the
// primary key in its place.
Table makeTable(const char *name, std::vector<Column> columns, bool keyed = false)
{
    Table t;
    t.name = QString::fromLatin1(name);
    t.columns = std::move(columns);
    t.keyed = keyed;
    return t;
}

std::vector<Table> buildTables()
{
    // Categories, crop categories and livestock categories share one shape:
    // the pick list's texts in SubCategoryId order within a category.
    auto categories = [](const char *name) {
        // Left unkeyed, because CategoryId repeats within a category: as a primary key it would
        // refuse (1, 2) after (1, 1).
        return makeTable(name, {integer("CategoryId"), integer("SubCategoryId"), text("SubCategory", 50)});
    };
    return {
        makeTable(
            "FarmReports",
            {integer("ID"), integer("ReportID"), text("ReportDesc", 50), boolean("AvailableForBenchmark")},
            true),
        makeTable("AssociationNames",
                  {integer("ID"),
                   text("AssociationName", 100),
                   {QStringLiteral("Tlplus_OrganizationId"), Kind::Guid, 0},
                   integer("StateCode"),
                   boolean("AvailableForMyKornstat")},
                  true),
        makeTable("States", {integer("StateId"), text("StateName", 50), boolean("AvailableForBenchmark")}),
        // CountyId: the region's combined county codes, "27001,27003".
        makeTable("RegionNames",
                  {integer("Id"), integer("RegionId"), text("RegionName", 50), text("CountyId", 255),
                   integer("StateID")},
                  true),
        makeTable("CountyNames", {integer("CountyId"), text("CountyName", 50)}),
        makeTable("YearsAvailable", {integer("SubcategoryId"), text("SubCategory", 50)}),
        categories("FarmCategories"),
        makeTable("CropsAvailable",
                  {integer("Crop Historic Code"), text("Crop Name", 50), integer("HistoricCode"),
                   boolean("IsOrganic"), text("cbx_Description", 60), text("UnitDesc", 25),
                   boolean("AvailableForBenchmark")}),
        categories("CropCategories"),
        makeTable("Livestock",
                  {integer("HistoricCode"), integer("ContractCode"), text("Description", 50),
                   integer("Range1"), integer("Range2"), integer("Range3"), integer("Range4"),
                   text("Divisor1", 25), text("Divisor2", 25), boolean("AvailableForBenchmark")}),
        categories("LivestockCategories"),
        makeTable("SpecialSorts", {integer("Enterprise"), integer("ItemCode"), text("ItemFullDesc", 60),
                                   text("ItemShortDesc", 20), boolean("SortAvailable")}),
    };
}

} // namespace

const std::vector<Table> &tables()
{
    static const std::vector<Table> all = buildTables();
    return all;
}

const Table *table(const QString &name)
{
    const auto &all = tables();
    const auto it = std::find_if(all.begin(), all.end(), [&](const Table &t) {
        return t.name.compare(name, Qt::CaseInsensitive) == 0;
    });
    // The pointer leads into the static list, which does not change once built, so it stays valid
    // for as long as the program runs.
    return it == all.end() ? nullptr : &*it;
}

QString createTableSql(const Table &t)
{
    QStringList defs;
    for (size_t i = 0; i < t.columns.size(); ++i) {
        const Column &c = t.columns[i];
        // The first column of a keyed table becomes "ID" INTEGER NOT NULL PRIMARY KEY, which
        // SQLite treats as the rowid. TlListsSchema::createTableSql would accept this table too,
        // through its base type, but it keys column 0 whatever the flag says.
        defs << u'"' + c.name + QStringLiteral("\" ") + TlListsSchema::columnType(c, t.keyed && i == 0);
    }
    return QStringLiteral("CREATE TABLE \"%1\" (%2)").arg(t.name, defs.join(QStringLiteral(", ")));
}

QStringList createStatements(const QStringList &omit)
{
    QStringList out;
    for (const Table &t : tables()) {
        // A name in omit that matches no table has no effect.
        if (!omit.contains(t.name, Qt::CaseInsensitive))
            out << createTableSql(t);
    }
    return out;
}

} // namespace OptionsDbSchema
