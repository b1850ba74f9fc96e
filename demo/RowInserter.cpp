/*
 * Writes rows into a SQLite file through a connection of its own, with a random name so that
 * several inserters can exist side by side. The constructor opens the file and starts the
 * transaction, insert() adds rows, and finish() commits. The first failure stays in m_error, turns
 * later inserts into no-ops and makes finish() return false.
 */
#include "RowInserter.h"

#include "DbConnection.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

RowInserter::RowInserter(const QString &fileName)
    : m_name(QStringLiteral("row-inserter-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    db.setDatabaseName(fileName);
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI"));
    m_open = db.open() && db.transaction();
    if (!m_open)
        m_error = db.lastError().text();
}

RowInserter::~RowInserter()
{
    {
        // This handle must go out of scope before removeDatabase(), because Qt warns about a
        // connection still in use. Rows not committed by finish() are rolled back here.
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        if (db.isOpen()) {
            db.rollback();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(m_name);
}

void RowInserter::insert(const QString &table, const QVariantMap &values)
{
    if (!m_open || !m_error.isEmpty())
        return;
    QStringList columns;
    QStringList marks;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        columns << DbConnection::quoteIdentifier(it.key());
        marks << QStringLiteral("?");
    }
    QSqlQuery query(QSqlDatabase::database(m_name, false));
    if (!query.prepare(
            QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(DbConnection::quoteIdentifier(table), columns.join(u','), marks.join(u',')))) {
        m_error = table + QStringLiteral(": ") + query.lastError().text();
        return;
    }
    // QVariantMap iterates in key order, so the values meet their columns in the same order as in
    // the first loop.
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        query.addBindValue(SqlBinding::storedValue(it.value()));
    if (!query.exec())
        m_error = table + QStringLiteral(": ") + query.lastError().text();
}

bool RowInserter::finish(QString *error)
{
    QSqlDatabase db = QSqlDatabase::database(m_name, false);
    if (m_error.isEmpty() && m_open && !db.commit())
        m_error = db.lastError().text();
    if (!m_error.isEmpty()) {
        if (error)
            *error = m_error;
        return false;
    }
    return true;
}

QString RowInserter::key(int n)
{
    // The number is written in hexadecimal: 10 gives "{0000000A-0000-4000-8000-00000000000A}".
    return QStringLiteral("{%1-0000-4000-8000-%2}")
        .arg(n, 8, 16, QLatin1Char('0'))
        .arg(n, 12, 16, QLatin1Char('0'))
        .toUpper();
}
