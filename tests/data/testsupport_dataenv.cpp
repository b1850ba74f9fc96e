/*
 * Reads and changes SQLite files for tests. readValue and execOn pass their work as a callback to
 * withConnection, which opens a uniquely named connection and removes it afterwards.
 */
#include "testsupport_dataenv.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>

#include <functional>

namespace DataTestSupport {

namespace {
// Runs work on a connection of its own to file, removed afterwards.
void withConnection(const QString &file, const std::function<void(QSqlDatabase &)> &work)
{
    const QString name = QUuid::createUuid().toString();
    {
        // The block ends db's life before removeDatabase, which must not run while a connection
        // object or query still uses the name.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        if (db.open())
            work(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}
} // namespace

QVariant readValue(const QString &file, const QString &sql)
{
    QVariant value;
    withConnection(file, [&](QSqlDatabase &db) {
        QSqlQuery q(db);
        if (q.exec(sql) && q.next())
            value = q.value(0);
    });
    return value;
}

bool execOn(const QString &file, const QStringList &statements)
{
    // Stays false when the file cannot be opened, because the callback is then not run.
    bool ok = false;
    withConnection(file, [&](QSqlDatabase &db) {
        QSqlQuery q(db);
        ok = true;
        for (const QString &sql : statements)
            ok = ok && q.exec(sql);
    });
    return ok;
}

} // namespace DataTestSupport
