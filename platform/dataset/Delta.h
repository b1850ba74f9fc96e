#pragma once

#include "FieldDef.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <vector>

class ClientDataSet;

// What a change-log entry asks of the database.
enum class UpdateKind { Modify, Insert, Delete };

// What the reconcile handler answers for one failing row.
//   Skip    - leave the row and its change in the change log; go on.
//   Abort   - stop; the whole apply is rolled back; the change log stays.
//   Merge   - send the change again, finding the row by its key only.
//   Correct - take the handler's edited new values into the row; the change
//             stays in the change log for the next apply.
//   Cancel  - undo the row's change in the dataset.
//   Refresh - undo the row's change and take the database's current values.
enum class ReconcileAction { Skip, Abort, Merge, Correct, Cancel, Refresh };

// One pending change of the change log, as the provider sees it.
struct DeltaRow
{
    UpdateKind kind = UpdateKind::Modify;
    int rowId = -1;
    std::vector<QVariant> newValues; // the row as it is now (Insert, Modify)
    std::vector<QVariant> oldValues; // the row as fetched (Modify, Delete)
};

// One field of a failing row.
struct ReconcileField
{
    QString name;
    FieldType type = FieldType::String;
    QVariant newValue;            // meaningful when hasNewValue
    QVariant oldValue;            // the value as fetched (Modify, Delete)
    QVariant currentValue;        // the value in the database now, when hasCurrentValue
    bool hasNewValue = false;     // false: "<Unchanged>" (Modify) or not applicable (Delete)
    bool hasCurrentValue = false; // the row was read back from the database
    bool changed = false;         // Modify: the new value differs from the old one
};

// A row the database refused or did not find. The handler may edit the
// newValue of fields and answer Correct.
struct ReconcileError
{
    QString message;   // the database's text, or "Record not found or changed by another user"
    QString context;   // the statement kind and table, e.g. "UPDATE Farms"
    int errorCode = 0; // the database's native error code; 0 for "not found"
    UpdateKind updateKind = UpdateKind::Modify;
    QString dataSetName; // objectName of the dataset being applied
    QList<ReconcileField> fields;

    // The database still holds the row, so current values can be shown.
    bool hasConflict() const
    {
        for (const auto &f : fields)
            if (f.hasCurrentValue)
                return true;
        return false;
    }
};

using ReconcileCallback = std::function<ReconcileAction(ClientDataSet &dataSet, ReconcileError &error)>;
