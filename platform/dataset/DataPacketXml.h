#pragma once

#include "ClientDataSet.h"
#include "RowStore.h"

#include <QByteArray>
#include <QString>

#include <memory>

// The XML data packet (version 2.0) used for export, import and the wire:
//   <DATAPACKET Version="2.0"><METADATA><FIELDS><FIELD attrname=".."
//   fieldtype=".." WIDTH=".." required="true" SUBTYPE=".."/>...</FIELDS>
//   <PARAMS/></METADATA><ROWDATA><ROW a=".." RowState=".."/>...</ROWDATA>
//   </DATAPACKET>
// Nested fields carry their own FIELDS inside FIELD fieldtype="nested" and
// their rows as <ROWname> elements inside an element named after the field.
// RowState: 4 inserted, 2 deleted, 1 original and 8 new values of a
// modified row; absent for an unchanged row. A missing attribute is NULL.
//
// Fields may carry their own parameters (<PARAM Name Value Type Roundtrip/>
// children of FIELD), kept and written again; a field marked
// linkfield="true" (the hidden link field of a nested detail) or
// hidden="true" keeps its values but is not shown as a field.
//
// Reading takes UTF-8 or UTF-16 only, uses QXmlStreamReader, refuses any DTD
// or entity reference and bounds the sizes (attributes per element too); a
// packet that is refused leaves the dataset untouched.
// Bounds on what a packet may hold; anything beyond is refused.
struct DataPacketLimits
{
    qint64 maxBytes = 512LL * 1024 * 1024;
    qint64 maxAttributeLength = 16 * 1024 * 1024;
    int maxDepth = 32;
    qint64 maxRows = 10'000'000;
    int maxFields = 2000;
    // Per element: a row carries one attribute per field and its RowState.
    int maxAttributes = 4096;
};

class DataPacketXml
{
public:
    using Limits = DataPacketLimits;

    // The dataset's rows (with their change log states) as a packet. Empty,
    // with *error, when a value holds a character XML cannot carry (an
    // unpaired surrogate, a control character): never a broken packet.
    static QByteArray write(const ClientDataSet &dataSet, QString *error = nullptr);
    static QByteArray write(const RowStore &store, QString *error = nullptr);
    // Only the changed rows (the delta for the wire).
    static QByteArray writeDelta(const RowStore &store, QString *error = nullptr);

    // Parses a packet into a new store; nullptr with *error when refused.
    static std::shared_ptr<RowStore> read(const QByteArray &xml, QString *error, const Limits &limits);
    static std::shared_ptr<RowStore> read(const QByteArray &xml, QString *error)
    {
        return read(xml, error, Limits());
    }
    // Parses and, on success only, makes it the dataset's data (opened on
    // its first row). False with *error otherwise; the dataset is unchanged.
    static bool read(ClientDataSet &dataSet, const QByteArray &xml, QString *error = nullptr,
                     const Limits &limits = Limits());

    static bool saveToFile(const ClientDataSet &dataSet, const QString &fileName, QString *error = nullptr);
    static bool loadFromFile(ClientDataSet &dataSet, const QString &fileName, QString *error = nullptr,
                             const Limits &limits = Limits());

    // Base64 for packets on the wire; fromBase64 refuses anything that is not
    // strict base64 (answers false).
    static QString toBase64(const QByteArray &data);
    static bool fromBase64(const QString &text, QByteArray *data);
};
