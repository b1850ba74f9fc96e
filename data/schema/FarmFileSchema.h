#pragma once

#include "FieldDef.h"
#include "TlSetupSchemaDdl.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

// The structure of a farm-record file (*.TLD) as our SQLite files hold it:
// the customer-information row and the farm-history tables, one main row
// per year and analysis (HdbMainData) with the section tables under it.
// The one description the history server and client, the identifier checks
// and the fixture builders are made from.
//
// Column names are the stored format's, typos included (GrossRetrun,
// RatioValutationMethod, ...). Some columns have numeric names ("5030"), so
// every identifier is quoted in SQL. Names match without regard to case.
namespace FarmFileSchema {

// CustomerInfo.FileType of a farm-record file.
inline constexpr int FarmFileType = 1;

// One history table and its place in the nesting.
struct HistoryTable
{
    QString table;           // "CP_DIREX"
    QString dataSet;         // client dataset "cdsCp_DirEx"
    QString parent;          // parent table ("CP_GENIN"); empty for HdbMainData
    QString linkColumn;      // column holding the parent's key ("Cp_Genin_Guid"); "HdbMainDataId" at the top
    QString keyColumn;       // column that identifies a row; empty where none is marked (CP_*_Flat)
    QList<int> contentCodes; // the codes GetDatasetByCode answers this table for
    // The nested field of the parent's rows that holds this table's rows ("sdsCp_DirEx").
    QString nestedFieldName() const;
};

// The 34 history tables: HdbMainData first, every parent before its children.
const std::vector<HistoryTable> &historyTables();
// The history table of that name or client dataset name; nullptr when unknown.
const HistoryTable *historyTable(const QString &tableOrDataSet);
// The children of a history table, in order.
std::vector<const HistoryTable *> childTables(const QString &table);

// Every table of a farm file: CustomerInfo, then the history tables.
const std::vector<TlTableSpec> &tables();
// The table's spec; nullptr when the schema has no such table.
const TlTableSpec *table(const QString &name);
// The table's columns in order (empty for an unknown table).
QStringList columnNames(const QString &table);
// The schema's spelling of a table or column; empty when it has none.
QString tableName(const QString &table);
QString columnName(const QString &table, const QString &column);

// Table and column names that come from data (report variables, catalogues)
// pass through these before they reach SQL: checked against the schema and
// quoted. Empty when the schema has no such table or column.
QString quotedTable(const QString &table);
QString quotedColumn(const QString &table, const QString &column); // "FM_PRFLQ"."GrossFarmIncomeAccr"

// The client's field definitions of a table, in column order, nested
// history tables not included (key columns flagged inKey).
FieldDefs fieldDefs(const QString &table);
// As fieldDefs, plus one DataSet field per child table (recursively), the
// structure of the history client's nested datasets.
FieldDefs nestedFieldDefs(const QString &table);

// CREATE TABLE and CREATE INDEX statements of a whole farm file.
QStringList createStatements();
// Creates a new farm file with every table and no rows; false with *error
// when the file exists already or a statement fails (nothing is left).
bool createFile(const QString &fileName, QString *error);

} // namespace FarmFileSchema
