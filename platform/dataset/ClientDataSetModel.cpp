/*
 * Shows a ClientDataSet to Qt views through a private clone, m_cursor, and a list of visible
 * fields, m_columns. rebuildCursor builds the two together and runs only between beginResetModel
 * and endResetModel, so views never see one without the other. Signals from the dataset lead to
 * reread, and the row, column, data and header methods then answer from the clone alone.
 */
#include "ClientDataSetModel.h"

#include "ClientDataSet.h"

#include <algorithm>

ClientDataSetModel::ClientDataSetModel(ClientDataSet *dataSet, QObject *parent) : QAbstractTableModel(parent)
{
    setDataSet(dataSet);
}

ClientDataSetModel::~ClientDataSetModel() = default;

void ClientDataSetModel::setDataSet(ClientDataSet *dataSet)
{
    if (m_dataSet == dataSet)
        return;
    if (m_dataSet)
        disconnect(m_dataSet, nullptr, this, nullptr);
    beginResetModel();
    m_dataSet = dataSet;
    rebuildCursor();
    endResetModel();
    if (!dataSet)
        return;
    connect(dataSet, &ClientDataSet::changed, this, [this](ClientDataSet::Change change) {
        // Switching a filter or a range on or off only moves the dataset to
        // its first row, so a move is checked for a changed view.
        if (change != ClientDataSet::Change::Scroll || showsOtherRows())
            reread();
    });
    // QPointer clears itself; the reset tells the views.
    connect(dataSet, &QObject::destroyed, this, &ClientDataSetModel::reread);
}

void ClientDataSetModel::reread()
{
    beginResetModel();
    rebuildCursor();
    endResetModel();
}

void ClientDataSetModel::rebuildCursor()
{
    m_cursor.reset();
    m_columns.clear();
    // Passing true copies filter, range and index order, so the clone starts with the rows the
    // dataset shows.
    if (m_dataSet && m_dataSet->isActive())
        m_cursor = m_dataSet->cloneCursor(true);
    if (!m_cursor)
        return;
    const FieldDefs &defs = m_cursor->fieldDefs();
    // With fields A, hidden B and C, m_columns becomes {0, 2}: column 1 is field 2.
    for (size_t i = 0; i < defs.size(); ++i)
        if (!defs[i].hidden)
            m_columns.push_back(int(i));
}

bool ClientDataSetModel::showsOtherRows() const
{
    // Without a cursor the views are empty, so only a dataset that is active by now has other rows
    // to show.
    if (!m_dataSet || !m_cursor)
        return bool(m_dataSet) && m_dataSet->isActive();
    return m_dataSet->filtered() != m_cursor->filtered() ||
           m_dataSet->filterText() != m_cursor->filterText() ||
           m_dataSet->hasRange() != m_cursor->hasRange() ||
           m_dataSet->indexFieldNames() != m_cursor->indexFieldNames() ||
           m_dataSet->recordCount() != m_cursor->recordCount();
}

int ClientDataSetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_cursor ? 0 : m_cursor->recordCount();
}

int ClientDataSetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_cursor ? 0 : int(m_columns.size());
}

QVariant ClientDataSetModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    // Without a cursor both counts are 0 and the check fails, so the code below can use m_cursor
    // and m_columns unguarded.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const int field = m_columns[size_t(index.column())];
    if (m_cursor->fieldDefs()[size_t(field)].type == FieldType::DataSet)
        return {};
    // Views ask row after row, so the cursor mostly moves by one.
    if (m_cursor->recNo() != index.row() + 1)
        m_cursor->setRecNo(index.row() + 1);
    return m_cursor->value(field);
}

QVariant ClientDataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || section < 0)
        return {};
    if (orientation == Qt::Vertical)
        return section < rowCount() ? QVariant(section + 1) : QVariant();
    // columnCount is 0 without a cursor, which also keeps the access below from a null m_cursor.
    if (section >= columnCount())
        return {};
    return m_cursor->fieldDefs()[size_t(m_columns[size_t(section)])].name;
}

Qt::ItemFlags ClientDataSetModel::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren
                           : Qt::NoItemFlags;
}

int ClientDataSetModel::columnOf(const QString &fieldName) const
{
    if (!m_cursor)
        return -1;
    const int field = FieldTypes::indexOf(m_cursor->fieldDefs(), fieldName);
    // An unknown field comes back as a negative index and a hidden one is not in m_columns, so
    // both end as -1.
    const auto at = std::find(m_columns.begin(), m_columns.end(), field);
    return at == m_columns.end() ? -1 : int(at - m_columns.begin());
}
