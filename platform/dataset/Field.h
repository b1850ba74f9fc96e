#pragma once

#include "FieldDef.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>

class ClientDataSet;

// A handle on one field of a dataset's current record. Cheap to copy; valid
// while its dataset lives and keeps the same structure (reopening with other
// fields makes old handles stale). Reading with no current record answers
// NULL (0, "", False). Writing needs the dataset in Edit or Insert state and
// converts the value to the field's type (DataSetError when it cannot).
class Field
{
public:
    Field() = default;
    Field(ClientDataSet *dataSet, int index) : m_dataSet(dataSet), m_index(index) {}

    bool isValid() const { return m_dataSet != nullptr && m_index >= 0; }
    explicit operator bool() const { return isValid(); }

    int index() const { return m_index; }
    ClientDataSet *dataSet() const { return m_dataSet; }
    const FieldDef &def() const;
    QString name() const;
    FieldType type() const;
    int size() const;
    bool required() const;
    bool isNested() const { return type() == FieldType::DataSet; }

    QVariant value() const; // NULL = invalid QVariant
    bool isNull() const { return !value().isValid(); }
    QString asString() const;
    int asInteger() const;
    qint64 asLargeInt() const;
    double asFloat() const;
    bool asBoolean() const; // any non-zero number is True
    QDateTime asDateTime() const;
    QDate asDate() const;
    QTime asTime() const;
    QByteArray asBytes() const;
    // The field's original value (as fetched) for a changed row.
    QVariant oldValue() const;

    void setValue(const QVariant &value) const;
    void clear() const { setValue(QVariant()); }
    void setAsString(const QString &value) const { setValue(value); }
    void setAsInteger(int value) const { setValue(value); }
    void setAsFloat(double value) const { setValue(value); }
    void setAsBoolean(bool value) const { setValue(value); }
    void setAsDateTime(const QDateTime &value) const { setValue(value); }

private:
    ClientDataSet *m_dataSet = nullptr;
    int m_index = -1;
};
