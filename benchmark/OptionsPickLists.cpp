/*
 * Reads and sets ticks on QListWidget items, builds checkable items and keeps a number on the list
 * itself. The tick and tag helpers accept a null list: reads give false or 0, and writes do
 * nothing.
 */
#include "OptionsPickLists.h"

namespace OptionsPickLists {

namespace {
// The name of the county list's tag property.
constexpr char TagProperty[] = "countyListTag";
} // namespace

bool isTicked(const QListWidget *list, int row)
{
    // item() gives null for a row out of range, which then counts as unticked.
    const QListWidgetItem *item = list ? list->item(row) : nullptr;
    return item && item->checkState() == Qt::Checked;
}

void setTicked(QListWidget *list, int row, bool ticked)
{
    if (QListWidgetItem *item = list ? list->item(row) : nullptr)
        item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

int tickedCount(const QListWidget *list)
{
    int n = 0;
    for (int row = 0; list && row < list->count(); ++row) {
        if (list->item(row)->checkState() == Qt::Checked)
            ++n;
    }
    return n;
}

QListWidgetItem *addCheckItem(QListWidget *list, const QString &text, const QVariant &record)
{
    auto *item = new QListWidgetItem(text, list); // owned by the list
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
    if (record.isValid())
        item->setData(RecordRole, record);
    return item;
}

int countyListTag(const QListWidget *list)
{
    // A list that was never tagged has no such property, and the invalid variant converts to 0.
    return list ? list->property(TagProperty).toInt() : 0;
}

void setCountyListTag(QListWidget *list, int stateCode)
{
    if (list)
        list->setProperty(TagProperty, stateCode);
}

} // namespace OptionsPickLists
