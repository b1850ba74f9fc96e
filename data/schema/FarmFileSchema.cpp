/*
 * Turns the schema's text descriptions of a farm file into lookups, client field definitions and
 * SQL. Two sources feed it: the column strings (CustomerInfoSpec here plus historyTableSpecs) and
 * the Relations array, which adds parents, links, keys and codes. They are matched by table name
 * only, so a history table has to be entered in both. Each derived form (table list, parsed
 * fields, nested fields) is a function-local static, built on first use and constant afterwards,
 * so references and pointers into them stay valid while the program runs. Names coming from
 * outside are resolved to the schema's own spelling before they are quoted, and an unknown name
 * ends as an empty string, an empty list or nullptr.
 */
#include "FarmFileSchema.h"

#include "DbConnection.h"
#include "FarmFileSchemaTables.h"

#include <QHash>

#include <functional>

namespace FarmFileSchema {

namespace {

// The customer-information row: who the farm is, and which kind and version
// of file this is. BusinessType holds the business-type code as text.
const TlTableSpec CustomerInfoSpec = {
    "CustomerInfo",
    "CustomerInfo_Guid guid key, Version int, FileType int, FirstName text(50), LastName text(50), "
    "BusinessName text(100), BusinessType text(10), Address1 text(100), Address2 text(100), City text(50), "
    "State text(20), Zip text(20), Phone text(30), CellPhone text(30), Email text(100), Other1 text(100), "
    "Other2 text(100), Other3 text(100)"};

// The literal form of a HistoryTable row, so the array below can be written as plain text.
// buildHistoryTables converts it field by field, in array order. Because of the QList member the
// array is filled during program start-up, so historyTables() should not be called from the
// initialiser of a global in another source file: it could run before the array exists.
struct Relation
{
    // Has to agree with the name in historyTableSpecs. The field definitions are looked up by this
    // name, and a mismatch gives an empty field list, not an error.
    const char *table;
    // Has to start with the three letters "cds", since nestedFieldName cuts off exactly three
    // characters.
    const char *dataSet;
    // An empty parent marks the root. childTables skips such rows, and createStatements makes no
    // link index for them. Following the parents must never lead back to the same table, or the
    // recursion in nestedFieldDefs would not end.
    const char *parent;
    // Has to be a column of this table itself, as it goes straight into CREATE INDEX. The spelling
    // may differ in case from the column text ("Cp_Genin_Guid" here, "CP_GENIN_Guid" there),
    // because SQLite matches ASCII identifiers without regard to case.
    const char *link;
    // Repeats by hand the column flagged "key" in the table's column text, so a change to one
    // needs the same change in the other. It is not always the table's own Guid: FM_GENIN and
    // C_N_I_Info are keyed by HdbMainDataId, which is also their link.
    const char *key;
    // A list because one table can answer for several codes, as LV_FDEXP does for 41 and 46. It is
    // empty for tables that have no code, such as the flat ones.
    QList<int> codes;
};

// Parents, links, keys and content codes of the history tables.
const Relation Relations[] = {
    {"HdbMainData", "cdsHdbMainData", "", "HdbMainDataId", "HdbMainDataId", {}},
    {"FM_GENIN", "cdsFm_Genin", "HdbMainData", "HdbMainDataId", "HdbMainDataId", {1}},
    {"FM_BEGBS", "cdsFm_BegBs", "HdbMainData", "HdbMainDataId", "FM_BEGBS_Guid", {21}},
    {"FM_ENDBS", "cdsFm_EndBs", "HdbMainData", "HdbMainDataId", "FM_ENDBS_Guid", {22}},
    {"FM_FMINC", "cdsFm_FmInc", "HdbMainData", "HdbMainDataId", "FM_FMINC_Guid", {10}},
    {"FM_FMEXP", "cdsFm_FmExp", "HdbMainData", "HdbMainDataId", "FM_FMEXP_Guid", {11}},
    {"FM_NF_IE", "cdsFm_Nf_IE", "HdbMainData", "HdbMainDataId", "FM_NF_IE_Guid", {12}},
    {"FM_HHOLD", "cdsFm_HHold", "HdbMainData", "HdbMainDataId", "FM_HHOLD_Guid", {19}},
    {"FM_CAPAD", "cdsFm_CapAd", "HdbMainData", "HdbMainDataId", "FM_CAPAD_Guid", {2}},
    {"FM_PRFLQ", "cdsFm_PrfLq", "HdbMainData", "HdbMainDataId", "FM_PRFLQ_Guid", {8}},
    {"FM_STMTS", "cdsFm_Stmts", "HdbMainData", "HdbMainDataId", "FM_STMTS_Guid", {16}},
    {"FM_GUIDE", "cdsFm_Guide", "HdbMainData", "HdbMainDataId", "FM_GUIDE_Guid", {17}},
    {"FM_CpTrendInfo", "cdsFm_CpTrendInfo", "HdbMainData", "HdbMainDataId", "FM_CpTrendInfo_Guid", {}},
    {"FM_LvTrendInfo", "cdsFm_LvTrendInfo", "HdbMainData", "HdbMainDataId", "FM_LvTrendInfo_Guid", {}},
    {"C_N_I_Info", "cdsC_N_I_Info", "HdbMainData", "HdbMainDataId", "HdbMainDataId", {25}},
    {"CP_GENIN", "cdsCp_Genin", "HdbMainData", "HdbMainDataId", "CP_GENIN_Guid", {30}},
    {"CP_DIREX", "cdsCp_DirEx", "CP_GENIN", "Cp_Genin_Guid", "CP_DIREX_Guid", {31}},
    {"CP_OVHEX", "cdsCp_OvhEx", "CP_GENIN", "Cp_Genin_Guid", "CP_OVHEX_Guid", {32}},
    {"CP_DIREX_Flat", "cdsCp_Direx_Flat", "CP_GENIN", "Cp_Genin_Guid", "", {}},
    {"CP_OVHEX_Flat", "cdsCp_Ovhex_Flat", "CP_GENIN", "Cp_Genin_Guid", "", {}},
    {"LV_GENIN", "cdsLv_Genin", "HdbMainData", "HdbMainDataId", "LV_GENIN_Guid", {40}},
    {"LV_DIREX", "cdsLv_DirEx", "LV_GENIN", "Lv_Genin_Guid", "LV_DIREX_Guid", {42}},
    {"LV_FDEXP", "cdsLv_FdExp", "LV_GENIN", "Lv_Genin_Guid", "LV_FDEXP_Guid", {41, 46}},
    {"LV_OVHEX", "cdsLv_OvhEx", "LV_GENIN", "Lv_Genin_Guid", "LV_OVHEX_Guid", {43}},
    {"LV_OTH_I", "cdsLv_Oth_I", "LV_GENIN", "Lv_Genin_Guid", "LV_OTH_I_Guid", {44}},
    {"LV_OTH_O", "cdsLv_Oth_O", "LV_GENIN", "Lv_Genin_Guid", "LV_OTH_O_Guid", {45}},
    {"VA_GENIN", "cdsVa_Genin", "HdbMainData", "HdbMainDataId", "VA_GENIN_Guid", {50}},
    {"VA_DIREX", "cdsVa_DirEx", "VA_GENIN", "Va_Genin_Guid", "VA_DIREX_Guid", {51}},
    {"VA_OVHEX", "cdsVa_OvhEx", "VA_GENIN", "Va_Genin_Guid", "VA_OVHEX_Guid", {52}},
    {"MC_GENIN", "cdsMC_Genin", "HdbMainData", "HdbMainDataId", "MC_GENIN_Guid", {}},
    {"MC_DIREX", "cdsMC_DirEx", "MC_GENIN", "MC_Genin_Guid", "MC_DIREX_Guid", {}},
    {"MC_OVHEX", "cdsMC_OvhEx", "MC_GENIN", "MC_Genin_Guid", "MC_OVHEX_Guid", {}},
    {"MC_DIREX_Flat", "cdsMC_DirEx_Flat", "MC_GENIN", "MC_Genin_Guid", "MC_Direx_Flat_Guid", {}},
    {"MC_OVHEX_Flat", "cdsMC_OvhEx_Flat", "MC_GENIN", "MC_Genin_Guid", "MC_Ovhex_Flat_Guid", {}},
};

// One column as read from the text, before its type word is turned into a FieldType. The type is
// held in lower case, which the comparisons in fieldDef depend on; the name keeps its stored
// spelling.
struct ColumnInfo
{
    QString name;
    QString type;
    bool key = false;
};

// "Name type [key]" items of a table spec (no ranges are used here).
std::vector<ColumnInfo> parseColumns(const TlTableSpec &spec)
{
    // The result keeps the order of the text, and that order is carried through to fieldDefs and
    // columnNames.
    std::vector<ColumnInfo> out;
    // The split is on every comma, so a type that contained a comma would be torn into two
    // columns. Empty pieces are dropped, so a doubled or trailing comma adds no nameless column.
    const QStringList items = QString::fromLatin1(spec.columns).split(u',', Qt::SkipEmptyParts);
    for (const QString &item : items) {
        // simplified() trims the blank left after each comma and reduces inner runs of blanks to
        // one, so the words sit at fixed places. "HdbMainDataId guid key" gives the name
        // HdbMainDataId, the type guid and key = true.
        const QStringList words = item.simplified().split(u' ');
        // value() returns an empty string where a word is missing, so an item without a type does
        // not fail here; fieldDef then treats it as Float. The key test looks for the exact
        // lower-case word anywhere in the item.
        out.push_back({words.value(0), words.value(1).toLower(), words.contains(QStringLiteral("key"))});
    }
    return out;
}

// Maps a type word to the client's field type. A new type word in the column text needs a branch
// here as well, since an unrecognised one is not reported.
FieldDef fieldDef(const ColumnInfo &column)
{
    // Float is the starting value, so "float" needs no branch of its own. The same fallback
    // catches an unknown or misspelled type word.
    FieldDef def(column.name, FieldType::Float);
    if (column.type == u"guid") {
        def.type = FieldType::Guid;
        // A GUID written out with hyphens and braces takes 32 + 4 + 2 = 38 characters.
        def.size = 38;
    } else if (column.type == u"int") {
        def.type = FieldType::Integer;
    } else if (column.type == u"bool") {
        def.type = FieldType::Boolean;
    } else if (column.type == u"datetime") {
        def.type = FieldType::DateTime;
    } else if (column.type == u"memo") {
        def.type = FieldType::Memo;
    } else if (column.type.startsWith(u"text(")) {
        def.type = FieldType::String;
        // For "text(50)", mid(5) drops "text(" and leaves "50)", chopped(1) drops the bracket, and
        // toInt gives 50. A length that is not a number would become 0. parseColumns splits at
        // blanks, so the type has to be written without any inside the brackets.
        def.size = column.type.mid(5).chopped(1).toInt();
    }
    // The flag comes from the column text, not from Relation::key, so CP_DIREX_Flat and
    // CP_OVHEX_Flat end up with no key field.
    def.inKey = column.key;
    return def;
}

// Copies the Relations array into the QString form the rest of the program uses. Array order is
// kept, and with it both the parent-before-child order and the order in which childTables returns
// siblings.
std::vector<HistoryTable> buildHistoryTables()
{
    std::vector<HistoryTable> out;
    for (const Relation &r : Relations) {
        HistoryTable t;
        t.table = QLatin1String(r.table);
        t.dataSet = QLatin1String(r.dataSet);
        t.parent = QLatin1String(r.parent);
        t.linkColumn = QLatin1String(r.link);
        t.keyColumn = QLatin1String(r.key);
        t.contentCodes = r.codes;
        out.push_back(std::move(t));
    }
    return out;
}

// Joins CustomerInfo and the history tables into the single list that parsing, lookup and CREATE
// TABLE work from. The specs are copied, so the list is independent of the vector returned by
// historyTableSpecs.
std::vector<TlTableSpec> buildTables()
{
    std::vector<TlTableSpec> out{CustomerInfoSpec};
    const auto &history = historyTableSpecs();
    out.insert(out.end(), history.begin(), history.end());
    return out;
}

// The field definitions of every table, parsed once (lower-case table name).
const FieldDefs &parsedFieldDefs(const QString &tableName)
{
    // The lambda runs on the first call only, and C++ guarantees that this initialisation happens
    // once even when several threads arrive together. Because the hash never changes afterwards, a
    // reference to one of its values can be handed out.
    static const QHash<QString, FieldDefs> parsed = [] {
        QHash<QString, FieldDefs> all;
        for (const TlTableSpec &spec : tables()) {
            FieldDefs defs;
            for (const ColumnInfo &c : parseColumns(spec))
                defs.push_back(fieldDef(c));
            // Keys are lower case here and the lookup lowers its argument too, so "cp_direx" and
            // "CP_DIREX" find the same entry. Two specs whose names differed only in case would
            // collide, and the later one would win.
            all.insert(QString::fromLatin1(spec.name).toLower(), std::move(defs));
        }
        return all;
    }();
    // A static empty list gives unknown tables something to refer to. The function returns a
    // reference, so a local list would be gone by the time the caller read it.
    static const FieldDefs none;
    const auto it = parsed.constFind(tableName.toLower());
    return it == parsed.constEnd() ? none : *it;
}

} // namespace

// Replaces the leading "cds" of the client dataset name by "sds" and leaves the rest, including
// its upper and lower case, untouched. nestedFieldDefs uses the result as the name of the field
// that holds the child rows.
QString HistoryTable::nestedFieldName() const
{
    // cdsCp_DirEx -> sdsCp_DirEx: the server's query component of the table.
    return QStringLiteral("sds") + dataSet.mid(3);
}

// Built on first use and never altered, which is why historyTable and childTables can return
// pointers to its elements.
const std::vector<HistoryTable> &historyTables()
{
    static const std::vector<HistoryTable> all = buildHistoryTables();
    return all;
}

// A linear search that accepts either name, so "CP_DIREX" and "cdsCp_DirEx" lead to the same
// element. The pointer refers to the shared static list; the caller must not delete it.
const HistoryTable *historyTable(const QString &tableOrDataSet)
{
    for (const HistoryTable &t : historyTables()) {
        if (t.table.compare(tableOrDataSet, Qt::CaseInsensitive) == 0 ||
            t.dataSet.compare(tableOrDataSet, Qt::CaseInsensitive) == 0)
            return &t;
    }
    return nullptr;
}

// Returns direct children only; deeper levels are reached by calling it again with a child's table
// name, as nestedFieldDefs does. It takes a table name, not a dataset name, and returns an empty
// list both for a table without children and for an unknown one.
std::vector<const HistoryTable *> childTables(const QString &table)
{
    std::vector<const HistoryTable *> out;
    for (const HistoryTable &t : historyTables()) {
        // Without the isEmpty test an empty argument would match the root's empty parent and
        // return HdbMainData as a child.
        if (!t.parent.isEmpty() && t.parent.compare(table, Qt::CaseInsensitive) == 0)
            out.push_back(&t);
    }
    return out;
}

// CustomerInfo comes first, then the history tables in the order of historyTableSpecs.
// createStatements passes this list on as it stands.
const std::vector<TlTableSpec> &tables()
{
    static const std::vector<TlTableSpec> all = buildTables();
    return all;
}

// Searches the shared static list, so a spec that is found stays valid while the program runs.
// CustomerInfo can be found here, whereas historyTable does not know it.
const TlTableSpec *table(const QString &name)
{
    return TlSchemaDdl::findTable(tables(), name);
}

QStringList columnNames(const QString &tableName)
{
    QStringList out;
    for (const FieldDef &f : fieldDefs(tableName))
        out << f.name;
    return out;
}

// Returns the spelling stored in the spec and not the caller's text, which is what lets
// quotedTable build SQL from schema names alone.
QString tableName(const QString &name)
{
    const TlTableSpec *spec = table(name);
    return spec ? QString::fromLatin1(spec->name) : QString();
}

// Resolves the column within one table. For an unknown table the field list is empty, so there is
// no column to find and the result is empty too.
QString columnName(const QString &tableName, const QString &column)
{
    const FieldDefs &defs = parsedFieldDefs(tableName);
    const int index = FieldTypes::indexOf(defs, column);
    // The index is negative when the column is missing, so it has to be tested before the cast: -1
    // as size_t would be a huge index.
    return index < 0 ? QString() : defs[size_t(index)].name;
}

// An unknown name comes back as an empty string and not as a quoted empty identifier, so callers
// have to test for empty before they put the result into a statement.
QString quotedTable(const QString &name)
{
    const QString known = tableName(name);
    return known.isEmpty() ? QString() : DbConnection::quoteIdentifier(known);
}

// Both parts have to be known; half a name is never returned. The column is checked against the
// given table, so a column that exists only in another table gives an empty result as well.
QString quotedColumn(const QString &table, const QString &column)
{
    const QString knownTable = tableName(table);
    const QString knownColumn = columnName(table, column);
    if (knownTable.isEmpty() || knownColumn.isEmpty())
        return QString();
    return DbConnection::quoteIdentifier(knownTable) + u'.' + DbConnection::quoteIdentifier(knownColumn);
}

// Hands out a copy, so the caller can add or change fields without touching the shared parsed
// definitions.
FieldDefs fieldDefs(const QString &tableName)
{
    return parsedFieldDefs(tableName);
}

// The result is a copy of a prebuilt tree. Only history tables are entered in the hash, so
// CustomerInfo gives an empty list here, although fieldDefs does know it.
FieldDefs nestedFieldDefs(const QString &tableName)
{
    // Built once: every history client starts from the same structure.
    static const QHash<QString, FieldDefs> nested = [] {
        QHash<QString, FieldDefs> all;
        // The function calls itself through the captured reference, which is valid because build
        // is complete before the loop below first uses it. For LV_GENIN it returns that table's
        // own columns followed by sdsLv_DirEx, sdsLv_FdExp, sdsLv_OvhEx, sdsLv_Oth_I and
        // sdsLv_Oth_O; for HdbMainData that whole list sits inside its sdsLv_Genin field.
        const std::function<FieldDefs(const QString &)> build = [&build](const QString &table) {
            // Starts from a copy of the plain columns, so the DataSet fields come after them and
            // the positions of the stored columns are the same as in fieldDefs.
            FieldDefs out = parsedFieldDefs(table);
            for (const HistoryTable *child : childTables(table)) {
                FieldDef field(child->nestedFieldName(), FieldType::DataSet);
                field.children = build(child->table);
                out.push_back(std::move(field));
            }
            return out;
        };
        // Each table gets an entry of its own, not just the root, so a structure can be asked for
        // at any level. Subtrees are built again for each ancestor, a cost paid once.
        for (const HistoryTable &t : historyTables())
            all.insert(t.table.toLower(), build(t.table));
        return all;
    }();
    const auto it = nested.constFind(tableName.toLower());
    return it == nested.constEnd() ? FieldDefs() : *it;
}

// The order matters: the tables come first, because CREATE INDEX fails in SQLite when its table
// does not exist yet.
QStringList createStatements()
{
    QStringList out = TlSchemaDdl::createStatements(tables());
    // The history is read by parent key (nested loads) and joined on it
    // (the history queries): index every link that is not the key itself.
    for (const HistoryTable &t : historyTables()) {
        // Skips the root, which has no parent to be read by, and FM_GENIN and C_N_I_Info, whose
        // link is their key. The flat CP tables have an empty key, so the comparison differs and
        // they do get an index.
        if (t.parent.isEmpty() || t.linkColumn.compare(t.keyColumn, Qt::CaseInsensitive) == 0)
            continue;
        // CP_DIREX gives CREATE INDEX "CP_DIREX_Link" ON "CP_DIREX" ("Cp_Genin_Guid"). SQLite
        // keeps tables and indexes in one namespace, so the suffix is needed to tell the index
        // from its table. Passing the three values in a single arg() call means that a percent
        // sign in one of them is not taken for a placeholder.
        out << QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
                   .arg(DbConnection::quoteIdentifier(t.table + QStringLiteral("_Link")),
                        DbConnection::quoteIdentifier(t.table), DbConnection::quoteIdentifier(t.linkColumn));
    }
    // AnalysisType stands first, so the index serves a search by AnalysisType alone or by
    // AnalysisType with Year, but not a plain lookup by Year.
    out << QStringLiteral(
        "CREATE INDEX \"HdbMainData_Year\" ON \"HdbMainData\" (\"AnalysisType\", \"Year\")");
    return out;
}

// Supplies the statements and leaves the file handling, the execution and the filling of *error to
// TlSchemaDdl.
bool createFile(const QString &fileName, QString *error)
{
    return TlSchemaDdl::createFile(fileName, createStatements(), error);
}

} // namespace FarmFileSchema
