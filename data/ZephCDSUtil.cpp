/*
 * Copies single rows and field structures between in-memory datasets and empties a dataset. Fields
 * are matched by name, and nested datasets are left out of both kinds of copy. The functions keep
 * no state of their own, and null datasets are ignored.
 */
#include "ZephCDSUtil.h"

#include "ClientDataSet.h"

#include <QScopeGuard>

#include <memory>

void AppendRecordCopy(ClientDataSet *Source, ClientDataSet *Dest, const QString &NewKey, int StartField)
{
    if (!Source || !Dest)
        return;
    std::unique_ptr<ClientDataSet> clone;
    ClientDataSet *target = Dest;
    if (Source == Dest) {
        clone = Source->cloneCursor();
        target = clone.get();
    }
    // Read the row first: appending to the same data must not change what is copied.
    std::vector<std::pair<int, QVariant>> values;
    // A negative StartField counts as 0; one past the last field copies nothing, so the new row
    // then takes only NewKey from this call.
    for (int i = qMax(0, StartField); i < Source->fieldCount(); ++i) {
        const Field field = Source->field(i);
        if (field.isNested())
            continue;
        const Field destField = target->findField(field.name());
        if (destField && !destField.isNested())
            values.emplace_back(destField.index(), field.value());
    }
    target->append();
    auto cancelOnFailure = qScopeGuard([target] { target->cancel(); });
    for (const auto &[index, value] : values)
        target->field(index).setValue(value);
    // Written after the copied values so that NewKey replaces a key copied into field 0.
    if (!NewKey.isEmpty())
        target->field(0).setValue(NewKey);
    target->post();
    cancelOnFailure.dismiss();
}

void DeleteAllRecords(ClientDataSet *DataSet)
{
    if (!DataSet || !DataSet->isActive())
        return;
    DataSet->first();
    // No next() here: the loop relies on deleteRecord moving the cursor on to a remaining row.
    while (!DataSet->eof() && !DataSet->isEmpty())
        DataSet->deleteRecord();
}

void CopyFieldDefs(ClientDataSet *Source, ClientDataSet *Dest, bool bCreate)
{
    if (!Source || !Dest)
        return;
    const FieldDefs source = Source->fieldDefs(); // a copy: Source may be Dest
    Dest->close();
    Dest->clearFieldDefs();
    for (const FieldDef &def : source) {
        if (def.type == FieldType::DataSet)
            continue;
        Dest->addFieldDef(FieldDef(def.name, def.type, def.size, def.required));
    }
    if (bCreate)
        Dest->createDataSet();
}
