#pragma once

#include "DataSetError.h"
#include "Delta.h"
#include "Field.h"
#include "FieldDef.h"
#include "ParamList.h"
#include "RowStore.h"

#include <QObject>
#include <QVariant>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class DataProvider;
class FilterExpression;

// The dataset events a module can hook, in the order the multicast lists
// number them.
enum class DataSetEvent {
    BeforeCancel,
    BeforeDelete,
    BeforeInsert,
    BeforePost,
    AfterCancel,
    AfterDelete,
    AfterInsert,
    AfterPost,
    OnNewRecord
};
constexpr int kDataSetEventCount = 9;

// Read access to one stored row, handed to filter predicates.
class RowRef
{
public:
    RowRef(const RowStore &store, int id) : m_store(store), m_id(id) {}
    int id() const { return m_id; }
    const QVariant &value(int field) const { return m_store.cell(m_id, field); }
    QVariant value(const QString &fieldName) const; // NULL for an unknown name
    const FieldDefs &fieldDefs() const { return m_store.fieldDefs(); }

private:
    const RowStore &m_store;
    int m_id;
};

// An in-memory table with a cursor, in the manner of the family's client
// datasets:
//   - typed fields (FieldDef) and rows of NULL-aware values (QVariant);
//   - a cursor: first/next/prior/last, eof/bof, recNo, moveBy, bookmarks;
//   - Browse, Edit and Insert states: append/insert/edit/post/cancel/
//     deleteRecord with one hook per event (setHook). Append and insert
//     run BeforeInsert -> OnNewRecord -> AfterInsert; post runs BeforePost
//     -> AfterPost; delete BeforeDelete -> AfterDelete; cancel BeforeCancel
//     -> AfterCancel. A hook that throws stops the operation and the
//     exception reaches the caller;
//   - locate and lookup, a filter predicate (or filter text), a range and
//     an index order by field names that is kept live: a posted row moves
//     to its place;
//   - nested detail datasets that follow the current row;
//   - a change log (see RowStore) with changeCount, mergeChangeLog,
//     cancelUpdates and delta;
//   - params and command text for its provider; open fetches through the
//     provider, applyUpdates resolves through it;
//   - clones (cloneCursor): the same rows and change log, their own cursor,
//     filter, range and index, and no hooks.
// GUI thread only, like everything that touches a database.
class ClientDataSet : public QObject
{
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };
    enum class LocateOption { CaseInsensitive = 1, PartialKey = 2 };
    Q_DECLARE_FLAGS(LocateOptions, LocateOption)
    enum class Change { Data, Scroll, Layout };

    using Hook = std::function<void(ClientDataSet &)>;
    using FilterPredicate = std::function<bool(const RowRef &)>;
    using Bookmark = int; // a row id; -1 = none

    explicit ClientDataSet(QObject *parent = nullptr);
    ~ClientDataSet() override;

    // --- structure ---------------------------------------------------------
    const FieldDefs &fieldDefs() const;
    // Sets the structure used by createDataSet (closes the dataset).
    void setFieldDefs(FieldDefs defs);
    void addFieldDef(FieldDef def);
    void clearFieldDefs();
    int fieldCount() const { return int(fieldDefs().size()); }
    Field field(int index);
    // Throws DataSetError "Field 'X' not found" for an unknown name.
    Field fieldByName(const QString &name);
    // Invalid Field for an unknown name. Names match without regard to case.
    Field findField(const QString &name);
    QStringList fieldNames() const;

    // --- open and close ----------------------------------------------------
    bool isActive() const { return m_state != State::Inactive; }
    State state() const { return m_state; }
    // Fetches through the provider (its own query, or commandText when set)
    // with params(); DataSetError on failure, and the dataset stays closed.
    void open();
    void close();
    void setActive(bool active) { active ? open() : close(); }
    // An empty, active in-memory dataset with the current field definitions.
    void createDataSet();
    // Deletes every row without logging (the data of an in-memory table).
    void emptyDataSet();
    // Takes a store as the dataset's data (fetch, packet import) and opens
    // on its first row. Throws when the dataset is a nested detail.
    void attachStore(std::shared_ptr<RowStore> store);
    const std::shared_ptr<RowStore> &store() const { return m_store; }

    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }

    // --- cursor ------------------------------------------------------------
    void first();
    void last();
    void next();
    void prior();
    // Moves by `distance` rows; answers the rows actually moved.
    int moveBy(int distance);
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    bool isEmpty() const;
    // Visible rows (after filter and range); the row being inserted is not counted.
    int recordCount() const;
    // 1-based position of the current row; -1 when there is none.
    int recNo() const;
    void setRecNo(int recNo);
    Bookmark bookmark() const;
    bool bookmarkValid(Bookmark bookmark) const;
    // Goes to the row; false when it is not visible.
    bool gotoBookmark(Bookmark bookmark);

    // --- editing -----------------------------------------------------------
    void append();
    void insert(); // before the current row
    void edit();   // on an empty dataset: insert
    void post();
    void cancel();
    void deleteRecord();
    // Edit or Insert state with a changed field since edit/append began.
    bool modified() const { return m_modified; }
    // Posts pending edits (Edit/Insert); nothing in Browse state.
    void checkBrowseMode();
    // Reads and writes of the current record by field index.
    QVariant value(int field) const;
    void setValue(int field, const QVariant &value);
    QVariant oldValue(int field) const;
    // Appends one posted row with the given values (by field order), with the events.
    void appendRecord(const QVariantList &values);

    // Fast path for loads: appends rows with no events, no change log and no
    // notification; the cursor goes to the first row when it ends.
    class BulkLoader
    {
    public:
        explicit BulkLoader(ClientDataSet &dataSet);
        ~BulkLoader();
        BulkLoader(const BulkLoader &) = delete;
        BulkLoader &operator=(const BulkLoader &) = delete;
        void reserve(int rows);
        // Cells of a new row, all NULL; filled by the caller with values of
        // the fields' types. Valid until the next addRow.
        QVariant *addRow();

    private:
        ClientDataSet &m_dataSet;
    };

    // --- hooks ---------------------------------------------------------------
    void setHook(DataSetEvent event, Hook hook);
    void clearHook(DataSetEvent event) { setHook(event, nullptr); }
    const Hook &hook(DataSetEvent event) const { return m_hooks[size_t(event)]; }

    // --- search, filter, range, index --------------------------------------
    // Field names separated by ';'. values: one QVariant per field (a
    // QVariantList when there are several). Moves to the first visible row
    // that matches; false (cursor unchanged) when none does.
    bool locate(const QString &fieldNames, const QVariant &values, LocateOptions options = {});
    // The value of resultField in the first row matching, without moving; NULL if none.
    QVariant lookup(const QString &keyFields, const QVariant &keyValues, const QString &resultField);

    void setFilter(FilterPredicate predicate);
    // Filter text: comparisons of fields with literals (= <> < > <= >=),
    // IS [NOT] NULL, AND, OR, NOT and parentheses; strings in single quotes.
    // DataSetError for text it cannot read.
    void setFilterText(const QString &text);
    QString filterText() const { return m_filterText; }
    bool filtered() const { return m_filtered; }
    void setFiltered(bool filtered);

    // Field names separated by ';'; ascending; empty = natural order.
    void setIndexFieldNames(const QString &names);
    QString indexFieldNames() const { return m_indexFieldNames; }

    // Rows whose leading index fields lie between start and end (inclusive).
    void setRange(const QVariantList &startValues, const QVariantList &endValues);
    void cancelRange();
    bool hasRange() const { return m_hasRange; }

    // --- nested details ----------------------------------------------------
    // The detail dataset of a DataSet field: it shows the detail rows of the
    // current row. Owned by this dataset; nullptr for a field of another type.
    ClientDataSet *nestedDataSet(const QString &fieldName);
    // The master whose field this dataset shows; nullptr for a top-level dataset.
    ClientDataSet *masterDataSet() const { return m_master; }
    QString masterFieldName() const;

    // --- change log ----------------------------------------------------------
    int changeCount() const;
    void mergeChangeLog();
    void cancelUpdates();
    std::vector<DeltaRow> delta() const;
    RowStatus updateStatus() const; // of the current row

    // --- provider, params, command text -------------------------------------
    void setProvider(std::shared_ptr<DataProvider> provider) { m_provider = std::move(provider); }
    const std::shared_ptr<DataProvider> &provider() const { return m_provider; }
    ParamList &params() { return m_params; }
    const ParamList &params() const { return m_params; }
    QString commandText() const { return m_commandText; }
    void setCommandText(const QString &sql) { m_commandText = sql; }
    // Sends the change log to the provider; answers the number of rows that
    // failed. Failing rows go to the reconcile handler.
    int applyUpdates(int maxErrors);
    void setReconcileHandler(ReconcileCallback handler) { m_reconcile = std::move(handler); }
    const ReconcileCallback &reconcileHandler() const { return m_reconcile; }
    // Runs commandText (or the provider's query) as a statement; answers the
    // rows affected. DataSetError on failure.
    int execute();

    // --- clones ----------------------------------------------------------------
    // A second cursor over the same rows and change log. keepSettings: the
    // clone starts with this dataset's filter, range and index.
    std::unique_ptr<ClientDataSet> cloneCursor(bool keepSettings = false) const;
    bool isClone() const { return m_isClone; }

    // --- controls ----------------------------------------------------------------
    // While disabled (counted), changed() is not emitted; the last enable
    // emits one Data change if anything happened.
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return m_disableCount > 0; }

Q_SIGNALS:
    void changed(ClientDataSet::Change change);

private:
    friend class Field;
    friend class BulkLoader;

    void checkActive() const;
    void checkEditable() const;
    void ensureView() const;
    void rebuildView() const;
    bool rowVisible(int id) const;
    bool lessInIndex(int a, int b) const;
    void placeRowInView(int id);
    int currentId() const;
    void setCurrentPos(int pos);
    void afterScroll();
    void fire(DataSetEvent event);
    void notify(Change change);
    void beginInsert(bool appendMode);
    void rebindDetails();
    void resetCursorFlags();
    void enterBrowse();
    std::vector<int> resolveFields(const QString &names) const;
    bool rowMatches(int id, const std::vector<int> &fields, const QVariantList &values,
                    LocateOptions options) const;
    std::shared_ptr<RowStore> detailStoreFor(const QString &fieldName) const;
    void bindDetailStore(std::shared_ptr<RowStore> store);
    void resolveIndexFields(const FieldDefs &defs, std::vector<int> *out) const;
    void bindFilterText(const FieldDefs &defs);
    void discardEdits();

    std::shared_ptr<RowStore> m_store;
    FieldDefs m_pendingDefs; // structure while inactive
    State m_state = State::Inactive;
    bool m_readOnly = false;

    // view: visible row ids in display order
    mutable std::vector<int> m_view;
    mutable quint64 m_viewVersion = ~quint64(0);
    mutable bool m_viewDirty = true;
    mutable int m_pos = -1;   // index into m_view
    mutable int m_curId = -1; // row id of the current row
    bool m_eof = true;
    bool m_bof = true;

    // edit buffer
    std::vector<QVariant> m_buffer;
    std::vector<std::shared_ptr<RowStore>> m_bufferNested;
    int m_editId = -1;
    int m_insertBefore = -1;
    bool m_insertAppend = false;
    bool m_modified = false;
    int m_savedPos = -1;

    std::array<Hook, kDataSetEventCount> m_hooks;

    FilterPredicate m_filter;
    QString m_filterText;
    std::shared_ptr<FilterExpression> m_filterExpr;
    bool m_filtered = false;
    QString m_indexFieldNames;
    std::vector<int> m_indexFields;
    bool m_hasRange = false;
    QVariantList m_rangeStart;
    QVariantList m_rangeEnd;

    ClientDataSet *m_master = nullptr;
    QString m_masterFieldName;
    std::map<QString, std::unique_ptr<ClientDataSet>> m_details; // lower-case field name

    std::shared_ptr<DataProvider> m_provider;
    ParamList m_params;
    QString m_commandText;
    ReconcileCallback m_reconcile;

    bool m_isClone = false;
    int m_disableCount = 0;
    bool m_pendingNotify = false;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(ClientDataSet::LocateOptions)
