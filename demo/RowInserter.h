#pragma once

#include <QString>
#include <QVariantMap>

// Writes the rows of a database file by column name, inside one transaction.
// Booleans go in as 0/1 and date-times as the stored ISO text. Shared by
// the builders of the setup and local file databases.
class RowInserter
{
public:
    // Opens fileName (which must exist) for writing.
    explicit RowInserter(const QString &fileName);
    ~RowInserter();
    RowInserter(const RowInserter &) = delete;
    RowInserter &operator=(const RowInserter &) = delete;

    void insert(const QString &table, const QVariantMap &values);
    // Commits; false with the first failure in *error.
    bool finish(QString *error);

    // A fixed key for row n: "{0000000N-0000-4000-8000-00000000000N}".
    static QString key(int n);

private:
    QString m_name;
    QString m_error;
    bool m_open = false;
};
