// Display-order upkeep and record copies of the client module base.
#include "ClientDataSet.h"
#include "DataPacketXml.h"
#include "dmTlCustomClient.h"

#include <QScopeGuard>

#include <algorithm>

namespace {

// Keeps rows in a chosen order through an integer field, numbering in steps of two (1, 3, 5) so
// that a new row can take a number between its neighbours. setupDisplayOrders attaches the
// handlers; an insert then runs through before-insert, new-record, after-insert and after-post,
// which share the pending number, a flag and the inserted key as members, so that state covers one
// insert at a time. Datasets with FromBalanceSheet use two bands, balance sheet rows from 1 and
// the others from 10001. The remaining methods renumber whole datasets or copy records between
// them.
const QString DisplayOrderField = QStringLiteral("DisplayOrder");
const QString FromBalanceSheetField = QStringLiteral("FromBalanceSheet");
const QString LoanTermField = QStringLiteral("LoanTerm");
const QString DescriptionField = QStringLiteral("Description");
// Rows outside the balance sheet start at 10001; 10000 itself is held only until the post by a row
// inserted before the first of them.
constexpr int UserBandFloor = 10000;

// A null dataset counts as having no field, so callers can use this as their first guard.
bool has(ClientDataSet *dataSet, const QString &name)
{
    return dataSet && dataSet->findField(name).isValid();
}

// The first field serves as the row's key throughout; a dataset without fields gives an empty key.
QString keyText(ClientDataSet *dataSet)
{
    return dataSet->fieldCount() > 0 ? dataSet->field(0).asString() : QString();
}

// Keys of the dataset's visible rows in the order of the cursor given.
QStringList keysInOrder(ClientDataSet &cursor)
{
    QStringList keys;
    const int count = cursor.recordCount();
    for (int i = 1; i <= count; ++i) {
        // Record numbers start at 1. The cursor is left on the last row, so callers pass a clone
        // or reposition afterwards.
        cursor.setRecNo(i);
        keys << keyText(&cursor);
    }
    return keys;
}

// Finds the row by key, not by position, because a new DisplayOrder can move rows in an index on
// that field. A key that is not found is skipped silently. The current row of the dataset passed
// moves.
void setDisplayOrder(ClientDataSet &dataSet, const QString &key, int value)
{
    if (!dataSet.locate(dataSet.field(0).name(), key))
        return;
    dataSet.edit();
    dataSet.fieldByName(DisplayOrderField).setValue(value);
    dataSet.post();
}

} // namespace

void TdmTlCustomClient::setupDisplayOrders()
{
    for (ClientDataSet *dataSet : clientDataSets()) {
        if (!dataSet->isActive())
            continue;
        if (!has(dataSet, DisplayOrderField)) {
            const QString index = GetDefaultIndexFieldNames(dataSet);
            // An index that is already set wins over the default one.
            if (!index.isEmpty() && dataSet->indexFieldNames().isEmpty())
                dataSet->setIndexFieldNames(index);
            continue;
        }
        // The two handler sets are exclusive: a dataset with FromBalanceSheet gets the banded
        // ones, any other the plain ones.
        if (MaintainsDisplayOrder(dataSet)) {
            // Adding what is there already changes nothing, so loads may repeat.
            if (!has(dataSet, FromBalanceSheetField)) {
                AddEventHandler(dataSet, ehtBeforeInsert,
                                EventHandler::bind(this, &TdmTlCustomClient::CDSDisplayOrderBeforeInsert));
                AddEventHandler(dataSet, ehtAfterInsert,
                                EventHandler::bind(this, &TdmTlCustomClient::CDSDisplayOrderAfterInsert));
                AddEventHandler(dataSet, ehtAfterPost,
                                EventHandler::bind(this, &TdmTlCustomClient::CDSDisplayOrderAfterPost));
                AddEventHandler(dataSet, ehtOnNewRecord,
                                EventHandler::bind(this, &TdmTlCustomClient::CDSDisplayOrderNewRecord));
            } else {
                AddEventHandler(
                    dataSet, ehtBeforeInsert,
                    EventHandler::bind(this, &TdmTlCustomClient::CDSDisplayOrderWithBsBeforeInsert));
                AddEventHandler(
                    dataSet, ehtAfterInsert,
                    EventHandler::bind(this, &TdmTlCustomClient::CDSDisplayOrderWithBsAfterInsert));
                AddEventHandler(dataSet, ehtAfterPost,
                                EventHandler::bind(this, &TdmTlCustomClient::CDSDisplayOrderWithBsAfterPost));
                AddEventHandler(dataSet, ehtOnNewRecord,
                                EventHandler::bind(this, &TdmTlCustomClient::CDSDisplayOrderWithBsNewRecord));
            }
        }
        // Set whether or not the module maintains the numbers, so the field decides the row order
        // in both cases.
        dataSet->setIndexFieldNames(DisplayOrderField);
    }
}

// With bandFilter only rows whose FromBalanceSheet equals m_workingWithBsRecords count. No
// matching row gives -1, so the callers' + 2 yields 1, the first number of a fresh sequence.
int TdmTlCustomClient::maxDisplayOrderInBand(ClientDataSet *DataSet, bool bandFilter) const
{
    // The posted rows only: the row being inserted is not in the data yet.
    const auto clone = DataSet->cloneCursor(false);
    int highest = -1;
    const int count = clone->recordCount();
    for (int i = 1; i <= count; ++i) {
        clone->setRecNo(i);
        if (bandFilter && clone->fieldByName(FromBalanceSheetField).asBoolean() != m_workingWithBsRecords)
            continue;
        highest = std::max(highest, clone->fieldByName(DisplayOrderField).asInteger());
    }
    return highest;
}

void TdmTlCustomClient::CDSDisplayOrderBeforeInsert(ClientDataSet *DataSet)
{
    // Cleared first so that a flag left by a cancelled insert cannot act on this one.
    m_resetDisplayOrder = false;
    if (!DataSet->isEmpty()) {
        // One less than the current row's number places the new row just before it. With 1, 3, 5
        // and the cursor on 5 the new row gets 4, and the renumbering after its post turns 1, 3,
        // 4, 5 into 1, 3, 5, 7.
        m_newDisplayOrderValue = DataSet->fieldByName(DisplayOrderField).asInteger() - 1;
        m_resetDisplayOrder = true;
    } else {
        // The first row needs no renumbering, so the flag stays false.
        m_newDisplayOrderValue = 1;
    }
}

// Relies on the before-insert handler having chosen the number already.
void TdmTlCustomClient::CDSDisplayOrderNewRecord(ClientDataSet *DataSet)
{
    DataSet->fieldByName(DisplayOrderField).setValue(m_newDisplayOrderValue);
}

void TdmTlCustomClient::CDSDisplayOrderAfterInsert(ClientDataSet *DataSet)
{
    // The key must have its final value by now, as the after-post handler compares the posted row
    // with it.
    m_insertedKey = keyText(DataSet);
    if (DataSet->eof() && m_resetDisplayOrder) {
        // An appended row goes after every row, not just after the current
        // one, so appending from a middle row makes no duplicate number.
        const int value = std::max(m_newDisplayOrderValue + 3, maxDisplayOrderInBand(DataSet, false) + 2);
        DataSet->fieldByName(DisplayOrderField).setValue(value);
        // Nothing follows an appended row, so its post has no rows to shift.
        m_resetDisplayOrder = false;
    }
}

void TdmTlCustomClient::CDSDisplayOrderAfterPost(ClientDataSet *DataSet)
{
    // Only the post of the row that was inserted renumbers; an insert that
    // was cancelled leaves nothing to do.
    if (m_resetDisplayOrder && keyText(DataSet) == m_insertedKey)
        renumberAfterInsert(DataSet, false);
    // Cleared after any post, so a later plain edit never renumbers.
    m_resetDisplayOrder = false;
}

void TdmTlCustomClient::CDSDisplayOrderWithBsBeforeInsert(ClientDataSet *DataSet)
{
    m_resetDisplayOrderWithBs = false;
    if (DataSet->isEmpty()) {
        // The first row of an empty dataset opens its band, at 1 or 10001, and leaves the flag
        // false.
        m_newDisplayOrderWithBsValue = m_workingWithBsRecords ? 1 : UserBandFloor + 1;
        return;
    }
    if (m_workingWithBsRecords) {
        // In the balance sheet band the number counts down from the last one used, not from the
        // current row: after 7 the next insert gets 6.
        --m_lastDispOrderUsedInBsRecs;
        m_newDisplayOrderWithBsValue = m_lastDispOrderUsedInBsRecs;
    } else {
        // The floor keeps the row in its band even when the cursor is on a balance sheet row: from
        // number 3 the result is 10000, not 2. Before 10001 it is also 10000, and renumbering then
        // gives 10001 and 10003.
        m_newDisplayOrderWithBsValue =
            std::max(DataSet->fieldByName(DisplayOrderField).asInteger() - 1, UserBandFloor);
    }
    m_resetDisplayOrderWithBs = true;
}

void TdmTlCustomClient::CDSDisplayOrderWithBsNewRecord(ClientDataSet *DataSet)
{
    DataSet->fieldByName(DisplayOrderField).setValue(m_newDisplayOrderWithBsValue);
}

void TdmTlCustomClient::CDSDisplayOrderWithBsAfterInsert(ClientDataSet *DataSet)
{
    m_insertedKey = keyText(DataSet);
    if (DataSet->eof() && m_resetDisplayOrderWithBs) {
        // If the upper band has no rows yet, the maximum is -1 and the pending number 10000, so
        // max(10003, 1) = 10003 still lies in the band.
        const int value =
            std::max(m_newDisplayOrderWithBsValue + 3, maxDisplayOrderInBand(DataSet, true) + 2);
        DataSet->fieldByName(DisplayOrderField).setValue(value);
        if (m_workingWithBsRecords)
            m_lastDispOrderUsedInBsRecs = value;
        m_resetDisplayOrderWithBs = false;
    }
}

void TdmTlCustomClient::CDSDisplayOrderWithBsAfterPost(ClientDataSet *DataSet)
{
    if (m_resetDisplayOrderWithBs && keyText(DataSet) == m_insertedKey)
        renumberAfterInsert(DataSet, true);
    m_resetDisplayOrderWithBs = false;
}

// Shifts the inserted row by one and the rows after it by two, which restores the steps of two;
// rows before it keep their numbers. With bandFilter the other band is left alone.
void TdmTlCustomClient::renumberAfterInsert(ClientDataSet *DataSet, bool bandFilter)
{
    const QString keyName = DataSet->field(0).name();
    const QString currentKey = keyText(DataSet);
    const QString insertedKey = m_insertedKey;

    // A second cursor has none of the dataset's handlers, so its edits do
    // not come back here.
    const auto clone = DataSet->cloneCursor(false);
    clone->setIndexFieldNames(DisplayOrderField);
    // The new numbers are collected before any is written, because writing would reorder the clone
    // during the walk.
    std::vector<std::pair<QString, int>> changes;
    bool found = false;
    // Goes from the highest number down and stops at the inserted row, so 4 and 5 are collected as
    // 5 to 7, then 4 to 5.
    for (int i = clone->recordCount(); i >= 1 && !found; --i) {
        clone->setRecNo(i);
        if (bandFilter && clone->fieldByName(FromBalanceSheetField).asBoolean() != m_workingWithBsRecords)
            continue;
        const QString key = keyText(clone.get());
        const int order = clone->fieldByName(DisplayOrderField).asInteger();
        // The inserted row is known by its key, not by an even number: rows
        // with old or odd numbers must not stop the walk early.
        found = key == insertedKey;
        changes.emplace_back(key, order + (found ? 1 : 2));
    }
    // Without the inserted row the walk has covered the whole band, and writing would shift all of
    // it for nothing.
    if (!found)
        return;
    for (const auto &[key, order] : changes)
        setDisplayOrder(*clone, key, order);
    DataSet->locate(keyName, currentKey);
}

// Closes gaps and evens out the numbers without changing the order: 2, 7, 8 become 1, 3, 5.
// Working on a clone keeps the dataset's handlers out of it, and the current row is found again at
// the end.
void TdmTlCustomClient::ResetDisplayOrder(ClientDataSet *cdsSource)
{
    if (!has(cdsSource, DisplayOrderField) || !cdsSource->isActive())
        return;
    const QString keyName = cdsSource->field(0).name();
    const QString currentKey = keyText(cdsSource);
    const auto clone = cdsSource->cloneCursor(true); // same filter and range
    clone->setIndexFieldNames(DisplayOrderField);
    const QStringList keys = keysInOrder(*clone);
    for (int i = 0; i < keys.size(); ++i)
        setDisplayOrder(*clone, keys.at(i), 2 * i + 1);
    cdsSource->locate(keyName, currentKey);
}

void TdmTlCustomClient::ToggleOrderOfDataSet(ClientDataSet *cdsSource)
{
    // The reversal reads the dataset's own row order, so it makes sense only while DisplayOrder is
    // the index.
    if (!has(cdsSource, DisplayOrderField) || !cdsSource->isActive() ||
        cdsSource->indexFieldNames().compare(DisplayOrderField, Qt::CaseInsensitive) != 0)
        return;
    cdsSource->disableControls();
    const auto enableAgain = qScopeGuard([cdsSource] { cdsSource->enableControls(); });
    const QStringList keys = keysInOrder(*cdsSource);
    // The last key gets 1 and the first the highest number: A, B, C with 1, 3, 5 become C, B, A.
    // Numbers repeat for a moment on the way, which does no harm as rows are found by key.
    for (int i = 0; i < keys.size(); ++i)
        setDisplayOrder(*cdsSource, keys.at(keys.size() - 1 - i), 2 * i + 1);
    cdsSource->first();
}

// Gives each band fresh numbers and keeps the present order within it. Rows B1, U1, B2, with U1
// not from the balance sheet, get 1, 10001 and 3. The bands stay apart up to 5000 balance sheet
// rows, the last of which gets 9999.
void TdmTlCustomClient::ReorderFromBSDataSet(ClientDataSet *cdsSource)
{
    if (!has(cdsSource, FromBalanceSheetField) || !has(cdsSource, DisplayOrderField) ||
        !cdsSource->isActive())
        return;
    const auto clone = cdsSource->cloneCursor(true); // the dataset's present order
    QStringList bs;
    QStringList others;
    const int count = clone->recordCount();
    for (int i = 1; i <= count; ++i) {
        clone->setRecNo(i);
        (clone->fieldByName(FromBalanceSheetField).asBoolean() ? bs : others) << keyText(clone.get());
    }
    for (int i = 0; i < bs.size(); ++i)
        setDisplayOrder(*cdsSource, bs.at(i), 2 * i + 1);
    for (int i = 0; i < others.size(); ++i)
        setDisplayOrder(*cdsSource, others.at(i), UserBandFloor + 2 * i + 1);
}

void TdmTlCustomClient::ReOrderLoansFromBSDataSet(ClientDataSet *cdsLoans)
{
    if (!has(cdsLoans, FromBalanceSheetField) || !has(cdsLoans, LoanTermField) ||
        !has(cdsLoans, DisplayOrderField) || !cdsLoans->isActive())
        return;
    struct Loan
    {
        QString key;
        bool fromBalanceSheet;
        int termRank; // position of the term in the order 1, 2, 3, 7, 4, 5, 6
        QVariant description;
    };
    // Loans whose term is none of 1 to 7 follow term 6 in their band instead
    // of keeping numbers that could collide with the new ones.
    static const int termRanks[] = {0, 0, 1, 2, 4, 5, 6, 3}; // index: term 1..7
    const auto clone = cdsLoans->cloneCursor(false);
    std::vector<Loan> loans;
    const int count = clone->recordCount();
    const FieldType descriptionType =
        has(cdsLoans, DescriptionField) ? cdsLoans->fieldByName(DescriptionField).type() : FieldType::String;
    for (int i = 1; i <= count; ++i) {
        clone->setRecNo(i);
        const Field term = clone->fieldByName(LoanTermField);
        // A null term becomes 0, which lies outside 1 to 7 and so ranks last.
        const int t = term.isNull() ? 0 : term.asInteger();
        const Field description = clone->findField(DescriptionField);
        loans.push_back({keyText(clone.get()), clone->fieldByName(FromBalanceSheetField).asBoolean(),
                         (t >= 1 && t <= 7) ? termRanks[t] : 7,
                         description ? description.value() : QVariant()});
    }
    // Sorts by term rank, then description; the stable sort lets loans equal in both keep their
    // former order.
    std::stable_sort(loans.begin(), loans.end(), [descriptionType](const Loan &a, const Loan &b) {
        if (a.termRank != b.termRank)
            return a.termRank < b.termRank;
        return FieldTypes::compare(a.description, b.description, descriptionType) < 0;
    });
    // Each counter starts two below its band's first number, as it is raised before use. One
    // sorted list serves both bands: a user loan of term 1, then balance sheet loans of terms 7
    // and 4, get 10001, 1 and 3.
    int bsCounter = -1;
    int otherCounter = UserBandFloor - 1;
    for (const Loan &loan : loans) {
        int &counter = loan.fromBalanceSheet ? bsCounter : otherCounter;
        counter += 2;
        setDisplayOrder(*cdsLoans, loan.key, counter);
    }
}

// Copies rows field by field, matching by name. The first failure cancels the row in hand and ends
// the loop with false, but rows posted before it stay. An empty source gives true.
bool TdmTlCustomClient::PopulateDS(ClientDataSet *cdsSource, ClientDataSet *cdsDest, int StartFieldNumber,
                                   bool ForceAppend, const QStringList *FieldNamesToCopy,
                                   const QStringList *SingleValueFieldNames,
                                   const QStringList *SingleValueFieldValues, QStringList *KeyFieldMatchList)
{
    if (!cdsSource || !cdsDest || !cdsSource->isActive() || !cdsDest->isActive())
        return false;
    // One row on each side means the destination row is overwritten instead of a second one being
    // added, unless ForceAppend is set.
    const bool editMode = !ForceAppend && cdsSource->recordCount() == 1 && cdsDest->recordCount() == 1;
    bool result = true;
    cdsSource->first();
    while (!cdsSource->eof() && result) {
        editMode ? cdsDest->edit() : cdsDest->append();
        // Records "source key=destination key" before the fields are copied, so an appended row
        // shows the key it got on creation, not one copied over it. The two-argument arg() fills
        // both places in one pass, so a percent sign in a key is not expanded.
        if (KeyFieldMatchList)
            KeyFieldMatchList->append(
                QStringLiteral("%1=%2").arg(cdsSource->field(0).asString(), cdsDest->field(0).asString()));
        // A start of 1 leaves out the source's first field, so the destination keeps its own key.
        for (int i = std::max(0, StartFieldNumber); i < cdsSource->fieldCount(); ++i) {
            const Field source = cdsSource->field(i);
            if (source.isNested())
                continue;
            const Field dest = cdsDest->findField(source.name());
            if (!dest || dest.isNested())
                continue;
            if (FieldNamesToCopy && !FieldNamesToCopy->contains(source.name(), Qt::CaseInsensitive))
                continue;
            try {
                dest.setValue(source.value());
            } catch (const std::exception &) {
                result = false;
            }
        }
        // Fixed values come after the copy and so override copied ones. A name without a matching
        // value gets an empty string.
        if (SingleValueFieldNames) {
            for (int i = 0; i < SingleValueFieldNames->size(); ++i) {
                const Field dest = cdsDest->findField(SingleValueFieldNames->at(i));
                const QString value = SingleValueFieldValues && i < SingleValueFieldValues->size()
                                          ? SingleValueFieldValues->at(i)
                                          : QString();
                try {
                    // Thrown to share the failure path below: an unknown name here fails the row,
                    // while an unmatched source field above is just passed over.
                    if (!dest)
                        throw std::runtime_error("no such field");
                    dest.setAsString(value);
                } catch (const std::exception &) {
                    result = false;
                }
            }
        }
        if (result) {
            try {
                cdsDest->post();
            } catch (const std::exception &) {
                result = false;
            }
        }
        if (!result)
            cdsDest->cancel();
        cdsSource->next();
    }
    return result;
}

// Replaces the destination's content by a round trip through an XML packet and throws DataSetError
// if reading fails. The old filter is switched off first; the source's is taken over only when it
// is active and has text.
void TdmTlCustomClient::DuplicateClientDataSet(ClientDataSet *cdsSource, ClientDataSet *cdsDest)
{
    if (!cdsSource || !cdsDest)
        return;
    cdsDest->setFiltered(false);
    QString error;
    if (!DataPacketXml::read(*cdsDest, DataPacketXml::write(*cdsSource), &error))
        throw DataSetError(error);
    if (cdsSource->filtered() && !cdsSource->filterText().isEmpty()) {
        cdsDest->setFilterText(cdsSource->filterText());
        cdsDest->setFiltered(true);
    }
}
