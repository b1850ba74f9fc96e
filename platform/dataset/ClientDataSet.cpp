/*
 * Puts a cursor and an edit buffer over a shared RowStore. m_view lists the ids of the rows that
 * pass filter and range, in index order; m_pos and m_curId mark the current one, and ensureView()
 * rebuilds the list once it is out of date. An edit collects in m_buffer and reaches the store
 * only in post(), while cancel() drops it. Cursor moves first finish a pending edit through
 * checkBrowseMode(). Nested datasets in m_details are bound to a store of their own and are
 * finished before their master.
 */
#include "ClientDataSet.h"

#include "DataProvider.h"
#include "FilterExpression.h"

#include <QCoreApplication>
#include <QScopeGuard>

#include <algorithm>

QVariant RowRef::value(const QString &fieldName) const
{
    // Reads the stored cell, not the edit buffer, so a filter judges a row by its posted values.
    // An unknown field name gives an invalid QVariant instead of an exception.
    const int i = FieldTypes::indexOf(m_store.fieldDefs(), fieldName);
    return i >= 0 ? m_store.cell(m_id, i) : QVariant();
}

ClientDataSet::ClientDataSet(QObject *parent) : QObject(parent)
{}

ClientDataSet::~ClientDataSet()
{
    // Details first: they point at this dataset.
    m_details.clear();
}

// --- structure ---------------------------------------------------------------

const FieldDefs &ClientDataSet::fieldDefs() const
{
    // An open dataset answers from its store. close() copies these definitions to m_pendingDefs,
    // so the structure outlives the rows and createDataSet() can use it again.
    return m_store ? m_store->fieldDefs() : m_pendingDefs;
}

void ClientDataSet::setFieldDefs(FieldDefs defs)
{
    // Must come before the assignment: close() overwrites m_pendingDefs with the definitions of
    // the store it drops.
    close();
    m_pendingDefs = std::move(defs);
}

void ClientDataSet::addFieldDef(FieldDef def)
{
    close();
    m_pendingDefs.push_back(std::move(def));
}

void ClientDataSet::clearFieldDefs()
{
    close();
    m_pendingDefs.clear();
}

Field ClientDataSet::field(int index)
{
    if (index < 0 || index >= fieldCount())
        throw DataSetError(tr("Field index out of range"));
    return Field(this, index);
}

Field ClientDataSet::fieldByName(const QString &name)
{
    const int i = FieldTypes::indexOf(fieldDefs(), name);
    if (i < 0)
        throw DataSetError(tr("Field '%1' not found").arg(name));
    return Field(this, i);
}

Field ClientDataSet::findField(const QString &name)
{
    // Unlike fieldByName(), a missing name is no error here; the caller gets a default-constructed
    // Field.
    const int i = FieldTypes::indexOf(fieldDefs(), name);
    return i < 0 ? Field() : Field(this, i);
}

QStringList ClientDataSet::fieldNames() const
{
    QStringList out;
    for (const auto &d : fieldDefs())
        out << d.name;
    return out;
}

// --- open and close -----------------------------------------------------------

void ClientDataSet::checkActive() const
{
    if (m_state == State::Inactive)
        throw DataSetError(tr("Cannot perform this operation on a closed dataset"));
}

void ClientDataSet::checkEditable() const
{
    checkActive();
    if (m_readOnly)
        throw DataSetError(tr("Cannot modify a read-only dataset"));
}

void ClientDataSet::open()
{
    if (isActive())
        return;
    if (m_master)
        throw DataSetError(tr("A nested dataset opens with its master"));
    if (!m_provider)
        throw DataSetError(tr("Missing data provider or data packet"));
    if (!m_provider->fetch(*this, m_params, m_commandText))
        throw DataSetError(m_provider->lastError());
    // The flag is only ever raised here; a writable provider leaves a read-only setting made
    // earlier in force.
    if (m_provider->readOnly())
        m_readOnly = true;
}

void ClientDataSet::close()
{
    if (m_state == State::Inactive)
        return;
    // Pending changes are lost without a post and without the cancel hooks; a caller that wants
    // them posts first.
    discardEdits();
    m_state = State::Inactive;
    if (m_store)
        m_pendingDefs = m_store->fieldDefs();
    m_store.reset();
    m_view.clear();
    m_pos = -1;
    m_curId = -1;
    m_eof = m_bof = true;
    // A detail bound to null closes and does the same to its own details, so the whole tree goes
    // inactive.
    for (auto &d : m_details)
        d.second->bindDetailStore(nullptr);
    notify(Change::Layout);
}

void ClientDataSet::createDataSet()
{
    if (m_master)
        throw DataSetError(tr("A nested dataset opens with its master"));
    // On an open dataset these are the definitions of the current store, so the call swaps in a
    // new store of the same structure.
    const FieldDefs defs = fieldDefs();
    if (defs.empty())
        throw DataSetError(tr("No fields defined; cannot create dataset"));
    attachStore(std::make_shared<RowStore>(defs));
}

void ClientDataSet::emptyDataSet()
{
    checkActive();
    discardEdits();
    m_store->clear();
    m_viewDirty = true;
    first();
    notify(Change::Data);
}

void ClientDataSet::attachStore(std::shared_ptr<RowStore> store)
{
    if (m_master)
        throw DataSetError(tr("A nested dataset opens with its master"));
    if (!store)
        throw DataSetError(tr("Missing data provider or data packet"));
    // Whatever can be refused is checked before the old store goes: the index fields land in a
    // local list, and a filter that does not bind throws while the previous rows and state are
    // still in place.
    std::vector<int> indexFields;
    resolveIndexFields(store->fieldDefs(), &indexFields);
    if (m_filterExpr) {
        QString error;
        if (!m_filterExpr->bind(store->fieldDefs(), &error))
            throw DataSetError(error);
    }
    discardEdits();
    m_store = std::move(store);
    m_pendingDefs = m_store->fieldDefs();
    m_indexFields = std::move(indexFields);
    m_state = State::Browse;
    m_viewDirty = true;
    // Row ids belong to one store. An id kept from the old one could match an unrelated row when
    // rebuildView() looks for the cursor.
    m_curId = -1;
    m_pos = -1;
    notify(Change::Layout);
    first();
}

void ClientDataSet::bindDetailStore(std::shared_ptr<RowStore> store)
{
    // Happens even when the same store is bound again, so edits in a detail that should survive
    // must be posted before this call.
    discardEdits();
    if (!store) {
        m_state = State::Inactive;
        m_store.reset();
        m_view.clear();
        m_pos = m_curId = -1;
        m_eof = m_bof = true;
        for (auto &d : m_details)
            d.second->bindDetailStore(nullptr);
        notify(Change::Layout);
        return;
    }
    // Binding the same store again keeps the detail's cursor where it is; another store starts at
    // its first row.
    if (store == m_store && m_state != State::Inactive)
        return;
    m_store = std::move(store);
    m_pendingDefs = m_store->fieldDefs();
    resolveIndexFields(m_pendingDefs, &m_indexFields);
    m_state = State::Browse;
    m_viewDirty = true;
    m_curId = -1;
    m_pos = -1;
    first();
}

void ClientDataSet::discardEdits()
{
    // Fires no hook and leaves m_curId alone. An insert never moved m_curId, so the row that was
    // current before it is current again.
    if (m_state == State::Edit || m_state == State::Insert) {
        m_state = State::Browse;
        m_buffer.clear();
        m_bufferNested.clear();
        m_modified = false;
        m_editId = -1;
    }
}

// --- view ---------------------------------------------------------------------

bool ClientDataSet::rowVisible(int id) const
{
    if (m_filtered && m_filter && !m_filter(RowRef(*m_store, id)))
        return false;
    if (m_hasRange && !m_indexFields.empty()) {
        const auto &defs = m_store->fieldDefs();
        // Only as many index fields as the bound has values are compared, and both ends are
        // inclusive. With an index on two fields, the bounds [5] and [5] keep the rows whose first
        // field is 5, whatever the second holds. An empty bound compares equal and so leaves its
        // side open.
        auto cmp = [&](const QVariantList &bound) {
            for (int i = 0; i < bound.size() && i < int(m_indexFields.size()); ++i) {
                const int f = m_indexFields[size_t(i)];
                const int c = FieldTypes::compare(m_store->cell(id, f), bound[i], defs[size_t(f)].type);
                if (c != 0)
                    return c;
            }
            return 0;
        };
        if (cmp(m_rangeStart) < 0 || cmp(m_rangeEnd) > 0)
            return false;
    }
    return true;
}

bool ClientDataSet::lessInIndex(int a, int b) const
{
    // The first differing field decides. Rows with equal keys are not less either way, which the
    // sort and the binary searches in placeRowInView() rely on.
    const auto &defs = m_store->fieldDefs();
    for (int f : m_indexFields) {
        const int c = FieldTypes::compare(m_store->cell(a, f), m_store->cell(b, f), defs[size_t(f)].type);
        if (c != 0)
            return c < 0;
    }
    return false;
}

void ClientDataSet::rebuildView() const
{
    m_view.clear();
    if (!m_store)
        return;
    m_view.reserve(size_t(m_store->liveCount()));
    const bool plain = !(m_filtered && m_filter) && !m_hasRange;
    for (int id : m_store->order()) {
        if (!m_store->isLive(id))
            continue;
        if (plain || rowVisible(id))
            m_view.push_back(id);
    }
    // The sort has to be stable: rows with equal keys keep the store's order, and placeRowInView()
    // reproduces just that order for a single row.
    if (!m_indexFields.empty())
        std::stable_sort(m_view.begin(), m_view.end(), [this](int a, int b) { return lessInIndex(a, b); });
    m_viewVersion = m_store->version();
    m_viewDirty = false;
    // The cursor stays on its row; when that row left the view, the row that
    // took its place becomes current.
    if (m_curId >= 0) {
        const auto it = std::find(m_view.begin(), m_view.end(), m_curId);
        if (it != m_view.end()) {
            m_pos = int(it - m_view.begin());
            return;
        }
    }
    if (m_view.empty()) {
        m_pos = -1;
        m_curId = -1;
    } else {
        // If position 4 was current and three rows remain, position 2 becomes current. A cursor at
        // -1 moves to 0 once the view has rows.
        m_pos = std::clamp(m_pos, 0, int(m_view.size()) - 1);
        m_curId = m_view[size_t(m_pos)];
    }
}

void ClientDataSet::ensureView() const
{
    if (!m_store)
        return;
    // The version catches changes made to the store, the flag those that leave the version alone.
    // Code that reads m_view, m_pos or m_curId calls this first, as any of them may be stale.
    if (m_viewDirty || m_viewVersion != m_store->version())
        rebuildView();
}

void ClientDataSet::placeRowInView(int id)
{
    // Patches one changed row into the view instead of rebuilding it. The view must have been
    // current before the store changed, which is why post() calls ensureView() ahead of its write.
    const auto found = std::find(m_view.begin(), m_view.end(), id);
    const bool wasThere = found != m_view.end();
    const bool visible = m_store->isLive(id) && rowVisible(id);
    if (wasThere && visible && m_indexFields.empty())
        return; // natural order does not change on edit
    // The row leaves its old place first; with its new key still there, the view would not be
    // sorted and the binary searches below could miss.
    if (wasThere)
        m_view.erase(found);
    if (!visible)
        return;
    if (!m_indexFields.empty()) {
        auto lo = std::lower_bound(m_view.begin(), m_view.end(), id,
                                   [this](int a, int b) { return lessInIndex(a, b); });
        auto hi = std::upper_bound(lo, m_view.end(), id, [this](int a, int b) { return lessInIndex(a, b); });
        if (lo != hi) {
            // Equal keys keep their natural order, as a full rebuild would.
            std::unordered_map<int, int> rank;
            int r = 0;
            for (int x : m_store->order())
                rank[x] = r++;
            const int mine = rank[id];
            // Goes before the first equal row that follows it in the store. If rows 4 and 7 share
            // the key and rank 0 and 2, a row of rank 1 lands between them.
            lo = std::find_if(lo, hi, [&](int x) { return rank[x] > mine; });
        }
        m_view.insert(lo, id);
        return;
    }
    const auto &order = m_store->order();
    if (!order.empty() && order.back() == id) {
        m_view.push_back(id);
        return;
    }
    // Without an index the view is a subsequence of the store order, so j counts the visible rows
    // ahead of id. With order 1, 2, 3, 4 and view 1, 4, row 3 gets j = 1 and the view becomes 1,
    // 3, 4.
    size_t j = 0;
    for (int x : order) {
        if (x == id)
            break;
        if (j < m_view.size() && m_view[j] == x)
            ++j;
    }
    m_view.insert(m_view.begin() + ptrdiff_t(j), id);
}

int ClientDataSet::currentId() const
{
    ensureView();
    return m_curId;
}

void ClientDataSet::setCurrentPos(int pos)
{
    // Position and id are set together, because the id is what finds the row again after a
    // rebuild. The caller sets the bof and eof flags and reports the move.
    m_pos = pos;
    m_curId = (pos >= 0 && pos < int(m_view.size())) ? m_view[size_t(pos)] : -1;
}

void ClientDataSet::afterScroll()
{
    // Details are rebound before the notification, so a listener that reads them finds the rows of
    // the new record.
    rebindDetails();
    notify(Change::Scroll);
}

// --- cursor -------------------------------------------------------------------

void ClientDataSet::first()
{
    checkActive();
    // May post, and so reorder the view or throw; hence it runs before the view is read, and a
    // refused post leaves the cursor in place.
    checkBrowseMode();
    ensureView();
    setCurrentPos(m_view.empty() ? -1 : 0);
    m_bof = true;
    m_eof = m_view.empty();
    afterScroll();
}

void ClientDataSet::last()
{
    checkActive();
    checkBrowseMode();
    ensureView();
    setCurrentPos(int(m_view.size()) - 1);
    m_eof = true;
    m_bof = m_view.empty();
    afterScroll();
}

void ClientDataSet::next()
{
    moveBy(1);
}

void ClientDataSet::prior()
{
    moveBy(-1);
}

int ClientDataSet::moveBy(int distance)
{
    checkActive();
    checkBrowseMode();
    ensureView();
    if (m_view.empty()) {
        m_eof = m_bof = true;
        return 0;
    }
    const int size = int(m_view.size());
    const int target = std::clamp(m_pos + distance, 0, size - 1);
    const int moved = target - m_pos;
    // The flags rise only when a move would pass an end, not on reaching it. With five rows,
    // next() from position 3 goes to 4 with eof false; another next() stays there, returns 0 and
    // sets eof. A loop until eof thus visits the last row too.
    m_eof = distance > 0 && m_pos + distance > size - 1;
    m_bof = distance < 0 && m_pos + distance < 0;
    if (distance == 0)
        return 0;
    if (moved != 0) {
        setCurrentPos(target);
        afterScroll();
    }
    return moved;
}

bool ClientDataSet::isEmpty() const
{
    if (!isActive())
        return true;
    ensureView();
    return m_view.empty();
}

int ClientDataSet::recordCount() const
{
    if (!isActive())
        return 0;
    ensureView();
    return int(m_view.size());
}

int ClientDataSet::recNo() const
{
    if (!isActive())
        return -1;
    ensureView();
    return m_pos >= 0 ? m_pos + 1 : -1;
}

void ClientDataSet::setRecNo(int recNo)
{
    checkActive();
    checkBrowseMode();
    ensureView();
    if (m_view.empty())
        return;
    // Record numbers start at 1; those out of range go to the nearest end, so 0 selects the first
    // row.
    setCurrentPos(std::clamp(recNo - 1, 0, int(m_view.size()) - 1));
    m_eof = m_bof = false;
    afterScroll();
}

ClientDataSet::Bookmark ClientDataSet::bookmark() const
{
    // A bookmark is the row id, not a position, so it still finds its row after the view is sorted
    // anew.
    return isActive() ? currentId() : -1;
}

bool ClientDataSet::bookmarkValid(Bookmark bookmark) const
{
    if (!isActive() || bookmark < 0)
        return false;
    ensureView();
    return std::find(m_view.begin(), m_view.end(), bookmark) != m_view.end();
}

bool ClientDataSet::gotoBookmark(Bookmark bookmark)
{
    checkActive();
    checkBrowseMode();
    ensureView();
    const auto it = std::find(m_view.begin(), m_view.end(), bookmark);
    if (it == m_view.end())
        return false;
    setCurrentPos(int(it - m_view.begin()));
    m_eof = m_bof = false;
    afterScroll();
    return true;
}

// --- editing --------------------------------------------------------------------

void ClientDataSet::fire(DataSetEvent event)
{
    // An exception from a hook passes through to the caller. A Before hook can therefore veto the
    // operation, since it runs ahead of the change itself.
    const Hook &h = m_hooks[size_t(event)];
    if (h)
        h(*this);
}

void ClientDataSet::setHook(DataSetEvent event, Hook hook)
{
    m_hooks[size_t(event)] = std::move(hook);
}

void ClientDataSet::checkBrowseMode()
{
    // Details finish first, at every depth, while the master's own edit is still open.
    for (auto &d : m_details)
        if (d.second->isActive())
            d.second->checkBrowseMode();
    if (m_state == State::Edit || m_state == State::Insert) {
        // An edit without changes is cancelled, so a new row nobody filled in never reaches the
        // store.
        if (m_modified)
            post();
        else
            cancel();
    }
}

void ClientDataSet::append()
{
    beginInsert(true);
}

void ClientDataSet::insert()
{
    beginInsert(false);
}

void ClientDataSet::beginInsert(bool appendMode)
{
    checkEditable();
    checkBrowseMode();
    ensureView();
    fire(DataSetEvent::BeforeInsert);
    // Kept for post(), which returns to this position when the new row is hidden by the filter or
    // range.
    m_savedPos = m_pos;
    // Without a current row there is nothing to insert before, so insert() appends.
    m_insertAppend = appendMode || m_curId < 0;
    m_insertBefore = m_insertAppend ? -1 : m_curId;
    m_buffer.assign(size_t(fieldCount()), QVariant());
    m_bufferNested.clear();
    // The new row has no id yet, so its nested stores wait beside the buffer until post() attaches
    // them.
    for (size_t k = 0; k < m_store->nestedFields().size(); ++k)
        m_bufferNested.push_back(m_store->makeNestedStore(int(k)));
    m_state = State::Insert;
    m_modified = false;
    m_eof = m_insertAppend;
    m_bof = false;
    rebindDetails();
    // A handler that throws leaves the dataset browsing as it was.
    auto undoInsert = qScopeGuard([this] {
        discardEdits();
        ensureView();
        rebindDetails();
    });
    fire(DataSetEvent::OnNewRecord);
    undoInsert.dismiss();
    // Values set by OnNewRecord count as defaults, not as changes; leaving the row untouched after
    // that still cancels it.
    m_modified = false;
    notify(Change::Data);
    fire(DataSetEvent::AfterInsert);
}

void ClientDataSet::edit()
{
    checkEditable();
    if (m_state == State::Edit || m_state == State::Insert)
        return;
    ensureView();
    if (m_view.empty()) {
        insert();
        return;
    }
    m_editId = m_curId;
    // The edit works on a copy, so the stored row stays as it is until post().
    m_buffer = m_store->rowValues(m_curId);
    m_state = State::Edit;
    m_modified = false;
    notify(Change::Data);
}

void ClientDataSet::post()
{
    checkActive();
    if (m_state != State::Edit && m_state != State::Insert)
        throw DataSetError(tr("Dataset not in edit or insert mode"));
    for (auto &d : m_details)
        if (d.second->isActive())
            d.second->checkBrowseMode();
    // Runs before the check of required fields, so a hook can still fill them in.
    fire(DataSetEvent::BeforePost);
    const auto &defs = m_store->fieldDefs();
    // Nothing has been moved out of the buffer yet: an exception here leaves the dataset in its
    // edit state with the input intact. Nested dataset fields are exempt, as their rows live in
    // stores and not in the buffer.
    for (size_t i = 0; i < defs.size(); ++i)
        if (defs[i].required && defs[i].type != FieldType::DataSet && !m_buffer[i].isValid())
            throw DataSetError(tr("Field '%1' must have a value").arg(defs[i].name));
    ensureView();
    if (m_state == State::Insert) {
        // The row to insert before may have been deleted since the insert began; then -1 is passed
        // in its place.
        const int before = (m_insertBefore >= 0 && m_store->isLive(m_insertBefore)) ? m_insertBefore : -1;
        const int id = m_store->addRow(std::move(m_buffer), RowStatus::Inserted, before);
        for (size_t k = 0; k < m_bufferNested.size(); ++k)
            m_store->setNested(id, int(k), std::move(m_bufferNested[k]));
        m_curId = id;
        placeRowInView(id);
    } else {
        // An edit that ends with equal values leaves the store alone, so its version and the row
        // do not change.
        bool same = true;
        for (size_t i = 0; i < m_buffer.size() && same; ++i)
            same = FieldTypes::equal(m_buffer[i], m_store->cell(m_editId, int(i)), defs[i].type);
        if (!same) {
            m_store->updateRow(m_editId, std::move(m_buffer));
            placeRowInView(m_editId);
        }
        m_curId = m_editId;
    }
    m_buffer.clear();
    m_bufferNested.clear();
    m_editId = -1;
    m_state = State::Browse;
    m_modified = false;
    // The view was patched in step with the store; taking over the version spares a full rebuild
    // at the next ensureView().
    m_viewVersion = m_store->version();
    m_viewDirty = false;
    const auto it = std::find(m_view.begin(), m_view.end(), m_curId);
    if (it != m_view.end())
        setCurrentPos(int(it - m_view.begin()));
    else
        setCurrentPos(m_view.empty() ? -1 : std::clamp(m_savedPos, 0, int(m_view.size()) - 1));
    m_eof = m_bof = m_view.empty();
    rebindDetails();
    notify(Change::Data);
    fire(DataSetEvent::AfterPost);
}

void ClientDataSet::cancel()
{
    if (m_state != State::Edit && m_state != State::Insert)
        return;
    for (auto &d : m_details)
        if (d.second->isActive())
            d.second->cancel();
    // Comes while the buffer still exists, so a hook can read the values about to be dropped, and
    // one that throws keeps the edit open.
    fire(DataSetEvent::BeforeCancel);
    discardEdits();
    ensureView();
    m_eof = m_bof = m_view.empty();
    rebindDetails();
    notify(Change::Data);
    fire(DataSetEvent::AfterCancel);
}

void ClientDataSet::deleteRecord()
{
    checkActive();
    // A row being inserted is not stored yet, so deleting it is a cancel and fires the cancel
    // hooks, not the delete hooks.
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    checkEditable();
    ensureView();
    if (m_view.empty())
        throw DataSetError(tr("Cannot perform this operation on an empty dataset"));
    fire(DataSetEvent::BeforeDelete);
    discardEdits();
    // The hook may have changed rows, so the current row is determined again and may be gone.
    ensureView();
    if (m_curId < 0)
        return;
    const int id = m_curId;
    const int pos = m_pos;
    m_store->deleteRow(id);
    const auto it = std::find(m_view.begin(), m_view.end(), id);
    if (it != m_view.end())
        m_view.erase(it);
    m_viewVersion = m_store->version();
    m_viewDirty = false;
    // Judged after the erase. Of three rows, deleting position 2 leaves two, moves the cursor to 1
    // and sets eof; deleting position 1 keeps the cursor there, now on the former third row, with
    // eof false.
    const bool wasLast = pos >= int(m_view.size());
    setCurrentPos(m_view.empty() ? -1 : std::min(pos, int(m_view.size()) - 1));
    m_eof = m_view.empty() || wasLast;
    m_bof = m_view.empty();
    rebindDetails();
    notify(Change::Data);
    fire(DataSetEvent::AfterDelete);
}

QVariant ClientDataSet::value(int field) const
{
    // During an edit the buffer answers, so callers see unposted values. A bad index gives an
    // invalid QVariant here, whereas setValue() throws.
    if (m_state == State::Edit || m_state == State::Insert)
        return field >= 0 && field < int(m_buffer.size()) ? m_buffer[size_t(field)] : QVariant();
    if (m_state == State::Inactive || field < 0 || field >= fieldCount())
        return QVariant();
    const int id = currentId();
    return id >= 0 ? m_store->cell(id, field) : QVariant();
}

void ClientDataSet::setValue(int field, const QVariant &value)
{
    checkActive();
    if (m_state != State::Edit && m_state != State::Insert)
        throw DataSetError(tr("Dataset not in edit or insert mode"));
    if (field < 0 || field >= int(m_buffer.size()))
        throw DataSetError(tr("Field index out of range"));
    const FieldDef &def = m_store->fieldDefs()[size_t(field)];
    if (def.type == FieldType::DataSet)
        throw DataSetError(tr("Field '%1' holds a nested dataset").arg(def.name));
    // Converted into a local first, so a refused value leaves the buffer and the modified flag
    // untouched.
    QVariant converted;
    if (!FieldTypes::convert(value, def.type, &converted))
        throw DataSetError(tr("'%1' is not a valid %2 value for field '%3'")
                               .arg(value.toString(), FieldTypes::name(def.type), def.name));
    m_buffer[size_t(field)] = std::move(converted);
    m_modified = true;
}

QVariant ClientDataSet::oldValue(int field) const
{
    if (m_state == State::Insert || !isActive() || field < 0 || field >= fieldCount())
        return QVariant();
    // Comes from the store and not the buffer, so it is available during an edit; a row being
    // inserted has no old values.
    const int id = m_state == State::Edit ? m_editId : currentId();
    if (id < 0)
        return QVariant();
    return m_store->originalValues(id)[size_t(field)];
}

void ClientDataSet::appendRecord(const QVariantList &values)
{
    append();
    // If a value is refused or the post fails, the half-filled row is cancelled. Should only
    // AfterPost throw, the row is stored already and cancel() finds nothing to do.
    auto undoAppend = qScopeGuard([this] { cancel(); });
    // Values match fields by position, and one at a nested dataset's place is skipped, not shifted
    // to the next field. Surplus values are ignored; fields without one keep what OnNewRecord gave
    // them.
    for (int i = 0; i < values.size() && i < fieldCount(); ++i)
        if (fieldDefs()[size_t(i)].type != FieldType::DataSet)
            setValue(i, values[i]);
    post();
    undoAppend.dismiss();
}
