#pragma once

#include "Delta.h"
#include "FieldDef.h"

#include <QVariant>

#include <memory>
#include <unordered_map>
#include <vector>

enum class RowStatus : quint8 { Unmodified, Inserted, Modified, Deleted };

// The rows of a client dataset and their change log, shared by a dataset and
// its cloned cursors (std::shared_ptr). Cells live in contiguous blocks,
// fieldCount() cells per row, so that a load never moves cells already
// stored; a row is known by its id (its slot), which never changes while
// the store lives. The first block holds 16 rows and each next one twice
// as many up to 1024 rows, then blocks of 1024 follow: the many small
// lists a program opens at start-up stay small, and a large load still
// allocates only once per 1024 rows. The natural order (the order rows were
// fetched, appended or inserted in) is kept separately, deleted rows
// included until the change log is merged, so that undoing a delete puts
// the row back where it was.
//
// Datasets keep their cursors and views; the store only holds data and
// counts its changes in version(), which views compare to know when to
// rebuild. Engine code (ClientDataSet, DataProvider, DataPacketXml) uses this
// class directly; modules use ClientDataSet.
class RowStore
{
public:
    explicit RowStore(FieldDefs defs = {});

    const FieldDefs &fieldDefs() const { return m_defs; }
    int fieldCount() const { return int(m_defs.size()); }
    // Positions of the DataSet fields among all fields, in field order.
    const std::vector<int> &nestedFields() const { return m_nestedFields; }
    // Ordinal of field among the DataSet fields, or -1.
    int nestedOrdinal(int field) const;

    quint64 version() const { return m_version; }
    void touch() { ++m_version; }

    // Natural order of row ids, deleted rows included.
    const std::vector<int> &order() const { return m_order; }
    int liveCount() const { return m_liveCount; }
    bool isLive(int id) const
    {
        return id >= 0 && id < int(m_status.size()) && m_status[id] != RowStatus::Deleted && m_alive[id];
    }
    RowStatus status(int id) const { return m_status[id]; }

    const QVariant &cell(int id, int field) const { return rowPtr(id)[field]; }
    const QVariant *row(int id) const { return rowPtr(id); }
    std::vector<QVariant> rowValues(int id) const;
    // Original values of a Modified or Deleted row (the row as fetched);
    // the current values for any other row.
    std::vector<QVariant> originalValues(int id) const;

    // Detail rows of a row for the nested field with the given ordinal.
    const std::shared_ptr<RowStore> &nested(int id, int ordinal) const;
    void setNested(int id, int ordinal, std::shared_ptr<RowStore> detail);
    // An empty store with the structure of the nested field `ordinal`.
    std::shared_ptr<RowStore> makeNestedStore(int ordinal) const;

    // --- editing (the change log follows every call) ----------------------
    // Adds a row with status Inserted (or `status`), before the row
    // `beforeId` in natural order or at the end when -1. Missing nested
    // stores are created empty. Answers the new id.
    int addRow(std::vector<QVariant> values, RowStatus status = RowStatus::Inserted, int beforeId = -1);
    // Replaces a row's values; the first change of an unmodified row keeps
    // its original values.
    void updateRow(int id, std::vector<QVariant> values);
    // Deletes a row: an inserted row vanishes, any other is marked Deleted.
    void deleteRow(int id);

    // --- bulk load: rows without change log, events or notifications ------
    void reserve(int rows);
    // Appends an unmodified row of NULLs and answers its cells. Call touch()
    // when the load is done.
    QVariant *appendBlankRow();
    // Appends a row read from a packet with a given state and originals.
    int appendLoggedRow(std::vector<QVariant> values, RowStatus status, std::vector<QVariant> originals = {});

    // --- change log -------------------------------------------------------
    // Rows changed since the last merge, nested details included.
    int changeCount() const;
    bool hasChanges() const { return changeCount() > 0; }
    void mergeChangeLog();  // every change becomes the new original
    void cancelUpdates();   // every row back as fetched
    void commitRow(int id); // one row's change becomes its original
    void revertRow(int id); // one row back as fetched (an inserted row vanishes)
    // Replaces a row's values and drops its change (the database's values).
    void refreshRow(int id, std::vector<QVariant> values);
    // Pending changes of this store (not of its details), deletes first, then
    // the others in natural order.
    std::vector<DeltaRow> delta() const;

    // Drops every row and the change log.
    void clear();

private:
    // Rows are found through groups of 16: a block holds a whole number of
    // groups, and m_groups keeps the first row of each group, so finding a
    // row costs one look-up whatever the size of its block.
    static constexpr unsigned kGroupShift = 4;
    static constexpr unsigned kGroupRows = 1u << kGroupShift;
    static constexpr size_t kMaxChunkRows = 1024;
    QVariant *rowPtr(int id) const
    {
        return m_groups[size_t(id) >> kGroupShift] + size_t(id & (kGroupRows - 1)) * m_stride;
    }
    // A new slot at the end; its cells are NULL.
    int newSlot(RowStatus status);
    void clearSlot(int id);
    void ensureNestedStores(int id);
    void recountLive();

    FieldDefs m_defs;
    std::vector<int> m_nestedFields;
    size_t m_stride = 0;
    std::vector<std::unique_ptr<QVariant[]>> m_chunks;
    std::vector<QVariant *> m_groups; // first row of every 16
    std::vector<RowStatus> m_status;
    std::vector<quint8> m_alive; // 0 once a slot is dropped for good
    std::vector<int> m_order;
    std::unordered_map<int, std::vector<QVariant>> m_originals;
    std::vector<std::shared_ptr<RowStore>> m_nested; // slot * nestedCount + ordinal
    int m_liveCount = 0;
    quint64 m_version = 0;
};
