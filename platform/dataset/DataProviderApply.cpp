// Resolving a change log into the provider's table.

#include "DataProvider.h"

#include "KornstatText.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>

// One applyUpdates call: walks the stores, runs the statements inside the
// caller's transaction and remembers which rows went through.
class ApplyRun
{
public:
    // Keeps references, the callback's included, so the arguments must outlive the run. In
    // applyUpdates() they do, as the run is a local there.
    ApplyRun(DataProvider &top, ClientDataSet &dataSet, int maxErrors, const ReconcileCallback &reconcile)
        : m_top(top), m_dataSet(dataSet), m_maxErrors(maxErrors), m_reconcile(reconcile)
    {}

    // Rows refused and not resolved. handleError() counts a row before asking the handler, and a
    // successful Merge takes it off again.
    int errors = 0;
    bool stopped = false; // Abort, or too many errors
    QString fatal;        // a failure that is no row's fault (unknown table, ...)

    // Applies one store's changes through provider; masterRow/masterDefs fill
    // the link fields of inserted detail rows.
    void applyStore(RowStore &store, DataProvider &provider, const std::vector<QVariant> *masterRow,
                    const FieldDefs *masterDefs);

    // Call this only after the database has committed; before that, a rollback must still find the
    // rows in the change log. All rows are settled first and the stores touched afterwards, so no
    // touch happens halfway through.
    void commitSucceeded()
    {
        for (const auto &[store, id] : m_succeeded)
            store->commitRow(id);
        for (const auto &[store, id] : m_succeeded)
            store->touch();
    }

private:
    // Where one store's changes go, worked out once per applyStore() call and used for all its
    // rows.
    struct Target
    {
        QString table;
        // Same indexes as the store's field definitions.
        std::vector<QString> columns; // per field; empty = not in the table
        // Field indexes, not column positions; they select the values for the WHERE clause.
        std::vector<int> keys;
        // When set, the other members must not be used; applyStore() ends the whole run with it.
        QString error;
    };

    Target describeTarget(const RowStore &store, DataProvider &provider);
    // Runs the statement for one change; answers rows affected or -1 with the error.
    int runStatement(const Target &t, const FieldDefs &defs, UpdateKind kind,
                     const std::vector<QVariant> &newValues, const std::vector<QVariant> &oldValues,
                     DataProvider::UpdateMode mode, QSqlError *error);
    bool handleError(RowStore &store, int id, const Target &t, const DeltaRow &row, const QString &message,
                     int code, DataProvider &provider);
    std::vector<QVariant> currentValues(const Target &t, const FieldDefs &defs, const DeltaRow &row,
                                        bool *found);

    DataProvider &m_top;
    ClientDataSet &m_dataSet;
    int m_maxErrors;
    const ReconcileCallback &m_reconcile;
    // Rows whose statement went through, nested stores included. The store pointers are not owned,
    // so the stores must live until commitSucceeded().
    std::vector<std::pair<RowStore *, int>> m_succeeded;
};

// Maps fields to columns and chooses the key fields. Problems come back in Target::error, since a
// wrong table or key concerns all rows and is nothing a reconcile handler could settle.
ApplyRun::Target ApplyRun::describeTarget(const RowStore &store, DataProvider &provider)
{
    Target t;
    DbConnection &conn = *provider.connection();
    t.table = provider.tableName();
    const auto &cols = conn.columns(t.table);
    if (t.table.isEmpty() || cols.empty()) {
        t.error = KornstatText::tr("The table \"%1\" does not exist in the database \"%2\".")
                      .arg(t.table, conn.fileName());
        return t;
    }
    // Column names come from the schema's own spelling: names from the data
    // never reach SQL unchecked.
    const FieldDefs &defs = store.fieldDefs();
    t.columns.resize(defs.size());
    // Nested fields keep an empty column name, since their rows belong to another table.
    // Statements leave out the fields whose name is empty.
    for (size_t i = 0; i < defs.size(); ++i)
        if (defs[i].type != FieldType::DataSet)
            t.columns[i] = conn.columnName(t.table, defs[i].name);
    const QStringList keyNames = provider.keyFields();
    if (!keyNames.isEmpty()) {
        // Each named key field has to be a column. Dropping one quietly would widen the WHERE
        // clause and could hit other rows.
        for (const QString &k : keyNames) {
            const int f = FieldTypes::indexOf(defs, k);
            if (f < 0 || t.columns[size_t(f)].isEmpty()) {
                t.error = KornstatText::tr("The key field \"%1\" is not a column of \"%2\".").arg(k, t.table);
                return t;
            }
            t.keys.push_back(f);
        }
    } else {
        // Pairs of position in the key and field index, sorted into key order. If field 0 is the
        // second key column and field 3 the first, {2,0},{1,3} becomes {1,3},{2,0}, and the keys
        // are 3, 0.
        std::vector<std::pair<int, int>> pk;
        for (const auto &c : cols)
            if (c.primaryKey > 0) {
                const int f = FieldTypes::indexOf(defs, c.name);
                if (f >= 0)
                    pk.push_back({c.primaryKey, f});
            }
        std::sort(pk.begin(), pk.end());
        for (const auto &p : pk)
            t.keys.push_back(p.second);
        // Without a primary key in the data, the fields flagged inKey are tried, then the first
        // field if the table has it.
        if (t.keys.empty())
            for (size_t i = 0; i < defs.size(); ++i)
                if (defs[i].inKey && !t.columns[i].isEmpty())
                    t.keys.push_back(int(i));
        if (t.keys.empty() && !defs.empty() && !t.columns[0].isEmpty())
            t.keys.push_back(0);
    }
    // A target without keys is refused, because its WHERE clause could not tell one row from
    // another.
    if (t.keys.empty())
        t.error = KornstatText::tr("No key field identifies the rows of \"%1\".").arg(t.table);
    // The table name itself as the schema spells it is already checked above.
    return t;
}

// Builds and runs the statement for one row. Values are bound by position, so binds has to grow in
// the order in which the question marks appear in the text. A result of 0 is no SQL error, but the
// row was not found as expected.
int ApplyRun::runStatement(const Target &t, const FieldDefs &defs, UpdateKind kind,
                           const std::vector<QVariant> &newValues, const std::vector<QVariant> &oldValues,
                           DataProvider::UpdateMode mode, QSqlError *error)
{
    const QString table = DbConnection::quoteIdentifier(t.table);
    QString sql;
    QVariantList binds;
    auto whereClause = [&]() {
        QStringList parts;
        // Keeps a field from entering the clause twice, for instance a key field that was also
        // changed.
        std::vector<bool> used(defs.size(), false);
        auto add = [&](int f) {
            if (used[size_t(f)] || t.columns[size_t(f)].isEmpty())
                return;
            used[size_t(f)] = true;
            // IS also matches when the bound value is NULL, where = would find no row. The old
            // values are compared, so a row whose key was edited is still found under its former
            // key.
            parts << DbConnection::quoteIdentifier(t.columns[size_t(f)]) + QStringLiteral(" IS ?");
            binds << SqlBinding::storedValue(oldValues[size_t(f)]);
        };
        for (int k : t.keys)
            add(k);
        // A deleted row has no changed fields, so in this mode a Delete is found by its key alone.
        if (mode == DataProvider::UpdateMode::WhereChanged && kind == UpdateKind::Modify) {
            for (size_t i = 0; i < defs.size(); ++i)
                if (!FieldTypes::equal(newValues[i], oldValues[i], defs[i].type))
                    add(int(i));
        } else if (mode == DataProvider::UpdateMode::WhereAll) {
            // Large fields are not compared, but one that is a key field is already in the clause
            // from the loop above.
            for (size_t i = 0; i < defs.size(); ++i)
                if (defs[i].type != FieldType::Blob && defs[i].type != FieldType::Memo &&
                    defs[i].type != FieldType::DataSet)
                    add(int(i));
        }
        return parts.join(QStringLiteral(" AND "));
    };
    switch (kind) {
    case UpdateKind::Insert: {
        QStringList cols, marks;
        for (size_t i = 0; i < defs.size(); ++i) {
            // A NULL value is left out rather than written, which lets the column's default apply.
            if (t.columns[i].isEmpty() || !newValues[i].isValid())
                continue;
            cols << DbConnection::quoteIdentifier(t.columns[i]);
            marks << QStringLiteral("?");
            binds << SqlBinding::storedValue(newValues[i]);
        }
        // With no values at all a column list would be empty, so the row is made from defaults.
        sql = cols.isEmpty()
                  ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table)
                  : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                        .arg(table, cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
        break;
    }
    case UpdateKind::Modify: {
        QStringList sets;
        for (size_t i = 0; i < defs.size(); ++i) {
            // Unchanged columns stay out of SET, so an edit someone else made to them is not
            // overwritten.
            if (t.columns[i].isEmpty() || FieldTypes::equal(newValues[i], oldValues[i], defs[i].type))
                continue;
            sets << DbConnection::quoteIdentifier(t.columns[i]) + QStringLiteral(" = ?");
            binds << SqlBinding::storedValue(newValues[i]);
        }
        // Happens when the changes lie in fields the table does not have. Answering 1 makes the
        // caller count the row as sent, so it can leave the change log.
        if (sets.isEmpty())
            return 1; // nothing the table holds has changed
        sql = QStringLiteral("UPDATE %1 SET %2 WHERE ").arg(table, sets.join(QStringLiteral(", ")));
        // whereClause() adds its values to binds, so it must run after the SET values are in.
        // Changing a name in the row with id 7 gives SET name = ? WHERE id IS ?, bound to the new
        // name and then 7.
        sql += whereClause();
        break;
    }
    case UpdateKind::Delete:
        sql = QStringLiteral("DELETE FROM %1 WHERE ").arg(table);
        sql += whereClause();
        break;
    }
    // Statements for details run on the top provider's connection too. That is where
    // applyUpdates() began the transaction, so a rollback takes them back as well.
    QSqlQuery q(m_top.connection()->database());
    if (!q.prepare(sql)) {
        *error = q.lastError();
        return -1;
    }
    for (const QVariant &v : binds)
        q.addBindValue(v);
    if (!q.exec()) {
        *error = q.lastError();
        return -1;
    }
    // Keep 0 apart from -1: applyStore() reports 0 as a row not found or changed by another user,
    // and -1 with the database's own message.
    return q.numRowsAffected();
}

// Reads the row as the table holds it now, for the handler to compare and for Refresh. When there
// is no key, no row or an error, found stays false and the values are blank.
std::vector<QVariant> ApplyRun::currentValues(const Target &t, const FieldDefs &defs, const DeltaRow &row,
                                              bool *found)
{
    *found = false;
    std::vector<QVariant> out(defs.size());
    // An inserted row has no old values, so its new key is looked up. If an insert with key 12
    // fails as a duplicate, this finds the row that already holds 12.
    const std::vector<QVariant> &keySource = row.kind == UpdateKind::Insert ? row.newValues : row.oldValues;
    QStringList parts;
    QVariantList binds;
    for (int k : t.keys) {
        parts << DbConnection::quoteIdentifier(t.columns[size_t(k)]) + QStringLiteral(" IS ?");
        binds << SqlBinding::storedValue(keySource[size_t(k)]);
    }
    QSqlQuery q(m_top.connection()->database());
    q.setForwardOnly(true);
    if (parts.isEmpty() ||
        !q.prepare(QStringLiteral("SELECT * FROM %1 WHERE %2")
                       .arg(DbConnection::quoteIdentifier(t.table), parts.join(QStringLiteral(" AND ")))))
        return out;
    for (const QVariant &v : binds)
        q.addBindValue(v);
    if (!q.exec() || !q.next())
        return out;
    const QSqlRecord rec = q.record();
    for (int c = 0; c < rec.count(); ++c) {
        // Columns are matched by name, as their order in the table may differ from the fields'.
        // Fields without a column stay blank.
        const int f = FieldTypes::indexOf(defs, rec.fieldName(c));
        if (f >= 0 && defs[size_t(f)].type != FieldType::DataSet)
            FieldTypes::convert(q.value(c), defs[size_t(f)].type, &out[size_t(f)]);
    }
    *found = true;
    return out;
}

// Reports one failed row to the handler and carries out its answer. True means the row went
// through after all, which only Merge can bring about; the other actions leave the error counted.
bool ApplyRun::handleError(RowStore &store, int id, const Target &t, const DeltaRow &row,
                           const QString &message, int code, DataProvider &provider)
{
    ++errors;
    const FieldDefs &defs = store.fieldDefs();
    bool found = false;
    const std::vector<QVariant> current = currentValues(t, defs, row, &found);
    ReconcileError err;
    err.message = message;
    err.errorCode = code;
    err.updateKind = row.kind;
    err.dataSetName = m_dataSet.objectName();
    err.context = QStringLiteral("%1 %2").arg(row.kind == UpdateKind::Insert   ? QStringLiteral("INSERT")
                                              : row.kind == UpdateKind::Delete ? QStringLiteral("DELETE")
                                                                               : QStringLiteral("UPDATE"),
                                              t.table);
    for (size_t i = 0; i < defs.size(); ++i) {
        // Nested fields are left out, so positions in err.fields can fall behind those in defs.
        // Correct below has to skip the same fields when it walks both.
        if (defs[i].type == FieldType::DataSet)
            continue;
        ReconcileField f;
        f.name = defs[i].name;
        f.type = defs[i].type;
        if (row.kind != UpdateKind::Insert)
            f.oldValue = row.oldValues[i];
        if (row.kind == UpdateKind::Insert) {
            f.newValue = row.newValues[i];
            f.hasNewValue = true;
        } else if (row.kind == UpdateKind::Modify) {
            // For a modified row, only changed fields carry a new value; an unset hasNewValue
            // tells the handler that the field was not edited.
            f.changed = !FieldTypes::equal(row.newValues[i], row.oldValues[i], defs[i].type);
            f.hasNewValue = f.changed;
            if (f.changed)
                f.newValue = row.newValues[i];
        }
        if (found) {
            f.currentValue = current[i];
            f.hasCurrentValue = true;
        }
        err.fields << f;
    }
    // The handler is asked while the transaction is still open. Without one the row is skipped and
    // stays in the change log.
    const ReconcileAction action = m_reconcile ? m_reconcile(m_dataSet, err) : ReconcileAction::Skip;
    bool resolved = false;
    switch (action) {
    case ReconcileAction::Skip: break;
    case ReconcileAction::Abort: stopped = true; break;
    // Tries the statement again by key alone, dropping the comparison with the original values, so
    // the user's changed columns win over the other edit. An Insert has no such second form and
    // stays an error, as does a retry that affects no row.
    case ReconcileAction::Merge: {
        if (row.kind == UpdateKind::Modify || row.kind == UpdateKind::Delete) {
            QSqlError sqlError;
            const int rows = runStatement(t, defs, row.kind, row.newValues, row.oldValues,
                                          DataProvider::UpdateMode::WhereKeyOnly, &sqlError);
            if (rows > 0) {
                --errors;
                resolved = true;
                m_succeeded.push_back({&store, id});
            }
        }
        break;
    }
    // Puts the values of err.fields, as they stand after the handler, into the store's row. The
    // statement is not run again here, so the row still counts as an error.
    case ReconcileAction::Correct: {
        if (row.kind != UpdateKind::Delete) {
            std::vector<QVariant> values = store.rowValues(id);
            int fi = 0;
            for (size_t i = 0; i < defs.size(); ++i) {
                if (defs[i].type == FieldType::DataSet)
                    continue;
                // fi moves on only for fields that are not nested, in step with the loop that
                // filled err.fields.
                const ReconcileField &f = err.fields[fi++];
                if (f.hasNewValue)
                    FieldTypes::convert(f.newValue, defs[i].type, &values[i]);
            }
            store.updateRow(id, std::move(values));
        }
        break;
    }
    case ReconcileAction::Cancel: store.revertRow(id); break;
    case ReconcileAction::Refresh:
        // Takes over the values read from the table. If the row is no longer there, nothing can be
        // taken over, and the change is undone as for Cancel.
        if (found) {
            std::vector<QVariant> values = current;
            for (size_t i = 0; i < defs.size(); ++i)
                if (defs[i].type == FieldType::DataSet)
                    values[i] = QVariant();
            store.refreshRow(id, std::move(values));
        } else {
            store.revertRow(id);
        }
        break;
    }
    Q_UNUSED(provider);
    // With maxErrors 0 the first unresolved error stops the run; with 2, two are let through and
    // the third stops it. A row saved by Merge no longer counts here.
    if (m_maxErrors >= 0 && errors > m_maxErrors)
        stopped = true;
    return resolved;
}

// Sends one store's changes and calls itself for nested stores. Deleted rows have their details
// handled first, new and modified rows afterwards, so detail rows are not left without their
// master at any step.
void ApplyRun::applyStore(RowStore &store, DataProvider &provider, const std::vector<QVariant> *masterRow,
                          const FieldDefs *masterDefs)
{
    if (stopped || !fatal.isEmpty() || store.changeCount() == 0)
        return;
    const Target t = describeTarget(store, provider);
    // Ends the run before any row of this store is sent; applyUpdates() then rolls back what other
    // stores have sent.
    if (!t.error.isEmpty()) {
        fatal = t.error;
        return;
    }
    const FieldDefs &defs = store.fieldDefs();
    const auto details = DetailAccess::list(provider);
    // The placeholders of a detail query name the link fields. A detail reading WHERE order_id =
    // :order_id is linked by order_id; the top store has no master and so no links.
    const QStringList linkNames = [&] {
        return masterRow ? SqlBinding::placeholderNames(provider.commandText()) : QStringList();
    }();
    auto applyDetails = [&](int id) {
        // Read afresh on each call, so details get the master's values as the store holds them
        // now, including link values just filled in.
        const std::vector<QVariant> row = store.rowValues(id);
        // Detail k goes with nested field k, the order in which addDetail() was called. The
        // shorter list sets the limit.
        for (size_t k = 0; k < details.size() && k < store.nestedFields().size(); ++k)
            if (const auto &nested = store.nested(id, int(k)))
                applyStore(*nested, *details[k].second, &row, &defs);
    };
    // The changes are collected up front, because the loop itself may update or revert rows of the
    // store. Each row is a copy too, since link values are written into it.
    const std::vector<DeltaRow> rows = store.delta();
    for (DeltaRow row : rows) {
        if (stopped || !fatal.isEmpty())
            return;
        if (row.kind == UpdateKind::Delete)
            applyDetails(row.rowId);
        if (row.kind == UpdateKind::Insert && masterRow) {
            // A new detail row takes its link values from its master row.
            for (const QString &name : linkNames) {
                const int f = FieldTypes::indexOf(defs, name);
                const int m = FieldTypes::indexOf(*masterDefs, name);
                // Only an empty link value is filled; one that is already set is kept. If the
                // master's order_id is 15, a new detail row without one is inserted with 15.
                if (f >= 0 && m >= 0 && !row.newValues[size_t(f)].isValid())
                    FieldTypes::convert((*masterRow)[size_t(m)], defs[size_t(f)].type,
                                        &row.newValues[size_t(f)]);
            }
        }
        QSqlError sqlError;
        const int affected =
            runStatement(t, defs, row.kind, row.newValues, row.oldValues, provider.updateMode(), &sqlError);
        bool ok = affected > 0;
        if (!ok) {
            const QString message =
                affected < 0 ? (sqlError.databaseText().isEmpty() ? sqlError.text() : sqlError.databaseText())
                             : KornstatText::tr("Record not found or changed by another user");
            // Code 0 stands for a statement that ran but affected no row, as there is no database
            // error to report then.
            const int code = affected < 0 ? sqlError.nativeErrorCode().toInt() : 0;
            ok = handleError(store, row.rowId, t, row, message, code, provider);
        } else {
            if (row.kind == UpdateKind::Insert && masterRow) {
                // Keep the link values in the row the user sees.
                std::vector<QVariant> values = store.rowValues(row.rowId);
                if (values != row.newValues)
                    store.updateRow(row.rowId, row.newValues);
            }
            // Only noted here. The row stays in the change log until the transaction has
            // committed.
            m_succeeded.push_back({&store, row.rowId});
        }
        // When a row was refused, its details are not sent, as their master may not exist in the
        // table. Deleted rows had theirs handled above.
        if (ok && row.kind != UpdateKind::Delete && store.isLive(row.rowId))
            applyDetails(row.rowId);
    }
    // Unchanged rows whose details changed.
    const std::vector<int> order = store.order();
    for (int id : order) {
        if (stopped || !fatal.isEmpty())
            return;
        // Rows sent above still have their changed status, because commitRow() runs after the
        // commit, so their details are not sent twice.
        if (store.isLive(id) && store.status(id) == RowStatus::Unmodified)
            applyDetails(id);
    }
}

// All checks come before the transaction begins, so an early return has nothing to roll back. From
// there on, each way out ends in a commit or a rollback.
int DataProvider::applyUpdates(ClientDataSet &dataSet, int maxErrors, const ReconcileCallback &reconcile)
{
    m_lastError.clear();
    const auto store = dataSet.store();
    // Nothing to send is a success with 0 errors, even when the database is closed or read-only.
    if (!store || store->changeCount() == 0)
        return 0;
    if (!m_connection || !m_connection->isOpen()) {
        m_lastError = KornstatText::tr("The database is not open.");
        return -1;
    }
    if (m_readOnly || m_connection->isReadOnly()) {
        m_lastError =
            KornstatText::tr("The database \"%1\" is open for reading only; changes cannot be saved.")
                .arg(m_connection->fileName());
        return -1;
    }
    if (!m_connection->beginTransaction()) {
        m_lastError = m_connection->lastError();
        return -1;
    }
    ApplyRun run(*this, dataSet, maxErrors, reconcile);
    run.applyStore(*store, *this, nullptr, nullptr);
    // Looked at before stopped, so a failure that concerns the whole table answers -1 with a
    // message rather than a count of row errors.
    if (!run.fatal.isEmpty()) {
        m_connection->rollback();
        m_lastError = run.fatal;
        return -1;
    }
    // commitSucceeded() is skipped on this path, so rows whose statements had gone through are
    // still in the change log and can be sent again.
    if (run.stopped) {
        m_connection->rollback();
        store->touch();
        return run.errors;
    }
    if (!m_connection->commit()) {
        // The message is taken before rollback(), which runs on the same connection and could
        // replace it.
        m_lastError = m_connection->lastError();
        m_connection->rollback();
        return -1;
    }
    // Errors within the limit do not hold back the other rows. With ten changes, two of them
    // skipped, and maxErrors 5, eight are committed and leave the change log, and the answer is 2.
    run.commitSucceeded();
    store->touch();
    return run.errors;
}
