#include "testsupport_dataset.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {
int g_serial = 0;
}

QString buildSqliteFile(const QString &fileName, const QStringList &statements)
{
    const QString name = QStringLiteral("fixture-%1").arg(++g_serial);
    QString error;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(fileName);
        if (!db.open()) {
            error = db.lastError().text();
        } else {
            QSqlQuery q(db);
            for (const QString &sql : statements) {
                if (!q.exec(sql)) {
                    error = sql + QStringLiteral(": ") + q.lastError().text();
                    break;
                }
            }
            q = QSqlQuery();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return error;
}

QStringList queryColumn(const QString &fileName, const QString &sql)
{
    const QString name = QStringLiteral("fixture-read-%1").arg(++g_serial);
    QStringList out;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(fileName);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(sql))
                while (q.next())
                    out << (q.value(0).isNull() ? QStringLiteral("<null>") : q.value(0).toString());
            else
                out << QStringLiteral("<error %1>").arg(q.lastError().text());
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return out;
}
