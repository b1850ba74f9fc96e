#pragma once

#include "RowStore.h"

#include <QByteArray>
#include <QString>

// Writes XML data packets (see DataPacketXml.h for the format) straight into
// one byte buffer: a packet of a large store holds millions of cells, and a
// general XML writer spends more on its device writes and checks than on
// the cells themselves. The bytes are those a general writer would give
// (same escapes, same layout), save that a double is written in the shortest
// form that reads back to the same double.
namespace DataPacketWriter {

// The RowState attribute of a row: absent (0) for an unchanged row.
enum RowState { StateOriginal = 1, StateDeleted = 2, StateInserted = 4, StateModified = 8 };

// The packet of a store: all rows, or only the changed ones (the delta).
// Empty, with *error, when a text holds a character XML cannot carry.
QByteArray write(const RowStore &store, bool deltaOnly, QString *error);

// The element or attribute name a field is written under: characters that
// cannot stand in an XML name are written as _xHHHH_, as other XML
// serialisers do ("5030" -> "_x0035_030", "Crop Name" -> "Crop_x0020_Name").
QString xmlName(const QString &name);

} // namespace DataPacketWriter
