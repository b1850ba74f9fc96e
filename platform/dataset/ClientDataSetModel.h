#pragma once

#include <QAbstractTableModel>
#include <QPointer>

#include <memory>
#include <vector>

class ClientDataSet;

// A read-only table model over a client dataset, for the lists and grids
// that show one: a row per row the dataset shows (its filter, range and
// index order included), a column per field, headed by the field's name.
//
// The model reads through a cursor of its own (a clone), so views never
// move the dataset's cursor, and the dataset's scrolling never disturbs the
// views. Any change of the dataset's rows or structure (post, delete,
// open, close, a filter, range or index switched) resets the model; mere
// scrolling does not.
// A NULL value reads as an invalid QVariant; a nested-dataset field shows
// nothing; a hidden field (a nested detail's link field) has no column. Destroying the dataset empties the
// model. GUI thread only, like the dataset.
class ClientDataSetModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit ClientDataSetModel(ClientDataSet *dataSet = nullptr, QObject *parent = nullptr);
    ~ClientDataSetModel() override;

    ClientDataSet *dataSet() const { return m_dataSet; }
    void setDataSet(ClientDataSet *dataSet);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // Horizontal: the field names; vertical: the row numbers from 1.
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // The column of a field (case-insensitive, as the dataset finds fields),
    // or -1; for views that show one column, such as a combo box.
    int columnOf(const QString &fieldName) const;

private:
    void reread();
    void rebuildCursor();
    bool showsOtherRows() const;

    QPointer<ClientDataSet> m_dataSet;
    std::unique_ptr<ClientDataSet> m_cursor; // a clone of m_dataSet; nullptr while inactive
    std::vector<int> m_columns;              // the fields shown, by column; hidden fields are left out
};
