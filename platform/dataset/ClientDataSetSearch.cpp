// Locate, filters, index order, ranges, nested details and clones of
// ClientDataSet.
#include "ClientDataSet.h"

#include "FilterExpression.h"

#include <QCoreApplication>
#include <QScopeGuard>

#include <algorithm>

namespace {

// Splits a semicolon list and drops blank parts: "City; ;Name" gives "City" and "Name".
QStringList splitNames(const QString &names)
{
    QStringList out;
    for (const QString &n : names.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString t = n.trimmed();
        if (!t.isEmpty())
            out << t;
    }
    return out;
}
} // namespace

// Keeps the order of the names, since callers pair the result with values by position. One unknown
// name throws; an empty list gives an empty result, which locate and lookup treat as no match.
std::vector<int> ClientDataSet::resolveFields(const QString &names) const
{
    std::vector<int> out;
    for (const QString &n : splitNames(names)) {
        const int i = FieldTypes::indexOf(fieldDefs(), n);
        if (i < 0)
            throw DataSetError(tr("Field '%1' not found").arg(n));
        out.push_back(i);
    }
    return out;
}

// Takes the definitions as an argument so that cloneCursor can resolve against the shared store's
// fields.
void ClientDataSet::resolveIndexFields(const FieldDefs &defs, std::vector<int> *out) const
{
    out->clear();
    for (const QString &n : splitNames(m_indexFieldNames)) {
        const int i = FieldTypes::indexOf(defs, n);
        if (i < 0)
            throw DataSetError(tr("Field '%1' not found").arg(n));
        out->push_back(i);
    }
}

// --- locate -------------------------------------------------------------------

static QVariantList valueList(const QVariant &values, size_t count)
{
    // A single field accepts either a bare value or a list holding it. Several fields need a list,
    // and callers compare its size with the field count.
    if (count > 1 || values.typeId() == QMetaType::QVariantList)
        return values.toList();
    return QVariantList{values};
}

// True when each field of the row equals the value at the same position. The values must already
// be converted to the field types, as locate and lookup do, and there must be one per field.
bool ClientDataSet::rowMatches(int id, const std::vector<int> &fields, const QVariantList &values,
                               LocateOptions options) const
{
    const auto &defs = m_store->fieldDefs();
    const bool ci = options.testFlag(LocateOption::CaseInsensitive);
    for (size_t i = 0; i < fields.size(); ++i) {
        const int f = fields[i];
        const FieldType type = defs[size_t(f)].type;
        const QVariant &cell = m_store->cell(id, f);
        const QVariant &want = values[int(i)];
        const bool textual = type == FieldType::String || type == FieldType::Memo || type == FieldType::Guid;
        // PartialKey counts only for text fields: "Ber" finds "Berlin", while a number must still
        // match whole. A NULL wanted value skips the prefix test and is left to FieldTypes::equal.
        if (textual && options.testFlag(LocateOption::PartialKey) && want.isValid()) {
            // A NULL cell reads as empty text, which would start with an empty wanted value, so it
            // is ruled out first.
            if (!cell.isValid() ||
                !cell.toString().startsWith(want.toString(), ci ? Qt::CaseInsensitive : Qt::CaseSensitive))
                return false;
            continue;
        }
        if (!FieldTypes::equal(cell, want, type, ci))
            return false;
    }
    return true;
}

// Moves the cursor to the first matching row in view order and leaves it where it was when nothing
// matches. The search is a linear scan of m_view, so rows outside the view are not found.
bool ClientDataSet::locate(const QString &fieldNames, const QVariant &values, LocateOptions options)
{
    checkActive();
    checkBrowseMode();
    const std::vector<int> fields = resolveFields(fieldNames);
    QVariantList wanted = valueList(values, fields.size());
    if (fields.empty() || wanted.size() != int(fields.size()))
        return false;
    // Compare in the fields' own types; a value that cannot be one matches nothing.
    for (size_t i = 0; i < fields.size(); ++i) {
        const FieldType type = fieldDefs()[size_t(fields[i])].type;
        QVariant converted;
        if (!FieldTypes::convert(wanted[int(i)], type, &converted))
            return false;
        wanted[int(i)] = converted;
    }
    // m_view has to be current here, because the position found in it becomes the cursor position.
    ensureView();
    for (size_t pos = 0; pos < m_view.size(); ++pos) {
        if (rowMatches(m_view[pos], fields, wanted, options)) {
            setCurrentPos(int(pos));
            // The cursor now stands on a found row, so neither end flag may stay set from an
            // earlier move.
            m_eof = m_bof = false;
            afterScroll();
            return true;
        }
    }
    return false;
}

// Searches like locate but only reads: the cursor stays put and browse mode is not required. An
// invalid QVariant can mean no match, a value that does not convert, or a matching row whose
// result cell is NULL.
QVariant ClientDataSet::lookup(const QString &keyFields, const QVariant &keyValues,
                               const QString &resultField)
{
    checkActive();
    const std::vector<int> fields = resolveFields(keyFields);
    const int result = FieldTypes::indexOf(fieldDefs(), resultField);
    if (result < 0)
        throw DataSetError(tr("Field '%1' not found").arg(resultField));
    QVariantList wanted = valueList(keyValues, fields.size());
    if (fields.empty() || wanted.size() != int(fields.size()))
        return QVariant();
    for (size_t i = 0; i < fields.size(); ++i) {
        QVariant converted;
        if (!FieldTypes::convert(wanted[int(i)], fieldDefs()[size_t(fields[i])].type, &converted))
            return QVariant();
        wanted[int(i)] = converted;
    }
    ensureView();
    // The empty options make the comparison whole-value and case-sensitive.
    for (int id : m_view)
        if (rowMatches(id, fields, wanted, {}))
            return m_store->cell(id, result);
    return QVariant();
}

// --- filter, index, range -----------------------------------------------------------

void ClientDataSet::setFilter(FilterPredicate predicate)
{
    checkBrowseMode();
    m_filter = std::move(predicate);
    // The predicate replaces a text filter, so expression and text go too; otherwise filterText()
    // would describe a filter that no longer applies.
    m_filterExpr.reset();
    m_filterText.clear();
    m_viewDirty = true;
    if (isActive())
        first();
}

void ClientDataSet::setFilterText(const QString &text)
{
    QString error;
    std::shared_ptr<FilterExpression> expr(FilterExpression::parse(text, &error));
    // Parse and bind errors are thrown before a member is touched, so a bad text leaves the
    // previous filter in place.
    if (!expr)
        throw DataSetError(error);
    // An inactive dataset without field definitions has nothing to bind the names to, so binding
    // is skipped.
    if ((isActive() || !fieldDefs().empty()) && !expr->bind(fieldDefs(), &error))
        throw DataSetError(error);
    checkBrowseMode();
    m_filterExpr = expr;
    m_filterText = text;
    // Blank text means no predicate. Otherwise the lambda shares ownership of the expression, so a
    // clone that copies m_filter can go on using it after this dataset gets another filter.
    if (text.trimmed().isEmpty())
        m_filter = nullptr;
    else
        m_filter = [expr](const RowRef &row) { return expr->evaluate(row); };
    m_viewDirty = true;
    if (isActive())
        first();
}

void ClientDataSet::setFiltered(bool filtered)
{
    // Setting the same value again returns before the browse mode check and does not move the
    // cursor.
    if (filtered == m_filtered)
        return;
    checkBrowseMode();
    m_filtered = filtered;
    m_viewDirty = true;
    if (isActive())
        first();
}

void ClientDataSet::setIndexFieldNames(const QString &names)
{
    const QString previous = m_indexFieldNames;
    m_indexFieldNames = names;
    // While inactive the names are only stored, unchecked.
    if (isActive()) {
        auto restoreNames = qScopeGuard([this, &previous] { m_indexFieldNames = previous; });
        resolveIndexFields(fieldDefs(), &m_indexFields);
        restoreNames.dismiss();
        checkBrowseMode();
        m_viewDirty = true;
        ensureView();
        // Unlike the filter setters this does not go to the first row. ClientDataSetModel ignores
        // a Scroll that changes nothing, but rereads on Layout.
        notify(Change::Layout);
    }
}

void ClientDataSet::setRange(const QVariantList &startValues, const QVariantList &endValues)
{
    checkActive();
    checkBrowseMode();
    if (m_indexFields.empty())
        throw DataSetError(tr("A range needs index field names"));
    // Pairs values with index fields by position and converts each to its field's type. A shorter
    // list is kept short, and surplus values are dropped: three values with two index fields give
    // two.
    auto typed = [this](const QVariantList &in) {
        QVariantList out;
        for (int i = 0; i < in.size() && i < int(m_indexFields.size()); ++i) {
            QVariant v;
            if (!FieldTypes::convert(in[i], fieldDefs()[size_t(m_indexFields[size_t(i)])].type, &v))
                throw DataSetError(tr("'%1' is not a valid range value").arg(in[i].toString()));
            out << v;
        }
        return out;
    };
    m_rangeStart = typed(startValues);
    m_rangeEnd = typed(endValues);
    m_hasRange = true;
    m_viewDirty = true;
    // Goes to the first row without asking isActive(), since checkActive() has already run.
    first();
}

void ClientDataSet::cancelRange()
{
    // Without a range there is nothing to undo, so the call does no browse mode check and moves
    // nothing.
    if (!m_hasRange)
        return;
    checkBrowseMode();
    m_hasRange = false;
    m_rangeStart.clear();
    m_rangeEnd.clear();
    m_viewDirty = true;
    if (isActive())
        first();
}

// --- nested details ------------------------------------------------------------------

ClientDataSet *ClientDataSet::nestedDataSet(const QString &fieldName)
{
    // Returns the same detail object for each call with the same field. The master owns it through
    // m_details, so callers must not delete it; nullptr means the field is unknown or not a nested
    // dataset.
    const int f = FieldTypes::indexOf(fieldDefs(), fieldName);
    if (f < 0 || fieldDefs()[size_t(f)].type != FieldType::DataSet)
        return nullptr;
    // The key is the defined name in lower case, so different spellings of a field share one
    // detail.
    const QString key = fieldDefs()[size_t(f)].name.toLower();
    auto it = m_details.find(key);
    if (it != m_details.end())
        return it->second.get();
    auto detail = std::make_unique<ClientDataSet>();
    detail->m_master = this;
    detail->m_masterFieldName = fieldDefs()[size_t(f)].name;
    // The detail knows its fields from here even while the master is closed and there is no store
    // to bind.
    detail->m_pendingDefs = fieldDefs()[size_t(f)].children;
    detail->m_readOnly = m_readOnly;
    ClientDataSet *raw = detail.get();
    m_details.emplace(key, std::move(detail));
    if (isActive())
        raw->bindDetailStore(detailStoreFor(raw->m_masterFieldName));
    return raw;
}

QString ClientDataSet::masterFieldName() const
{
    return m_masterFieldName;
}

// Picks the rows a detail shows: the insert buffer's store, else the current master row's, else a
// fresh empty one. nullptr means the master has no store or the field is not a nested one.
std::shared_ptr<RowStore> ClientDataSet::detailStoreFor(const QString &fieldName) const
{
    if (!m_store)
        return nullptr;
    const int f = FieldTypes::indexOf(m_store->fieldDefs(), fieldName);
    const int ordinal = f >= 0 ? m_store->nestedOrdinal(f) : -1;
    if (ordinal < 0)
        return nullptr;
    // During an insert the details being entered sit in the buffer, so it is asked before the
    // current row.
    if (m_state == State::Insert && size_t(ordinal) < m_bufferNested.size())
        return m_bufferNested[size_t(ordinal)];
    const int id = currentId();
    if (id >= 0 && m_store->nested(id, ordinal))
        return m_store->nested(id, ordinal);
    // No master row: the detail shows no rows.
    return m_store->makeNestedStore(ordinal);
}

void ClientDataSet::rebindDetails()
{
    // Each detail is looked up again by its field name, since its store depends on the current
    // master row and state. A closed master unbinds them with nullptr.
    for (auto &d : m_details)
        d.second->bindDetailStore(isActive() ? detailStoreFor(d.second->m_masterFieldName) : nullptr);
}

// --- clones ---------------------------------------------------------------------------

std::unique_ptr<ClientDataSet> ClientDataSet::cloneCursor(bool keepSettings) const
{
    // The clone shares the row store but has its own position, view and settings. Later changes to
    // this dataset's filter, range or index do not reach it.
    auto clone = std::make_unique<ClientDataSet>();
    clone->m_isClone = true;
    clone->m_pendingDefs = fieldDefs();
    clone->m_provider = m_provider;
    clone->m_params = m_params;
    clone->m_commandText = m_commandText;
    clone->m_readOnly = m_readOnly;
    // Without keepSettings the clone starts with no filter, range or index order copied from here.
    if (keepSettings) {
        clone->m_filter = m_filter;
        clone->m_filterExpr = m_filterExpr;
        clone->m_filterText = m_filterText;
        clone->m_filtered = m_filtered;
        clone->m_indexFieldNames = m_indexFieldNames;
        clone->m_hasRange = m_hasRange;
        clone->m_rangeStart = m_rangeStart;
        clone->m_rangeEnd = m_rangeEnd;
    }
    if (isActive()) {
        clone->m_store = m_store;
        // The index fields must be resolved and the view marked dirty before first(), which
        // positions the clone. The state is Browse even if this dataset is editing, and its edit
        // buffer is not copied.
        clone->resolveIndexFields(m_store->fieldDefs(), &clone->m_indexFields);
        clone->m_state = State::Browse;
        clone->m_viewDirty = true;
        clone->first();
    }
    return clone;
}
