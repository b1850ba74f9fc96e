#pragma once

#include "TlListsSchema.h"

#include <QString>
#include <QStringList>

#include <vector>

// The structure of the options database myKornstatOpts.mdb (SQLite on this
// platform): the tables the benchmark program's pick lists are read from.
// The program only reads the file; the fixtures and the demo write it from
// this description.
//
// Storage follows the family's rules: text compared without regard to case,
// Booleans 0/1 (any non-zero value reads as True), GUIDs upper-case braced
// text. Only the tables with an identifier column carry a key: the
// other lists may repeat a code (the program copes with that).
namespace OptionsDbSchema {

// Columns are described as in the master lists (kind and size); names may
// hold blanks ("Crop Historic Code").
using Column = TlListsSchema::Column;
using Kind = TlListsSchema::Kind;

struct Table : TlListsSchema::Table
{
    bool keyed = false; // columns[0] is the key
};

// Every table, in a stable order.
const std::vector<Table> &tables();
// The table of that name (without regard to case); nullptr when unknown.
const Table *table(const QString &name);

// CREATE TABLE for one table, names quoted.
QString createTableSql(const Table &table);
// CREATE TABLE for every table, except those named in omit.
QStringList createStatements(const QStringList &omit = {});

} // namespace OptionsDbSchema
