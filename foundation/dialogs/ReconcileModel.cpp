/*
 * Turns one ReconcileError into display text and carries the user's corrections back into it. The
 * constructor makes one text record per field and fixes the columns; rows() then builds a fresh
 * filtered view for whichever action is selected. setEditText() only buffers what was typed, and
 * writeEditedValues() puts it into the error when finish() accepts Correct or when
 * repairUnspecifiedError() runs. The error is held by reference and must outlive the model.
 */
#include "ReconcileModel.h"

#include "DelphiFormat.h"
#include "KornstatText.h"

#include <QDateTime>

const QString ReconcileModel::kAllGroupsGuid = QStringLiteral("{FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF}");

// Column 0 is always the field name, so index 0 can stand for an absent column. A Modify with a
// conflict gives new = 1, current = 2 and original = 3; a Delete without one gives only original =
// 1.
ReconcileModel::ReconcileModel(ReconcileError &error, Flavour flavour) : m_error(error), m_flavour(flavour)
{
    const UpdateKind kind = m_error.updateKind;
    bool conflict = false;
    for (int i = 0; i < m_error.fields.size(); ++i) {
        const ReconcileField &field = m_error.fields.at(i);
        FieldData record;
        record.field = i;
        // A deletion leaves NewValue empty rather than "<Unchanged>", so the changed-only filter
        // in rows() would drop none of its records.
        if (kind != UpdateKind::Delete)
            record.NewValue = valueText(field, field.newValue, field.hasNewValue);
        record.CurValue = valueText(field, field.currentValue, field.hasCurrentValue);
        // The original value is passed as assigned, so a null original shows as empty text and not
        // as "<Unchanged>".
        if (kind != UpdateKind::Insert)
            record.OldValue = valueText(field, field.oldValue, true);
        // One field with a current value is enough to add the conflict column for the whole grid.
        conflict = conflict || field.hasCurrentValue;
        m_records.append(record);
    }

    m_columns << KornstatText::tr("Field Name");
    if (kind == UpdateKind::Delete) {
        m_oldCol = int(m_columns.size());
        m_columns << KornstatText::tr("Original Value");
    } else {
        m_newCol = int(m_columns.size());
        m_columns << updateKindText(kind) + KornstatText::tr(" Value");
    }
    if (conflict) {
        m_curCol = int(m_columns.size());
        m_columns << KornstatText::tr("Conflicting Value");
    }
    if (kind == UpdateKind::Modify) {
        m_oldCol = int(m_columns.size());
        m_columns << KornstatText::tr("Original Value");
    }
}

QString ReconcileModel::updateKindText(UpdateKind kind)
{
    switch (kind) {
    case UpdateKind::Modify: return KornstatText::tr("Modified");
    case UpdateKind::Insert: return KornstatText::tr("Inserted");
    case UpdateKind::Delete: return KornstatText::tr("Deleted");
    }
    return {};
}

QString ReconcileModel::actionText(ReconcileAction action)
{
    switch (action) {
    case ReconcileAction::Skip: return KornstatText::tr("Skip");
    case ReconcileAction::Abort: return KornstatText::tr("Abort");
    case ReconcileAction::Merge: return KornstatText::tr("Merge");
    case ReconcileAction::Correct: return KornstatText::tr("Correct");
    case ReconcileAction::Cancel: return KornstatText::tr("Cancel");
    case ReconcileAction::Refresh: return KornstatText::tr("Refresh");
    }
    return {};
}

// The order of the tests decides the result: an unassigned value is "<Unchanged>" whatever its
// type, and a blob field shows "(Binary)" even when its value is null. Only then do null values
// become empty text and the rest go by the variant's own type.
QString ReconcileModel::valueText(const ReconcileField &field, const QVariant &value, bool assigned)
{
    if (!assigned)
        return KornstatText::tr("<Unchanged>");
    switch (field.type) {
    case FieldType::Blob: return KornstatText::tr("(Binary)");
    case FieldType::DataSet: return KornstatText::tr("(ADT)");
    default: break;
    }
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::Bool: return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    // Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 shows as 0.3.
    case QMetaType::Double: return QString::number(value.toDouble(), 'g', 15);
    case QMetaType::QDateTime: return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    case QMetaType::QDate: return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QTime: return value.toTime().toString(QStringLiteral("hh:mm:ss"));
    case QMetaType::QByteArray: return KornstatText::tr("(Binary)");
    default: break;
    }
    if (!value.canConvert<QString>())
        return KornstatText::tr("(Array)");
    return value.toString();
}

QString ReconcileModel::caption() const
{
    return dformat(KornstatText::tr("Update Error - %s"), {m_error.dataSetName});
}

QString ReconcileModel::errorText() const
{
    QString text = m_error.message;
    if (!m_error.context.isEmpty())
        text += u'\n' + m_error.context;
    // A code of 0 counts as no code and adds no line.
    if (m_flavour == Flavour::ClientModule && m_error.errorCode != 0)
        text += u'\n' + KornstatText::tr("Error code: ") + QString::number(m_error.errorCode);
    return text;
}

QList<ReconcileAction> ReconcileModel::actions() const
{
    // Abort is not in the list; it is the answer finish() gives when the dialog is not accepted.
    // Refresh and Merge need a current value to work with.
    QList<ReconcileAction> list{ReconcileAction::Skip, ReconcileAction::Cancel, ReconcileAction::Correct};
    if (hasConflict())
        list << ReconcileAction::Refresh << ReconcileAction::Merge;
    return list;
}

QList<ReconcileModel::Row> ReconcileModel::rows(ReconcileAction action, bool conflictsOnly,
                                                bool changedOnly) const
{
    // The filters compare shown text, so this wording must stay the same as the one valueText()
    // returns for an unassigned value. With both filters on, a record must pass both.
    const QString unchanged = KornstatText::tr("<Unchanged>");
    QList<Row> result;
    for (int i = 0; i < m_records.size(); ++i) {
        const FieldData &record = m_records.at(i);
        if (conflictsOnly && record.CurValue == unchanged)
            continue;
        if (changedOnly && record.NewValue == unchanged)
            continue;
        Row row;
        row.record = i;
        row.cells.resize(m_columns.size());
        row.cells[0] = m_error.fields.at(record.field).name;
        if (m_newCol > 0) {
            // Only Correct shows typed text. Cancel and Refresh show no new value, as neither
            // keeps the user's change, while the other actions show the value as it was submitted.
            if (action == ReconcileAction::Correct)
                row.cells[m_newCol] = record.Edited ? record.EditValue : record.NewValue;
            else if (action == ReconcileAction::Cancel || action == ReconcileAction::Refresh)
                row.cells[m_newCol] = unchanged;
            else
                row.cells[m_newCol] = record.NewValue;
        }
        if (m_curCol > 0)
            row.cells[m_curCol] = record.CurValue;
        if (m_oldCol > 0) {
            // Merge and Refresh take the current value as the new original. With original 5 and
            // current 7, the cell shows 7 for these two and 5 for the others; a field without a
            // current value keeps its original.
            const bool showCurrent =
                (action == ReconcileAction::Merge || action == ReconcileAction::Refresh) &&
                record.CurValue != unchanged;
            row.cells[m_oldCol] = showCurrent ? record.CurValue : record.OldValue;
        }
        result.append(row);
    }
    // The placeholder keeps record = -1, which setEditText() ignores, so typing into it changes
    // nothing.
    if (result.isEmpty()) {
        Row none;
        none.cells.resize(m_columns.size());
        none.cells[0] = KornstatText::tr("<No Records>");
        result.append(none);
    }
    return result;
}

bool ReconcileModel::canEdit(int column, ReconcileAction action) const
{
    // The first test is needed when there is no new-value column: m_newCol is then 0 and would
    // match the field name column.
    return m_newCol > 0 && column == m_newCol && action == ReconcileAction::Correct;
}

void ReconcileModel::setEditText(int record, const QString &text)
{
    if (record < 0 || record >= m_records.size())
        return;
    // Edited is kept apart from the text so that clearing a cell to empty still counts as a
    // change.
    m_records[record].EditValue = text;
    m_records[record].Edited = true;
}

void ReconcileModel::writeEditedValues()
{
    // Records without an edit are passed over, so their fields keep value and flags exactly as
    // received.
    for (const FieldData &record : std::as_const(m_records)) {
        if (!record.Edited)
            continue;
        ReconcileField &field = m_error.fields[record.field];
        QVariant converted;
        // Text the field's type cannot hold is passed on as typed; the
        // dataset then refuses it with a message naming the field.
        field.newValue = FieldTypes::convert(record.EditValue, field.type, &converted)
                             ? converted
                             : QVariant(record.EditValue);
        field.hasNewValue = true;
        field.changed = true;
    }
}

// Text typed under Correct is not written if the user then picks another action or leaves the
// dialog unaccepted.
ReconcileAction ReconcileModel::finish(bool accepted, ReconcileAction action)
{
    if (!accepted)
        return ReconcileAction::Abort;
    if (action == ReconcileAction::Correct)
        writeEditedValues();
    return action;
}

bool ReconcileModel::isUnspecifiedError(const QString &message)
{
    // The whole message must match apart from case; a longer message that merely contains the
    // phrase does not.
    return message.compare(QLatin1String("Unspecified error"), Qt::CaseInsensitive) == 0;
}

// Runs through the same edit buffer as the dialog, so edits already made are written as well. An
// unassigned GUID field reads "<Unchanged>", which is not empty, and is therefore left alone;
// deletions are excluded because their NewValue is always empty.
ReconcileAction ReconcileModel::repairUnspecifiedError()
{
    for (int i = 0; i < m_records.size(); ++i) {
        const ReconcileField &field = m_error.fields.at(m_records.at(i).field);
        if (field.type == FieldType::Guid && m_records.at(i).NewValue.isEmpty() &&
            m_error.updateKind != UpdateKind::Delete)
            setEditText(i, kAllGroupsGuid);
    }
    writeEditedValues();
    return ReconcileAction::Correct;
}
