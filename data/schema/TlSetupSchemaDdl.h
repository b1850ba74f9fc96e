#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// The family's database files are described here in the words their tables
// were designed in, and turned into SQLite DDL in one place so that every
// file follows the same storage rules:
//   guid          GUID text, upper-case and braced, compared without case
//   int, int16    INTEGER, SMALLINT
//   float, bcd    DOUBLE, CURRENCY
//   text(n)       VARCHAR(n), compared without case
//   memo, blob    MEMO (compared without case), BLOB
//   bool          BIT, 0 or 1, never NULL
//   datetime      DATETIME, stored as "yyyy-MM-ddTHH:mm:ss.zzz"
// A column may add "key" (the primary key; the key column is always listed
// first, because the client modules treat field 0 as the key) and
// "ref <Table>" (a detail row that goes with its master row).
// "Name1..12 float" stands for Name1, Name2, ... Name12.
struct TlTableSpec
{
    const char *name;
    const char *columns; // comma separated
};

namespace TlSchemaDdl {

// CREATE TABLE text of one table.
QString createTable(const TlTableSpec &table);
// The CREATE TABLE statements of every table, in order.
QStringList createStatements(const std::vector<TlTableSpec> &tables);
// The column names of a table, in order (ranges expanded).
QStringList columnNames(const TlTableSpec &table);
// The table of that name among tables (names compared without case); nullptr when absent.
const TlTableSpec *findTable(const std::vector<TlTableSpec> &tables, const QString &name);

// Creates a new database file from statements (run in one transaction) and
// returns true; false with *error when the file exists already or a
// statement fails, in which case nothing is left behind. The file is
// readable by its owner only: the family's files can hold personal data.
bool createFile(const QString &fileName, const QStringList &statements, QString *error);

} // namespace TlSchemaDdl
