#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>

#include <optional>
#include <vector>

// One entry of a pick list: the text the user sees and the record with the
// codes behind it (one of the records of OptionsPickLists.h, or nothing for
// lists whose text is their code).
struct PickItem
{
    QString text;
    QVariant record;
};

// The items of one pick list of the option windows, with their ticks.
//
// A list of kind AllFirst has an "All" item in row 0 and keeps the rule
// that the user can never leave it with both "All" and another item ticked,
// nor with nothing ticked: a tick the user changes through setData (a
// click in the view) is followed by that rule, and userTicked() tells the
// window. Ticks set by the program (setTicked and the like) follow no rule
// and emit only dataChanged, so fills and restores never look like clicks.
//
// A list of kind Plain has no "All" item; one that is not checkable (a
// combo box's entries) has no ticks at all.
class PickListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum class Kind { AllFirst, Plain, NotCheckable };
    enum Role {
        // The item data role that holds an item's record.
        RecordRole = Qt::UserRole
    };

    explicit PickListModel(Kind kind = Kind::AllFirst, QObject *parent = nullptr);

    Kind kind() const { return m_kind; }
    bool hasAllItem() const { return m_kind == Kind::AllFirst; }

    // --- Qt model ----------------------------------------------------------------
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // Qt::CheckStateRole is the user's click: the tick changes, the "All"
    // rule follows and userTicked(row) is emitted.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // --- items ---------------------------------------------------------------------
    // Replaces the items; none ticked.
    void setItems(std::vector<PickItem> items);
    // Empties the list and resets its tag.
    void clear();
    int count() const { return int(m_rows.size()); }
    QString text(int row) const;
    QVariant record(int row) const;
    // The record of a row as its own kind; nothing for a row without one or
    // with a record of another kind.
    template <class Rec> std::optional<Rec> recordAs(int row) const
    {
        const QVariant v = record(row);
        if (v.metaType() != QMetaType::fromType<Rec>())
            return std::nullopt;
        return v.value<Rec>();
    }
    // The first row whose text is text, or -1.
    int rowOf(const QString &text) const;

    // --- ticks (the program's own: no rule, no userTicked) ---------------------------
    bool isTicked(int row) const;
    void setTicked(int row, bool ticked);
    int tickedCount() const;
    QList<int> tickedRows() const;
    void untickAll();
    // Unticks every item, then ticks row (when it exists).
    void tickOnly(int row);
    // Ticks row 0 when nothing is ticked.
    void ensureSomethingTicked();

    // The "All" rule after the tick of changedRow changed: a changed item
    // other than "All" that is now ticked unticks "All"; "All" now ticked
    // unticks every other item; and whenever nothing after "All" is ticked,
    // "All" is ticked. Does nothing in a list without an "All" item.
    void applyAllRule(int changedRow);

    // A number the list carries between fills (the county list keeps the
    // state its counties belong to); 0 after clear().
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

Q_SIGNALS:
    // The user changed the tick of row; the "All" rule has been applied.
    void userTicked(int row);

private:
    struct Row
    {
        PickItem item;
        bool ticked = false;
    };

    bool validRow(int row) const { return row >= 0 && row < count(); }
    bool anyTickedAfterAll() const;
    void emitTicksChanged(int first, int last);

    Kind m_kind;
    std::vector<Row> m_rows;
    int m_tag = 0;
};
