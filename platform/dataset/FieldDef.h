#pragma once

#include <QMetaType>
#include <QString>
#include <QStringList>

#include <vector>

// The field types a client dataset knows. The Qt type a value of each type
// is held in (QVariant; an invalid QVariant is NULL):
//   String, Memo, Guid  -> QString (Guid: upper-case braced text, 38 chars)
//   Integer, SmallInt   -> int
//   Boolean             -> bool
//   Float, Currency     -> double
//   DateTime            -> QDateTime (Qt::UTC: wall-clock time, never shifted)
//   Date                -> QDate
//   Time                -> QTime
//   Blob                -> QByteArray
//   DataSet             -> no cell value: the rows of a nested detail dataset
enum class FieldType {
    String,
    Integer,
    SmallInt,
    Boolean,
    Float,
    Currency,
    DateTime,
    Date,
    Time,
    Memo,
    Guid,
    Blob,
    DataSet
};

struct FieldDef
{
    QString name;
    FieldType type = FieldType::String;
    int size = 0;                   // characters of a String/Guid field; 0 = unbounded
    bool required = false;          // posting a row with this field NULL fails
    bool inKey = false;             // part of the row's key (updates and deletes find the row by it)
    std::vector<FieldDef> children; // the detail structure of a DataSet field
    // The link field of a nested detail: it holds the master's key, keeps
    // its values, and is not shown as a field of the dataset.
    bool linkField = false;
    bool hidden = false; // kept with its values, not shown
    // Optional parameters a data packet gives the field (PARAM elements:
    // name, value, type), carried through so a packet written again keeps them.
    struct Param
    {
        QString name;
        QString value;
        QString type;
        bool roundtrip = false;
    };
    std::vector<Param> params;

    FieldDef() = default;
    FieldDef(QString fieldName, FieldType fieldType, int fieldSize = 0, bool isRequired = false)
        : name(std::move(fieldName)), type(fieldType), size(fieldSize), required(isRequired)
    {}
};

using FieldDefs = std::vector<FieldDef>;

namespace FieldTypes {

// Readable name of a type ("String", "Integer", ...), for messages.
QString name(FieldType type);

// The field type for a column's declared SQL type ("GUID", "VARCHAR(50)",
// "BIT", "DATETIME", "MEMO", ...). Unknown or empty declarations answer
// `fallback`. *size receives the declared length of a character type.
FieldType fromDeclaredType(const QString &declared, FieldType fallback, int *size = nullptr);

// Converts value to the Qt type of `type` (see above). NULL stays NULL.
// Answers false (and leaves *out NULL) when the value cannot be converted,
// e.g. "abc" for an Integer field.
bool convert(const QVariant &value, FieldType type, QVariant *out);

// Ordering used by indexes, ranges and locate: NULL first, numbers by value,
// text without regard to case (then with regard to case), dates by time.
int compare(const QVariant &a, const QVariant &b, FieldType type);

// Equality used by locate and the change log.
bool equal(const QVariant &a, const QVariant &b, FieldType type, bool caseInsensitive = false);

// Index of the field named `name` (case-insensitive), or -1.
int indexOf(const FieldDefs &defs, const QString &name);

// Fast parse of "yyyy-MM-ddTHH:mm:ss[.zzz]" (also with a blank instead of
// 'T', or a bare date); invalid QDateTime when the text is something else.
QDateTime parseIsoDateTime(QStringView text);
// The text the databases store a date-time as: "yyyy-MM-ddTHH:mm:ss.zzz".
QString isoDateTimeText(const QDateTime &value);

} // namespace FieldTypes
