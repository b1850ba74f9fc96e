// Bulk loads, the change log, applying through the provider and control
// notification of ClientDataSet.
#include "ClientDataSet.h"

#include "DataProvider.h"

// Loads rows in bulk and moves logged changes between store and provider. A BulkLoader opens a
// closed dataset on an empty store, addRow writes straight into that store, and the destructor
// drops the stale view and cursor, so the loader must end before the cursor is used. Methods that
// alter the log settle a pending edit first, then refresh the view and report through notify.
ClientDataSet::BulkLoader::BulkLoader(ClientDataSet &dataSet) : m_dataSet(dataSet)
{
    if (dataSet.m_master)
        throw DataSetError(tr("A nested dataset opens with its master"));
    dataSet.discardEdits();
    if (!dataSet.isActive()) {
        if (dataSet.fieldDefs().empty())
            throw DataSetError(tr("No fields defined; cannot create dataset"));
        dataSet.m_store = std::make_shared<RowStore>(dataSet.fieldDefs());
        // Index fields are kept as positions, so the names are resolved again against the new
        // store's definitions.
        dataSet.resolveIndexFields(dataSet.m_store->fieldDefs(), &dataSet.m_indexFields);
        dataSet.m_state = State::Browse;
    }
}

ClientDataSet::BulkLoader::~BulkLoader()
{
    m_dataSet.m_store->touch();
    m_dataSet.m_viewDirty = true;
    m_dataSet.m_curId = -1;
    m_dataSet.m_pos = -1;
    m_dataSet.notify(Change::Layout);
    m_dataSet.first();
}

void ClientDataSet::BulkLoader::reserve(int rows)
{
    m_dataSet.m_store->reserve(rows);
}

QVariant *ClientDataSet::BulkLoader::addRow()
{
    return m_dataSet.m_store->appendBlankRow();
}

// --- change log -----------------------------------------------------------------

int ClientDataSet::changeCount() const
{
    return m_store ? m_store->changeCount() : 0;
}

void ClientDataSet::mergeChangeLog()
{
    checkActive();
    // A pending edit is posted first so the merge includes it; a hook that throws here leaves the
    // log unmerged.
    checkBrowseMode();
    m_store->mergeChangeLog();
    ensureView();
    notify(Change::Data);
}

void ClientDataSet::cancelUpdates()
{
    checkActive();
    // Dropped, not posted: the log it would join is about to be undone.
    discardEdits();
    m_store->cancelUpdates();
    ensureView();
    // Both flags are set only when no visible row remains.
    m_eof = m_bof = m_view.empty();
    rebindDetails();
    notify(Change::Data);
}

std::vector<DeltaRow> ClientDataSet::delta() const
{
    return m_store ? m_store->delta() : std::vector<DeltaRow>();
}

RowStatus ClientDataSet::updateStatus() const
{
    if (m_state == State::Insert)
        return RowStatus::Inserted;
    const int id = isActive() ? currentId() : -1;
    return id >= 0 ? m_store->status(id) : RowStatus::Unmodified;
}

int ClientDataSet::applyUpdates(int maxErrors)
{
    checkActive();
    checkBrowseMode();
    if (!m_provider)
        throw DataSetError(tr("Missing data provider or data packet"));
    const int result = m_provider->applyUpdates(*this, maxErrors, m_reconcile);
    // Negative means the whole call failed; a result of 2 is returned normally as two failed rows.
    if (result < 0)
        throw DataSetError(m_provider->lastError());
    ensureView();
    rebindDetails();
    notify(Change::Data);
    return result;
}

int ClientDataSet::execute()
{
    if (!m_provider)
        throw DataSetError(tr("Missing data provider or data packet"));
    const int rows =
        m_provider->execute(m_commandText.isEmpty() ? m_provider->commandText() : m_commandText, m_params);
    if (rows < 0)
        throw DataSetError(m_provider->lastError());
    return rows;
}

// --- controls -------------------------------------------------------------------

void ClientDataSet::notify(Change change)
{
    if (m_disableCount > 0) {
        m_pendingNotify = true;
        return;
    }
    Q_EMIT changed(change);
}

void ClientDataSet::disableControls()
{
    ++m_disableCount;
}

void ClientDataSet::enableControls()
{
    if (m_disableCount == 0)
        return;
    // After two disables and three notifications, the first enable stays silent and the second
    // emits one Data change, whatever kinds were held back.
    if (--m_disableCount == 0 && m_pendingNotify) {
        m_pendingNotify = false;
        Q_EMIT changed(Change::Data);
    }
}
