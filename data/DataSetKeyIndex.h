#pragma once

#include <QHash>
#include <QString>
#include <QVariant>

#include <memory>

class ClientDataSet;
class RowStore;

// Finds a dataset's row by the value of one key column without scanning:
// the key -> row map is built once per state of the rows and rebuilt only
// after they change (an edit, a reload). The first row in natural order
// wins, as a scan from the first row would find it. A dataset that is
// filtered or limited to a range is searched with locate instead, since the
// map knows nothing of what is visible.
class DataSetKeyIndex
{
public:
    explicit DataSetKeyIndex(QString keyField, Qt::CaseSensitivity cs = Qt::CaseSensitive);

    // Makes the row with that key current; false (cursor unchanged) when
    // there is none.
    bool locate(ClientDataSet &dataSet, const QVariant &key);

private:
    QString normalized(const QVariant &key) const;
    void rebuild(ClientDataSet &dataSet);

    QString m_keyField;
    Qt::CaseSensitivity m_cs;
    std::weak_ptr<RowStore> m_store;
    quint64 m_version = 0;
    QHash<QString, int> m_rows;
};
