#pragma once

#include "Field.h"

#include <QString>
#include <QStringList>

// Builds an SQLite file from SQL statements (fixtures are made at test time).
// Answers an empty text on success, else the failing statement and error.
QString buildSqliteFile(const QString &fileName, const QStringList &statements);

// Runs one query on a file and answers the first column of every row as text
// (for reading back what the code under test wrote).
QStringList queryColumn(const QString &fileName, const QString &sql);

class ClientDataSet;

// Fields of every type, with a nested dataset "Lines" (No, Text).
FieldDefs allFieldTypes();
// A dataset of allFieldTypes() with two rows: one with a value of every kind
// (markup characters, extremes, two detail rows) and one all NULL but its key.
void fillAllFieldTypes(ClientDataSet &ds);
