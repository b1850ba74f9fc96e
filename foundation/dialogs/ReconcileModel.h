#pragma once

#include "Delta.h"

#include <QList>
#include <QString>
#include <QStringList>

// What the reconcile dialogs show for one failing row, and what the user's
// choices do to it, without any widget: the columns, the rows left by the
// two check boxes, the actions offered, the editing of new values and the
// answer. The dialogs are thin views over this.
class ReconcileModel
{
public:
    // The client modules' dialog adds the error code to the message.
    enum class Flavour { ClientModule, ServiceClient };

    struct FieldData
    {
        int field = -1; // index into ReconcileError::fields
        QString NewValue;
        QString OldValue;
        QString CurValue;
        QString EditValue;
        bool Edited = false;
    };

    struct Row
    {
        QStringList cells;
        int record = -1; // index into records(); -1 for "<No Records>"
    };

    ReconcileModel(ReconcileError &error, Flavour flavour);

    static QString updateKindText(UpdateKind kind);
    static QString actionText(ReconcileAction action);
    // The text shown for one value of a field.
    static QString valueText(const ReconcileField &field, const QVariant &value, bool assigned);

    QString caption() const;
    QString updateTypeText() const { return updateKindText(m_error.updateKind); }
    QString errorText() const;

    QStringList columns() const { return m_columns; }
    // Grid columns of the new, conflicting and original values; 0 when absent.
    int newColumn() const { return m_newCol; }
    int currentColumn() const { return m_curCol; }
    int originalColumn() const { return m_oldCol; }
    bool hasConflict() const { return m_curCol > 0; }

    bool conflictsOnlyEnabled() const { return m_curCol > 0; }
    bool conflictsOnlyInitiallyChecked() const { return m_curCol > 0; }
    bool changedOnlyEnabled() const { return m_newCol > 0; }

    QList<ReconcileAction> actions() const;
    ReconcileAction initialAction() const { return ReconcileAction::Skip; }

    QList<Row> rows(ReconcileAction action, bool conflictsOnly, bool changedOnly) const;
    const QList<FieldData> &records() const { return m_records; }

    bool canEdit(int column, ReconcileAction action) const;
    void setEditText(int record, const QString &text);

    // The answer when the dialog closes: Abort unless accepted; with Correct
    // the edited values become the fields' new values first.
    ReconcileAction finish(bool accepted, ReconcileAction action);

    // The error text the Jet driver gave for damaged behind-the-scenes keys.
    static bool isUnspecifiedError(const QString &message);
    // Gives every GUID field whose new value is empty the all-groups key
    // and answers Correct, so that the row is sent again.
    ReconcileAction repairUnspecifiedError();

    static const QString kAllGroupsGuid;

private:
    void writeEditedValues();

    ReconcileError &m_error;
    Flavour m_flavour;
    QList<FieldData> m_records;
    QStringList m_columns;
    int m_newCol = 0;
    int m_curCol = 0;
    int m_oldCol = 0;
};
