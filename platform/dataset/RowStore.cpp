/*
 * Stores rows as numbered slots in blocks of QVariant cells and tracks the state of each for a
 * later save or undo. A slot has a status and an alive flag and, once a fetched row is updated, a
 * copy of its first values in m_originals; m_order lists the slots that still count. Edits move a
 * row between states, delta() reads the pending ones out, and merging, committing, reverting or
 * refreshing settles them. A row can have detail stores of this same class, into which several
 * operations pass down. m_liveCount has to follow each row that enters or leaves the Deleted
 * state.
 */
#include "RowStore.h"

#include <algorithm>

// m_stride is taken from m_defs and not from the moved-from argument. This needs m_defs to be
// declared before m_stride in the class.
RowStore::RowStore(FieldDefs defs) : m_defs(std::move(defs)), m_stride(m_defs.size())
{
    for (size_t i = 0; i < m_defs.size(); ++i)
        if (m_defs[i].type == FieldType::DataSet)
            m_nestedFields.push_back(int(i));
}

// With DataSet fields at positions 2 and 5, field 5 gives 1 and field 3 gives -1.
int RowStore::nestedOrdinal(int field) const
{
    const auto it = std::find(m_nestedFields.begin(), m_nestedFields.end(), field);
    return it == m_nestedFields.end() ? -1 : int(it - m_nestedFields.begin());
}

std::vector<QVariant> RowStore::rowValues(int id) const
{
    const QVariant *r = row(id);
    return std::vector<QVariant>(r, r + m_stride);
}

// A row deleted without an earlier update has no entry in m_originals. The delete left its cells
// alone, so the current values are still the fetched ones.
std::vector<QVariant> RowStore::originalValues(int id) const
{
    const auto it = m_originals.find(id);
    return it != m_originals.end() ? it->second : rowValues(id);
}

// m_nested is one flat list: with 2 nested fields, row 3 and ordinal 1 give index 3 * 2 + 1 = 7.
const std::shared_ptr<RowStore> &RowStore::nested(int id, int ordinal) const
{
    return m_nested[size_t(id) * m_nestedFields.size() + size_t(ordinal)];
}

void RowStore::setNested(int id, int ordinal, std::shared_ptr<RowStore> detail)
{
    m_nested[size_t(id) * m_nestedFields.size() + size_t(ordinal)] = std::move(detail);
    ++m_version;
}

std::shared_ptr<RowStore> RowStore::makeNestedStore(int ordinal) const
{
    return std::make_shared<RowStore>(m_defs[size_t(m_nestedFields[size_t(ordinal)])].children);
}

// Fills empty places only, so a store that is already there stays.
void RowStore::ensureNestedStores(int id)
{
    const size_t nc = m_nestedFields.size();
    if (nc == 0)
        return;
    if (m_nested.size() < (size_t(id) + 1) * nc)
        m_nested.resize((size_t(id) + 1) * nc);
    for (size_t k = 0; k < nc; ++k)
        if (!m_nested[size_t(id) * nc + k])
            m_nested[size_t(id) * nc + k] = makeNestedStore(int(k));
}

int RowStore::newSlot(RowStatus status)
{
    const int id = int(m_status.size());
    // True once the blocks so far are full. Blocks of 16 and 32 rows make 3 groups, so id 48 is
    // the first to need a third block, of 64 rows and 4 groups.
    if (size_t(id) >= m_groups.size() * kGroupRows) {
        // 16 rows first, then twice as many each time, up to 1024 a block.
        const size_t rows = m_chunks.size() < 7
                                ? std::min(size_t(kGroupRows) << m_chunks.size(), kMaxChunkRows)
                                : kMaxChunkRows;
        // When m_chunks grows only the owning pointers move, never the cells, so the addresses
        // kept in m_groups stay valid.
        m_chunks.push_back(std::make_unique<QVariant[]>(rows * m_stride));
        QVariant *base = m_chunks.back().get();
        for (size_t g = 0; g < rows / kGroupRows; ++g)
            m_groups.push_back(base + g * kGroupRows * m_stride);
    }
    m_status.push_back(status);
    m_alive.push_back(1);
    return id;
}

// Releases the values of a dropped row. Its id is not handed out again, as newSlot() takes the
// next number at the end.
void RowStore::clearSlot(int id)
{
    QVariant *r = rowPtr(id);
    for (size_t f = 0; f < m_stride; ++f)
        r[f] = QVariant();
}

int RowStore::addRow(std::vector<QVariant> values, RowStatus status, int beforeId)
{
    const int id = newSlot(status);
    // Short rows are filled up with NULLs and surplus values are cut, so that the move stays
    // within the row's own cells.
    values.resize(m_stride);
    std::move(values.begin(), values.end(), rowPtr(id));
    // A beforeId that is not in m_order also leads to the end.
    auto pos = beforeId >= 0 ? std::find(m_order.begin(), m_order.end(), beforeId) : m_order.end();
    m_order.insert(pos, id);
    ensureNestedStores(id);
    if (status != RowStatus::Deleted)
        ++m_liveCount;
    ++m_version;
    return id;
}

void RowStore::updateRow(int id, std::vector<QVariant> values)
{
    values.resize(m_stride);
    // Only the first change saves the values, so after a second update m_originals still has the
    // fetched ones. An Inserted row stays Inserted and has no originals.
    if (m_status[id] == RowStatus::Unmodified) {
        m_originals[id] = rowValues(id);
        m_status[id] = RowStatus::Modified;
    }
    std::move(values.begin(), values.end(), rowPtr(id));
    ++m_version;
}

static void dropFromOrder(std::vector<int> &order, int id)
{
    const auto it = std::find(order.begin(), order.end(), id);
    if (it != order.end())
        order.erase(it);
}

void RowStore::deleteRow(int id)
{
    if (!isLive(id))
        return;
    // The details go with their master row.
    for (size_t k = 0; k < m_nestedFields.size(); ++k) {
        const auto &detail = nested(id, int(k));
        if (!detail)
            continue;
        // A copy, as deleting an inserted detail takes it out of the very list being walked.
        const std::vector<int> ids = detail->order();
        for (int d : ids)
            detail->deleteRow(d);
    }
    // An inserted row leaves nothing behind for delta(). Any other keeps its cells and its place
    // in m_order, which revertRow() needs to bring it back.
    if (m_status[id] == RowStatus::Inserted) {
        m_alive[id] = 0;
        dropFromOrder(m_order, id);
        clearSlot(id);
        for (size_t k = 0; k < m_nestedFields.size(); ++k)
            m_nested[size_t(id) * m_nestedFields.size() + k].reset();
    } else {
        m_status[id] = RowStatus::Deleted;
    }
    --m_liveCount;
    ++m_version;
}

// Makes room in the bookkeeping lists only; cell blocks are still allocated by newSlot().
void RowStore::reserve(int rows)
{
    m_groups.reserve(size_t(rows) / kGroupRows + 1);
    m_status.reserve(size_t(rows));
    m_alive.reserve(size_t(rows));
    m_order.reserve(size_t(rows));
    if (!m_nestedFields.empty())
        m_nested.reserve(size_t(rows) * m_nestedFields.size());
}

// The pointer stays valid while further rows are appended, until clear() frees the blocks.
QVariant *RowStore::appendBlankRow()
{
    const int id = newSlot(RowStatus::Unmodified);
    m_order.push_back(id);
    ensureNestedStores(id);
    ++m_liveCount;
    return rowPtr(id);
}

int RowStore::appendLoggedRow(std::vector<QVariant> values, RowStatus status, std::vector<QVariant> originals)
{
    const int id = addRow(std::move(values), status);
    // A row given without originals gets no entry, and originalValues() then answers its current
    // values.
    if (!originals.empty() && (status == RowStatus::Modified || status == RowStatus::Deleted)) {
        originals.resize(m_stride);
        m_originals[id] = std::move(originals);
    }
    return id;
}

// Details of a deleted master count too: deleting a fetched row with 3 fetched details gives 4.
int RowStore::changeCount() const
{
    int count = 0;
    const size_t nc = m_nestedFields.size();
    for (int id : m_order) {
        if (m_status[id] != RowStatus::Unmodified)
            ++count;
        for (size_t k = 0; k < nc; ++k)
            if (const auto &d = m_nested[size_t(id) * nc + k])
                count += d->changeCount();
    }
    return count;
}

void RowStore::mergeChangeLog()
{
    std::vector<int> kept;
    kept.reserve(m_order.size());
    const size_t nc = m_nestedFields.size();
    for (int id : m_order) {
        // m_liveCount is left alone here, as it does not include rows marked Deleted.
        if (m_status[id] == RowStatus::Deleted) {
            m_alive[id] = 0;
            clearSlot(id);
            for (size_t k = 0; k < nc; ++k)
                m_nested[size_t(id) * nc + k].reset();
            continue;
        }
        m_status[id] = RowStatus::Unmodified;
        for (size_t k = 0; k < nc; ++k)
            if (const auto &d = m_nested[size_t(id) * nc + k])
                d->mergeChangeLog();
        kept.push_back(id);
    }
    m_order.swap(kept);
    m_originals.clear();
    ++m_version;
}

void RowStore::cancelUpdates()
{
    // A copy, because revertRow() takes inserted rows out of m_order.
    const std::vector<int> ids = m_order;
    for (int id : ids)
        revertRow(id);
    m_originals.clear();
    recountLive();
    ++m_version;
}

void RowStore::commitRow(int id)
{
    if (m_status[id] == RowStatus::Deleted) {
        m_alive[id] = 0;
        dropFromOrder(m_order, id);
        clearSlot(id);
    } else {
        m_status[id] = RowStatus::Unmodified;
    }
    m_originals.erase(id);
    ++m_version;
}

void RowStore::revertRow(int id)
{
    const size_t nc = m_nestedFields.size();
    switch (m_status[id]) {
    case RowStatus::Unmodified: break;
    case RowStatus::Inserted:
        m_alive[id] = 0;
        dropFromOrder(m_order, id);
        clearSlot(id);
        for (size_t k = 0; k < nc; ++k)
            m_nested[size_t(id) * nc + k].reset();
        --m_liveCount;
        ++m_version;
        // The row and its detail stores are gone, so the common steps after the switch must be
        // skipped.
        return;
    case RowStatus::Modified:
    case RowStatus::Deleted: {
        const bool wasDeleted = m_status[id] == RowStatus::Deleted;
        const auto it = m_originals.find(id);
        // A row deleted without an earlier update has no entry; its cells are still as fetched,
        // and only the status has to change.
        if (it != m_originals.end()) {
            std::copy(it->second.begin(), it->second.end(), rowPtr(id));
            m_originals.erase(it);
        }
        m_status[id] = RowStatus::Unmodified;
        if (wasDeleted)
            ++m_liveCount;
        break;
    }
    }
    // This also brings back the details that deleteRow() marked Deleted along with their master.
    for (size_t k = 0; k < nc; ++k)
        if (const auto &d = m_nested[size_t(id) * nc + k])
            d->cancelUpdates();
    ++m_version;
}

// Whatever its state, the row ends Unmodified. A Deleted one counts as live again and needs no new
// place, since it never left m_order.
void RowStore::refreshRow(int id, std::vector<QVariant> values)
{
    values.resize(m_stride);
    if (m_status[id] == RowStatus::Deleted)
        ++m_liveCount;
    std::move(values.begin(), values.end(), rowPtr(id));
    m_status[id] = RowStatus::Unmodified;
    m_originals.erase(id);
    ++m_version;
}

// Two walks over m_order put the deletes first: with row 1 inserted, 2 deleted and 3 modified, the
// result is 2, 1, 3. A delete carries only the original values, an insert only the current ones
// and a modify both.
std::vector<DeltaRow> RowStore::delta() const
{
    std::vector<DeltaRow> out;
    for (int id : m_order) {
        if (m_status[id] != RowStatus::Deleted)
            continue;
        out.push_back({UpdateKind::Delete, id, {}, originalValues(id)});
    }
    for (int id : m_order) {
        if (m_status[id] == RowStatus::Inserted)
            out.push_back({UpdateKind::Insert, id, rowValues(id), {}});
        else if (m_status[id] == RowStatus::Modified)
            out.push_back({UpdateKind::Modify, id, rowValues(id), originalValues(id)});
    }
    return out;
}

// Ids start again at 0, so an id kept from before may later mean another row. m_version goes on
// counting instead of being reset, so that a view comparing versions notices the change.
void RowStore::clear()
{
    m_chunks.clear();
    m_groups.clear();
    m_status.clear();
    m_alive.clear();
    m_order.clear();
    m_originals.clear();
    m_nested.clear();
    m_liveCount = 0;
    ++m_version;
}

void RowStore::recountLive()
{
    int n = 0;
    for (int id : m_order)
        if (m_alive[id] && m_status[id] != RowStatus::Deleted)
            ++n;
    m_liveCount = n;
}
