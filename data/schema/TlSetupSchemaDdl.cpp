/*
 * Turns compact column descriptions into SQLite DDL and builds a new database file from the
 * result. The text of a table goes through parse(), and both createTable() and columnNames() read
 * its output, so the names and their order agree between them. A type word that is not known or a
 * column without a type ends the process through qFatal instead of returning an error.
 * createFile() knows nothing of table specs: it runs the finished statements it is given and
 * reports failure by its return value.
 */
#include "TlSetupSchemaDdl.h"

#include <QFile>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace TlSchemaDdl {

namespace {

// One column after ranges are expanded. The type is still the design word, such as "text(20)", and
// ref is the master table's name, empty for a column without one.
struct ColumnSpec
{
    QString name;
    QString type;
    bool key = false;
    QString ref;
};

// Matching is done on the lower-cased word, so "Text(20)" gives VARCHAR(20) COLLATE NOCASE. With
// int, the key suffix makes INTEGER PRIMARY KEY, which SQLite treats as an alias of the rowid; the
// other types get a separate index.
QString sqlType(const QString &word, bool key)
{
    static const QRegularExpression textRe(QStringLiteral("^text\\((\\d+)\\)$"));
    const QString w = word.toLower();
    if (w == u"guid")
        return key ? QStringLiteral("GUID COLLATE NOCASE PRIMARY KEY NOT NULL")
                   : QStringLiteral("GUID COLLATE NOCASE");
    QString type;
    if (w == u"int")
        type = QStringLiteral("INTEGER");
    else if (w == u"int16" || w == u"uint16")
        type = QStringLiteral("SMALLINT");
    else if (w == u"float")
        type = QStringLiteral("DOUBLE");
    else if (w == u"bcd")
        type = QStringLiteral("CURRENCY");
    else if (w == u"memo")
        type = QStringLiteral("MEMO COLLATE NOCASE");
    else if (w == u"blob")
        type = QStringLiteral("BLOB");
    else if (w == u"bool")
        type = QStringLiteral("BIT NOT NULL DEFAULT 0");
    else if (w == u"datetime")
        type = QStringLiteral("DATETIME");
    else if (const auto m = textRe.match(w); m.hasMatch())
        type = QStringLiteral("VARCHAR(%1) COLLATE NOCASE").arg(m.captured(1));
    else
        qFatal("Unknown column type word in a schema table: %s", qPrintable(word));
    if (key)
        type += QStringLiteral(" PRIMARY KEY NOT NULL");
    return type;
}

QString quoted(const QString &name)
{
    return u'"' + name + u'"';
}

std::vector<ColumnSpec> parse(const TlTableSpec &table)
{
    // The first group is lazy so that the start number keeps all its digits: "Q10..12" splits into
    // "Q", 10 and 12, where a greedy group would leave "Q1" and 0.
    static const QRegularExpression rangeRe(QStringLiteral("^(.*?)(\\d+)\\.\\.(\\d+)$"));
    std::vector<ColumnSpec> out;
    const QStringList items = QString::fromLatin1(table.columns).split(u',', Qt::SkipEmptyParts);
    for (const QString &item : items) {
        const QStringList words = item.simplified().split(u' ');
        if (words.size() < 2)
            qFatal("Malformed column in schema table %s: %s", table.name, qPrintable(item));
        ColumnSpec spec;
        spec.type = words.at(1);
        for (int i = 2; i < words.size(); ++i) {
            // "ref" takes the following word and steps past it, so a master table's name is not
            // itself read as a flag.
            if (words.at(i) == u"key")
                spec.key = true;
            else if (words.at(i) == u"ref" && i + 1 < words.size())
                spec.ref = words.at(++i);
        }
        const auto range = rangeRe.match(words.at(0));
        if (range.hasMatch()) {
            const int from = range.captured(2).toInt();
            const int to = range.captured(3).toInt();
            // Both ends are included, and each expanded column gets its own copy of the type and
            // flags.
            for (int n = from; n <= to; ++n) {
                ColumnSpec c = spec;
                c.name = range.captured(1) + QString::number(n);
                out.push_back(c);
            }
        } else {
            spec.name = words.at(0);
            out.push_back(spec);
        }
    }
    return out;
}

} // namespace

QString createTable(const TlTableSpec &table)
{
    QStringList defs;
    for (const ColumnSpec &c : parse(table)) {
        // Names are quoted: some columns of the family's files ("Limit") are
        // words of SQL.
        QString def = quoted(c.name) + u' ' + sqlType(c.type, c.key);
        // The reference uses this column's own name for the master's column too, so the two must
        // be named alike: "OrderId guid ref Orders" points at "Orders"("OrderId"). SQLite acts on
        // the cascades just on connections where foreign_keys is switched on.
        if (!c.ref.isEmpty())
            def += QStringLiteral(" REFERENCES %1(%2) ON DELETE CASCADE ON UPDATE CASCADE")
                       .arg(quoted(c.ref), quoted(c.name));
        defs << def;
    }
    return QStringLiteral("CREATE TABLE %1 (%2)")
        .arg(quoted(QString::fromLatin1(table.name)), defs.join(QStringLiteral(", ")));
}

QStringList createStatements(const std::vector<TlTableSpec> &tables)
{
    QStringList out;
    for (const TlTableSpec &t : tables)
        out << createTable(t);
    return out;
}

QStringList columnNames(const TlTableSpec &table)
{
    QStringList out;
    for (const ColumnSpec &c : parse(table))
        out << c.name;
    return out;
}

// The pointer leads into the given vector and holds as long as that vector lives unchanged.
const TlTableSpec *findTable(const std::vector<TlTableSpec> &tables, const QString &name)
{
    for (const TlTableSpec &t : tables) {
        if (name.compare(QLatin1String(t.name), Qt::CaseInsensitive) == 0)
            return &t;
    }
    return nullptr;
}

bool createFile(const QString &fileName, const QStringList &statements, QString *error)
{
    // Refused before anything is opened, because WriteOnly would empty an existing file and the
    // clean-up at the end would delete it.
    if (QFile::exists(fileName)) {
        if (error)
            *error = QStringLiteral("The file \"%1\" exists already.").arg(fileName);
        return false;
    }
    // Made empty first with owner-only rights, so the driver never creates
    // it with the process's default rights.
    {
        QFile file(fileName);
        if (!file.open(QIODevice::WriteOnly)) {
            if (error)
                *error = file.errorString();
            return false;
        }
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
    // Qt keeps connections in one process-wide list, and adding one under a name in use replaces
    // it; the fresh UUID avoids that.
    const QString name = QStringLiteral("schema-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    bool ok = true;
    {
        // The inner block makes db and query go out of scope before removeDatabase(), which
        // otherwise warns that the connection is still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(fileName);
        if (!db.open()) {
            ok = false;
            if (error)
                *error = db.lastError().text();
        } else {
            QSqlQuery query(db);
            // Rollback journal, so readers in read-only folders work.
            query.exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
            ok = db.transaction();
            for (const QString &sql : statements) {
                if (!ok)
                    break;
                if (!query.exec(sql)) {
                    ok = false;
                    if (error)
                        *error = query.lastError().text() + QStringLiteral(" in: ") + sql;
                }
            }
            if (ok)
                ok = db.commit();
            else
                db.rollback();
            // Drops the finished statement first, so that it does not keep the connection busy
            // while closing.
            query = QSqlQuery();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    // Comes after the connection is gone, as Windows does not delete a file that is still open.
    if (!ok)
        QFile::remove(fileName);
    return ok;
}

} // namespace TlSchemaDdl
