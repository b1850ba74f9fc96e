#pragma once

#include <QString>

class ClientDataSet;

// Record and structure copies for in-memory client datasets.

// Appends to Dest a copy of Source's current row: the fields of the same
// name from StartField on, and NewKey as the key when given. When Dest is
// Source itself the copy is made through a second cursor, so Source stays
// on the row that was copied.
void AppendRecordCopy(ClientDataSet *Source, ClientDataSet *Dest, const QString &NewKey, int StartField);

// Deletes every (visible) row of an open dataset; a closed one is left alone.
void DeleteAllRecords(ClientDataSet *DataSet);

// Gives Dest Source's field structure without the nested-dataset fields
// (name, type, size, required); with bCreate Dest becomes an empty dataset
// of that structure.
void CopyFieldDefs(ClientDataSet *Source, ClientDataSet *Dest, bool bCreate);
