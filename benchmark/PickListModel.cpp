/*
 * Holds rows of text, record and tick as one flat Qt list model. Ticks change in two ways: a view
 * goes through setData, which ends in userTicked, while the program uses setTicked and the methods
 * built on it, which stop at dataChanged. The "All" rule itself works through setTicked, so one
 * click gives one userTicked however many ticks it moves.
 */
#include "PickListModel.h"

PickListModel::PickListModel(Kind kind, QObject *parent) : QAbstractListModel(parent), m_kind(kind)
{}

int PickListModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat: a valid parent is an item, and items have no children.
    return parent.isValid() ? 0 : count();
}

QVariant PickListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !validRow(index.row()))
        return {};
    const Row &row = m_rows[size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: return row.item.text;
    case Qt::CheckStateRole:
        // A combo box draws a check mark for any item with a check state.
        if (m_kind == Kind::NotCheckable)
            return {};
        return row.ticked ? Qt::Checked : Qt::Unchecked;
    case RecordRole: return row.item.record;
    default: return {};
    }
}

bool PickListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::CheckStateRole || m_kind == Kind::NotCheckable || !index.isValid() ||
        !validRow(index.row()))
        return false;
    const int row = index.row();
    // A partial check state counts as unticked.
    const bool ticked = value.toInt() == Qt::Checked;
    if (m_rows[size_t(row)].ticked != ticked) {
        m_rows[size_t(row)].ticked = ticked;
        emitTicksChanged(row, row);
    }
    // Runs even when the tick stayed the same, and before the signal, so a userTicked handler sees
    // the settled ticks.
    applyAllRule(row);
    Q_EMIT userTicked(row);
    return true;
}

Qt::ItemFlags PickListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (m_kind != Kind::NotCheckable)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

void PickListModel::setItems(std::vector<PickItem> items)
{
    // The reset makes attached views drop their old indexes and read the rows again. The tag is
    // left alone; clear is what zeroes it.
    beginResetModel();
    m_rows.clear();
    m_rows.reserve(items.size());
    for (PickItem &item : items)
        m_rows.push_back(Row{std::move(item), false});
    endResetModel();
}

void PickListModel::clear()
{
    setItems({});
    m_tag = 0;
}

QString PickListModel::text(int row) const
{
    return validRow(row) ? m_rows[size_t(row)].item.text : QString();
}

QVariant PickListModel::record(int row) const
{
    return validRow(row) ? m_rows[size_t(row)].item.record : QVariant();
}

int PickListModel::rowOf(const QString &text) const
{
    for (int row = 0; row < count(); ++row) {
        if (m_rows[size_t(row)].item.text == text)
            return row;
    }
    return -1;
}

bool PickListModel::isTicked(int row) const
{
    return validRow(row) && m_rows[size_t(row)].ticked;
}

void PickListModel::setTicked(int row, bool ticked)
{
    // Without a change there is no dataChanged, so untickAll signals just the rows that were
    // ticked.
    if (!validRow(row) || m_rows[size_t(row)].ticked == ticked)
        return;
    m_rows[size_t(row)].ticked = ticked;
    emitTicksChanged(row, row);
}

int PickListModel::tickedCount() const
{
    int n = 0;
    for (const Row &row : m_rows)
        n += row.ticked ? 1 : 0;
    return n;
}

QList<int> PickListModel::tickedRows() const
{
    QList<int> rows;
    for (int row = 0; row < count(); ++row) {
        if (m_rows[size_t(row)].ticked)
            rows << row;
    }
    return rows;
}

void PickListModel::untickAll()
{
    for (int row = 0; row < count(); ++row)
        setTicked(row, false);
}

void PickListModel::tickOnly(int row)
{
    untickAll();
    setTicked(row, true);
}

void PickListModel::ensureSomethingTicked()
{
    if (count() > 0 && tickedCount() == 0)
        setTicked(0, true);
}

bool PickListModel::anyTickedAfterAll() const
{
    for (int row = 1; row < count(); ++row) {
        if (m_rows[size_t(row)].ticked)
            return true;
    }
    return false;
}

void PickListModel::applyAllRule(int changedRow)
{
    if (!hasAllItem() || !validRow(changedRow))
        return;
    // Take the rows "All", A and B with "All" ticked. Ticking A unticks row 0; unticking A again
    // ticks row 0, as nothing else is left; ticking "All" unticks A and B; unticking "All" on its
    // own ticks it straight back.
    if (changedRow != 0) {
        if (isTicked(changedRow))
            setTicked(0, false);
        if (!anyTickedAfterAll())
            setTicked(0, true);
    } else if (isTicked(0)) {
        for (int row = 1; row < count(); ++row)
            setTicked(row, false);
    } else if (!anyTickedAfterAll()) {
        setTicked(0, true);
    }
}

void PickListModel::emitTicksChanged(int first, int last)
{
    // Naming the role tells views that the ticks changed and the texts did not.
    Q_EMIT dataChanged(index(first), index(last), {Qt::CheckStateRole});
}
