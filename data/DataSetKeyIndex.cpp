/*
 * Turns a key value into a tagged text and looks it up in a hash that gives the matching row's id.
 * A lookup compares the store and version remembered from the last build with the dataset's
 * present ones, rebuilds the hash when either differs, converts the key to suit the column and
 * moves the cursor by bookmark. An inactive, filtered or range-limited dataset goes to its own
 * locate instead.
 */
#include "DataSetKeyIndex.h"

#include "ClientDataSet.h"
#include "RowStore.h"

DataSetKeyIndex::DataSetKeyIndex(QString keyField, Qt::CaseSensitivity cs)
    : m_keyField(std::move(keyField)), m_cs(cs)
{}

QString DataSetKeyIndex::normalized(const QVariant &key) const
{
    // The untagged result keeps a null key apart from an empty text, which becomes "$".
    if (!key.isValid() || key.isNull())
        return QString();
    // Numbers are compared as numbers: 5 and 5.0 are the same code.
    if (key.typeId() != QMetaType::QString && key.typeId() != QMetaType::QByteArray) {
        // The tag keeps number and text apart: 5 and 5.0 both give "#5", the text "5" gives "$5".
        bool isNumber = false;
        const double number = key.toDouble(&isNumber);
        if (isNumber)
            return QStringLiteral("#") + QString::number(number, 'g', 17);
    }
    const QString text = key.toString();
    return QStringLiteral("$") + (m_cs == Qt::CaseInsensitive ? text.toUpper() : text);
}

void DataSetKeyIndex::rebuild(ClientDataSet &dataSet)
{
    const std::shared_ptr<RowStore> &store = dataSet.store();
    m_rows.clear();
    m_store = store;
    m_version = store->version();
    const int field = dataSet.fieldByName(m_keyField).index();
    for (int id : store->order()) {
        if (!store->isLive(id))
            continue;
        const QString key = normalized(store->cell(id, field));
        // A plain insert would replace the id, so the last duplicate would win instead of the
        // first.
        if (!m_rows.contains(key))
            m_rows.insert(key, id);
    }
}

bool DataSetKeyIndex::locate(ClientDataSet &dataSet, const QVariant &key)
{
    if (!dataSet.isActive() || dataSet.filtered() || dataSet.hasRange() || !dataSet.store()) {
        ClientDataSet::LocateOptions options;
        if (m_cs == Qt::CaseInsensitive)
            options |= ClientDataSet::LocateOption::CaseInsensitive;
        return dataSet.locate(m_keyField, key, options);
    }
    // Comes before the version is compared, so a row change it causes still triggers a rebuild.
    dataSet.checkBrowseMode();
    const std::shared_ptr<RowStore> &store = dataSet.store();
    // Owner comparison: a new store at a reused address is still a new store.
    const bool sameStore = !m_store.expired() && !m_store.owner_before(store) && !store.owner_before(m_store);
    if (!sameStore || m_version != store->version())
        rebuild(dataSet);
    // Compare in the column's own type, as locate does.
    const FieldType type = dataSet.fieldByName(m_keyField).type();
    QVariant typed = key;
    if (type == FieldType::String || type == FieldType::Memo || type == FieldType::Guid) {
        typed = key.toString();
    } else if (key.typeId() == QMetaType::QString) {
        // On a numeric column the text "12" becomes 12.0 and matches a stored integer 12 as "#12".
        bool ok = false;
        const double number = key.toString().toDouble(&ok);
        if (!ok)
            return false;
        typed = number;
    }
    const auto it = m_rows.constFind(normalized(typed));
    return it != m_rows.constEnd() && dataSet.gotoBookmark(it.value());
}
