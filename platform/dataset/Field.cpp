/*
 * Gives typed access to one column of a dataset, holding only the dataset and the column's index.
 * Nothing is cached: definitions and values are fetched from the dataset on each call, and writes
 * go straight to it. The typed readers all start from value() and turn a missing value into an
 * empty string, zero, false or an invalid date instead of raising an error.
 */
#include "Field.h"

#include "OleDate.h"

#include "ClientDataSet.h"

#include <cmath>

const FieldDef &Field::def() const
{
    return m_dataSet->fieldDefs()[size_t(m_index)];
}

QString Field::name() const
{
    return def().name;
}

FieldType Field::type() const
{
    return def().type;
}

int Field::size() const
{
    return def().size;
}

bool Field::required() const
{
    return def().required;
}

QVariant Field::value() const
{
    return m_dataSet->value(m_index);
}

QVariant Field::oldValue() const
{
    return m_dataSet->oldValue(m_index);
}

void Field::setValue(const QVariant &value) const
{
    // The method can be const because the dataset changes, not this object.
    m_dataSet->setValue(m_index, value);
}

QString Field::asString() const
{
    const QVariant v = value();
    if (!v.isValid())
        return QString();
    switch (v.typeId()) {
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    // Fifteen digits hide binary rounding noise: 0.1 + 0.2 reads as 0.3.
    case QMetaType::Double: return QString::number(v.toDouble(), 'g', 15);
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        return dt.toString(dt.time().msec() ? QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")
                                            : QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    case QMetaType::QDate: return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QTime: return v.toTime().toString(QStringLiteral("HH:mm:ss"));
    default: return v.toString();
    }
}

qint64 Field::asLargeInt() const
{
    const QVariant v = value();
    if (!v.isValid())
        return 0;
    if (v.typeId() == QMetaType::Double)
        return qint64(std::llround(v.toDouble()));
    if (v.typeId() == QMetaType::QString) {
        bool ok = false;
        const qint64 n = v.toString().trimmed().toLongLong(&ok);
        // Text that is no whole number goes through double and is rounded, halves away from zero:
        // "12.6" gives 13. Text that is no number at all gives 0.
        return ok ? n : qint64(std::llround(v.toString().trimmed().toDouble()));
    }
    return v.toLongLong();
}

int Field::asInteger() const
{
    return int(asLargeInt());
}

double Field::asFloat() const
{
    const QVariant v = value();
    if (!v.isValid())
        return 0.0;
    if (v.typeId() == QMetaType::QDateTime)
        return OleDate::fromDateTime(v.toDateTime());
    return v.toDouble();
}

bool Field::asBoolean() const
{
    const QVariant v = value();
    if (!v.isValid())
        return false;
    QVariant b;
    // A value that does not convert counts as false.
    return FieldTypes::convert(v, FieldType::Boolean, &b) && b.toBool();
}

QDateTime Field::asDateTime() const
{
    QVariant dt;
    if (!FieldTypes::convert(value(), FieldType::DateTime, &dt))
        return QDateTime();
    return dt.toDateTime();
}

QDate Field::asDate() const
{
    return asDateTime().date();
}

QTime Field::asTime() const
{
    const QVariant v = value();
    // A pure time is returned as it is, without the detour through a date-time.
    if (v.typeId() == QMetaType::QTime)
        return v.toTime();
    return asDateTime().time();
}

QByteArray Field::asBytes() const
{
    const QVariant v = value();
    if (v.typeId() == QMetaType::QString)
        return v.toString().toUtf8();
    return v.toByteArray();
}
