/*
 * Builds the column lists of the two benchmark tables and turns them into SQL. The two build
 * functions each run once, on the first call of the accessor that keeps their result, and later
 * calls return the same list. schemaStatements() renders those lists through createTable() and
 * sqlType(), while the service's own tables are written out as literal SQL. The insert whitelist
 * is filtered from the same user query list, so a column added there reaches both the schema and
 * the whitelist without further edits.
 */
#include "KornstatTables.h"

namespace KornstatTables {

namespace {

// Appends the fields in table order, which is also the order of the columns in the CREATE
// statement. A size is passed for String fields, where it becomes the VARCHAR length; the other
// types keep the default of 0 because sqlType() does not use it for them.
FieldDefs buildUserQuery()
{
    using T = FieldType;
    FieldDefs f;
    auto add = [&f](const char *name, T type, int size = 0) {
        f.emplace_back(QString::fromLatin1(name), type, size);
    };
    add("Id", T::Integer);
    // Must directly follow the add() of the key, since it marks whichever field was added last.
    // createTable() turns the marked field into the autoincrement key.
    f.back().inKey = true;
    add("RecGuid", T::String, 50);
    add("RecDate", T::DateTime);
    add("UserName", T::String, 50);
    add("IP", T::String, 50);
    add("PossibleError", T::SmallInt);
    add("RunComplete", T::SmallInt);
    add("StartTime", T::DateTime);
    add("DoneTime", T::DateTime);
    add("Filename", T::String, 50);
    // Runs of neighbouring columns with the same type share a loop. The order inside the braces is
    // still table order, so a new name belongs at its place in the table, not just in a loop of
    // the right type.
    for (const char *n : {"Enterprise", "ReportType", "FarmOption", "CropOption", "LvstOption"})
        add(n, T::SmallInt);
    for (const char *n : {"State", "GroupName", "Region", "County"})
        add(n, T::Memo);
    add("ColumnHeading", T::SmallInt);
    add("AverageColumn", T::SmallInt);
    for (const char *n : {"SpecialSortsToInclude", "SpecialSortsToExclude", "Years"})
        add(n, T::Memo);
    for (const char *n : {"FarmType", "CropAcres", "GrossFarmIncome", "NetFarmIncome", "TotalFarmAssets",
                          "DebtToAssetRatio", "AgeOfOperator", "YearsFarming", "FmBusTypeList"})
        add(n, T::String, 50);
    add("CropHistCode", T::SmallInt);
    add("CropIsOrganic", T::SmallInt);
    add("CropProfitabilty", T::String, 50);
    add("CropProfitabiltyMeasure", T::SmallInt);
    add("CropDefaultPrice", T::SmallInt);
    for (const char *n :
         {"CropTenureType", "CropType", "CropEnterpriseAcres", "CropTillageSystem", "CropRowWidth",
          "CropGmoTech", "CropOrganic", "CropManure", "CropCoverCrop", "CropGrownAfterCC"})
        add(n, T::String, 50);
    add("CropSpecialSortsToInclude", T::Memo);
    add("CropSpecialSortsToExclude", T::Memo);
    for (const char *n : {"CropPreviousCropCode", "LvstHistCode", "LvstPerUnitCode"})
        add(n, T::SmallInt);
    add("LvstSize", T::String, 50);
    add("LvstProfitabilty", T::String, 50);
    add("LvstProfitabiltyMeasure", T::SmallInt);
    add("LvstGenderList", T::String, 50);
    add("LvstShareList", T::String, 50);
    add("LvstContractCode", T::SmallInt);
    add("LvstSpecialSortsToInclude", T::Memo);
    add("LvstSpecialSortsToExclude", T::Memo);
    for (const char *n : {"PanelDataReport", "PanelDataYear", "ShowAllExpenses"})
        add(n, T::SmallInt);
    add("QueryDesc", T::Memo);
    return f;
}

// Eleven fixed columns come first, then three groups of ten Float columns, which gives the 41 of
// the table.
FieldDefs buildResults()
{
    using T = FieldType;
    FieldDefs f;
    auto add = [&f](const QString &name, T type, int size = 0) { f.emplace_back(name, type, size); };
    add(QStringLiteral("ID"), T::Integer);
    f.back().inKey = true;
    add(QStringLiteral("ReportID"), T::Integer);
    add(QStringLiteral("LineNumber"), T::Integer);
    add(QStringLiteral("LineTitle"), T::String, 40);
    add(QStringLiteral("LineVariableCode"), T::Integer);
    add(QStringLiteral("SectionNumber"), T::Integer);
    add(QStringLiteral("DecimalPoints"), T::Integer);
    add(QStringLiteral("FarmValue"), T::Float);
    add(QStringLiteral("FarmDecile"), T::Integer);
    add(QStringLiteral("GroupValue"), T::Float);
    add(QStringLiteral("GroupCount"), T::Integer);
    // The number is padded to two digits with zeros, so the names run DecileValue01 to
    // DecileValue10, then LeftValue01 to LeftValue10, then RightValue01 to RightValue10. The
    // prefix is the outer loop, so each group stays together.
    for (const char *prefix : {"DecileValue", "LeftValue", "RightValue"})
        for (int k = 1; k <= 10; ++k)
            add(QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(k, 2, 10, QLatin1Char('0')), T::Float);
    return f;
}

// Maps a field to the type its column is declared with. Both integer types become INTEGER because
// SQLite has no narrower storage class to choose; the SmallInt distinction lives on in the field
// list alone.
QString sqlType(const FieldDef &f)
{
    switch (f.type) {
    case FieldType::Integer:
    case FieldType::SmallInt: return QStringLiteral("INTEGER");
    case FieldType::Float: return QStringLiteral("REAL");
    case FieldType::DateTime: return QStringLiteral("DATETIME");
    case FieldType::Memo: return QStringLiteral("TEXT");
    // A String of size 50 gives VARCHAR(50). SQLite does not enforce that length, so the
    // declaration by itself does not stop a longer text. A type without a case above also ends up
    // here.
    default: return QStringLiteral("VARCHAR(%1)").arg(f.size);
    }
}

// The key's own type is ignored: it has to be spelled INTEGER PRIMARY KEY for SQLite to make it
// the rowid, and AUTOINCREMENT keeps the id of a deleted row from being given out again. SQLite
// accepts one such column per table, so a list may mark no more than one field as inKey.
QString createTable(const char *table, const FieldDefs &fields)
{
    QStringList cols;
    for (const FieldDef &f : fields) {
        if (f.inKey)
            cols << QStringLiteral("%1 INTEGER PRIMARY KEY AUTOINCREMENT").arg(f.name);
        else
            cols << QStringLiteral("%1 %2").arg(f.name, sqlType(f));
    }
    return QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2)")
        .arg(QLatin1String(table), cols.join(QStringLiteral(", ")));
}

} // namespace

const FieldDefs &userQueryFields()
{
    // A function-local static is initialised once even when several threads arrive together, and
    // the returned reference stays valid until the program ends.
    static const FieldDefs f = buildUserQuery();
    return f;
}

const FieldDefs &resultFields()
{
    static const FieldDefs f = buildResults();
    return f;
}

const QStringList &insertableUserQueryColumns()
{
    static const QStringList cols = [] {
        QStringList out;
        for (const FieldDef &f : userQueryFields()) {
            // Five of the 65 columns are left out, so 60 remain, still in table order. The list
            // works by exclusion: a new column in buildUserQuery() can be inserted by clients
            // unless its name is added here.
            if (f.name == u"Id" || f.name == u"RecGuid" || f.name == u"StartTime" || f.name == u"DoneTime" ||
                f.name == u"Filename")
                continue;
            out << f.name;
        }
        return out;
    }();
    return cols;
}

QStringList schemaStatements()
{
    // Each index follows the table it refers to, so the statements must run in this order on an
    // empty database. IF NOT EXISTS makes a repeated run harmless but also means that a table
    // already there keeps its old columns: changing a field list does not alter an existing
    // database.
    return {
        createTable(kUserQuery, userQueryFields()),
        QStringLiteral("CREATE INDEX IF NOT EXISTS KornstatUserQuery_IP ON KornstatUserQuery (IP, RecDate)"),
        createTable(kResults, resultFields()),
        QStringLiteral("CREATE INDEX IF NOT EXISTS ThermoChartResults_Report ON ThermoChartResults "
                       "(ReportID, LineNumber)"),
        QStringLiteral(
            "CREATE TABLE IF NOT EXISTS SvcReportLines (Enterprise INTEGER NOT NULL, ReportCode INTEGER NOT "
            "NULL, LineNumber INTEGER NOT NULL, LineTitle VARCHAR(40), LineVariableCode INTEGER NOT NULL, "
            "SectionNumber INTEGER, DecimalPoints INTEGER, SortAscending INTEGER NOT NULL, "
            "PRIMARY KEY (Enterprise, ReportCode, LineNumber))"),
        QStringLiteral(
            "CREATE TABLE IF NOT EXISTS SvcFarmYears (FarmYearId INTEGER PRIMARY KEY, FarmId INTEGER NOT "
            "NULL, Year INTEGER NOT NULL, StateCode INTEGER, CountyCode INTEGER, OrganizationId TEXT, "
            "BusinessType INTEGER, FarmType INTEGER, CropAcres INTEGER, GrossFarmIncome INTEGER, "
            "NetFarmIncome INTEGER, TotalFarmAssets INTEGER, DebtToAssetRatio INTEGER, AgeOfOperator "
            "INTEGER, YearsFarming INTEGER, SpecialSorts TEXT)"),
        QStringLiteral(
            "CREATE TABLE IF NOT EXISTS SvcFarmValues (FarmYearId INTEGER NOT NULL, VariableCode INTEGER "
            "NOT NULL, Value REAL, PRIMARY KEY (FarmYearId, VariableCode)) WITHOUT ROWID"),
        QStringLiteral(
            "CREATE TABLE IF NOT EXISTS SvcEnterprises (EnterpriseId INTEGER PRIMARY KEY, FarmYearId "
            "INTEGER NOT NULL, Enterprise INTEGER NOT NULL, HistoricCode INTEGER NOT NULL, IsOrganic "
            "INTEGER NOT NULL DEFAULT 0, SpecialSorts TEXT, ContractCode INTEGER NOT NULL DEFAULT -1, "
            "GenderType INTEGER NOT NULL DEFAULT -1, Shared INTEGER NOT NULL DEFAULT 0, SizeGroup INTEGER "
            "NOT "
            "NULL DEFAULT 0, WeightPerHead REAL)"),
        QStringLiteral(
            "CREATE TABLE IF NOT EXISTS SvcEnterpriseValues (EnterpriseId INTEGER NOT NULL, VariableCode "
            "INTEGER NOT NULL, Value REAL, PRIMARY KEY (EnterpriseId, VariableCode)) WITHOUT ROWID"),
        // Counts the replacements of the population, so a running service
        // sees one made by another process (--init-demo, an import).
        QStringLiteral(
            "CREATE TABLE IF NOT EXISTS SvcPopulationVersion (Id INTEGER PRIMARY KEY CHECK (Id = 1), "
            "Version INTEGER NOT NULL)"),
    };
}

} // namespace KornstatTables
