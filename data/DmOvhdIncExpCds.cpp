/*
 * Builds one working list of income or expense items from a standard list and a farm's list,
 * answers questions about single items and copies used standard items back to the farm. Standard
 * rows go in first, then farm rows whose code and version are in use replace them or are appended.
 * The lookups double as cursor moves: a successful one leaves its dataset on the found row, and
 * the code after it reads that row. Calls that look up another item therefore change what the
 * current row means.
 */
#include "DmOvhdIncExpCds.h"

#include "ClientDataSet.h"
#include "Clock.h"
#include "DataSetError.h"
#include "DataSetKeyIndex.h"
#include "DelphiFormat.h"
#include "KornstatText.h"
#include "TlProgramSettings.h"
#include "ZephCDSUtil.h"
#include "ZephKeyUtils.h"
#include "ZephNumberUtils.h"

#include <QLoggingCategory>
#include <QTimeZone>

Q_LOGGING_CATEGORY(lcKornstatLists, "kornstat.lists")

namespace {

const QString HistoricCode = QStringLiteral("HistoricCode");
const QString UserDateModifiedColumn = QStringLiteral("UserDateModified");
const QString FarmGuid = QStringLiteral("Farm_Guid");

// The first column the copies take by name; the ones before it (key, code,
// farm, version and one more) are set by the copy itself.
constexpr int kFirstCopiedColumn = 5;

// Versions are compared to the millisecond, as wall-clock values.
bool sameVersion(const QDateTime &a, const QDateTime &b)
{
    // Two missing versions count as equal; a missing one never equals a real one.
    if (!a.isValid() || !b.isValid())
        return a.isValid() == b.isValid();
    // The time zone takes no part: 10:00 marked UTC equals 10:00 marked local on the same date.
    return a.date() == b.date() && a.time().msecsSinceStartOfDay() == b.time().msecsSinceStartOfDay();
}

} // namespace

// Defined here so that the header need not know the index type. The destructor is defined in this
// file too, because unique_ptr needs the complete type to delete it.
struct TDmOvhdIncExpCds::Index
{
    DataSetKeyIndex byCode{HistoricCode};
};

TDmOvhdIncExpCds::TDmOvhdIncExpCds(QObject *AOwner, const QString &sFarmGUID, ClientDataSet *ProgCDS,
                                   ClientDataSet *FarmCDS)
    : QObject(AOwner), m_farmGuid(sFarmGUID), m_tillora(ProgCDS), m_farmer(FarmCDS),
      m_data(std::make_unique<ClientDataSet>()), m_index(std::make_unique<Index>())
{
    m_data->setObjectName(QStringLiteral("cdsData"));
}

TDmOvhdIncExpCds::~TDmOvhdIncExpCds() = default;

bool TDmOvhdIncExpCds::ItemIsInTilloraCds(int the_code)
{
    // The field is fetched once and reads whichever row the cursor is on as the loop advances.
    // After a miss the cursor is at the end, so the row it stood on before is lost.
    const Field code = m_tillora->field(1);
    for (m_tillora->first(); !m_tillora->eof(); m_tillora->next()) {
        if (!code.isNull() && code.asInteger() == the_code)
            return true;
    }
    return false;
}

bool TDmOvhdIncExpCds::ItemIsInFarmerCds(int the_code, const QDateTime &dt_stamp)
{
    const Field code = m_farmer->fieldByName(HistoricCode);
    const Field version = m_farmer->fieldByName(UserDateModifiedColumn);
    for (m_farmer->first(); !m_farmer->eof(); m_farmer->next()) {
        // The farm may hold one code in several versions, so a match on the code alone does not
        // stop the scan.
        if (!code.isNull() && code.asInteger() == the_code && sameVersion(version.asDateTime(), dt_stamp))
            return true;
    }
    return false;
}

bool TDmOvhdIncExpCds::ItemExists(int the_code)
{
    if (!m_data->isActive() || m_data->isEmpty())
        return false;
    const Field code = m_data->fieldByName(HistoricCode);
    // Questions about one item often follow each other, so the current row is tried before the
    // index.
    if (!code.isNull() && code.asInteger() == the_code)
        return true;
    return m_index->byCode.locate(*m_data, the_code);
}

int TDmOvhdIncExpCds::displayOrder(int code, const char *column)
{
    // An unknown item gives -1, which keeps it apart from a stored order of 0.
    return ItemExists(code) ? m_data->fieldByName(QLatin1String(column)).asInteger() : -1;
}

bool TDmOvhdIncExpCds::flag(int code, const char *column)
{
    // An unknown item reads as false, and the column is then not touched.
    return ItemExists(code) && currentFlag(column);
}

bool TDmOvhdIncExpCds::currentFlag(const char *column) const
{
    return m_data->fieldByName(QLatin1String(column)).asBoolean();
}

QString TDmOvhdIncExpCds::Description(int code)
{
    return ItemExists(code) ? m_data->fieldByName(QStringLiteral("Description")).asString() : QString();
}

QDateTime TDmOvhdIncExpCds::localNow() const
{
    const QDateTime utc = NowUTC();
    if (m_settings)
        return m_settings->UTC_AsCurrentTimeZone(utc);
    const QDateTime local = utc.toTimeZone(QTimeZone::systemTimeZone());
    // Keeps the local clock reading but labels it UTC, so later conversions do not shift it. At
    // 12:00 UTC in a zone two hours ahead, the result is 14:00 marked as UTC.
    return QDateTime(local.date(), local.time(), Qt::UTC);
}

QDateTime TDmOvhdIncExpCds::UserDateModified(int code)
{
    return ItemExists(code) ? m_data->fieldByName(UserDateModifiedColumn).asDateTime() : localNow();
}

QString TDmOvhdIncExpCds::ShortDesc(int iHistCode)
{
    QString text;
    // Code 121 looks up item 120 and its ones digit 1 gives "C. " before that item's text. If 120
    // is unknown, the text stays empty and only the prefix is returned.
    if (ItemExists(RoundDownToTen(iHistCode)))
        text = m_data->fieldByName(QStringLiteral("ShortDesc")).asString();
    switch (OnesDigit(iHistCode)) {
    case 1: return dformat(KornstatText::tr("C. %s"), {text});
    case 2: return dformat(KornstatText::tr("L. %s"), {text});
    default: return text;
    }
}

void TDmOvhdIncExpCds::copyTail(ClientDataSet *source, ClientDataSet *dest)
{
    // The destination must already be in edit or append mode. Columns it lacks and nested ones are
    // passed over, so the two layouts may differ beyond the leading columns.
    for (int i = kFirstCopiedColumn; i < source->fieldCount(); ++i) {
        const Field from = source->field(i);
        if (from.isNested())
            continue;
        const Field to = dest->findField(from.name());
        if (to.isValid() && !to.isNested())
            to.setValue(from.value());
    }
}

void TDmOvhdIncExpCds::buildBaseList(ClientDataSet *cdsUsed, bool CheckActive)
{
    // The copies below take columns by position; a list laid out otherwise
    // would copy the wrong values, so say so where it can be seen.
    if (m_tillora->fieldCount() < 2 ||
        m_tillora->field(1).name().compare(HistoricCode, Qt::CaseInsensitive) != 0)
        qCWarning(lcKornstatLists) << "the standard list's second column is not HistoricCode";
    CopyFieldDefs(m_farmer, m_data.get(), true);
    const Field active = m_tillora->findField(QStringLiteral("Active"));
    for (m_tillora->first(); !m_tillora->eof(); m_tillora->next()) {
        // A standard list without an Active column has no inactive items, so nothing is skipped
        // then.
        if (CheckActive && active.isValid() && !active.asBoolean())
            continue;
        m_data->append();
        m_data->field(0).setValue(m_tillora->field(0).value());
        // An empty farm id marks the row as a standard item; SaveUsedItems tells such rows from
        // the farm's own by it.
        m_data->fieldByName(FarmGuid).clear();
        m_data->fieldByName(HistoricCode).setValue(m_tillora->fieldByName(HistoricCode).value());
        m_data->fieldByName(UserDateModifiedColumn)
            .setValue(m_tillora->fieldByName(UserDateModifiedColumn).value());
        copyTail(m_tillora, m_data.get());
        m_data->post();
    }
    // Runs after the standard rows are in, since it replaces those it finds by code.
    if (cdsUsed)
        AddUsedItems(cdsUsed);
    // A working list: nothing in it is ever saved from here.
    m_data->mergeChangeLog();
}

void TDmOvhdIncExpCds::AddUsedItems(ClientDataSet *cdsUsed)
{
    if (!cdsUsed || !cdsUsed->isActive() || cdsUsed->isEmpty())
        return;
    const Field usedCode = cdsUsed->fieldByName(HistoricCode);
    const Field usedVersion = cdsUsed->fieldByName(UserDateModifiedColumn);
    for (cdsUsed->first(); !cdsUsed->eof(); cdsUsed->next()) {
        const int code = usedCode.asInteger();
        // Besides testing the version, this leaves the farm's list on the matching row, which the
        // copy loop below reads. Used items the farm lacks in that version keep their standard
        // row.
        if (!ItemIsInFarmerCds(code, usedVersion.asDateTime()))
            continue;
        // If code 120 is already listed, its row is overwritten in place; otherwise a new row is
        // added. Either way the list keeps one row for the code.
        if (ItemExists(code))
            m_data->edit();
        else
            m_data->append();
        // Starts at column 0, unlike copyTail, so the key, farm id and version also become the
        // farm's.
        for (int i = 0; i < m_farmer->fieldCount(); ++i) {
            const Field from = m_farmer->field(i);
            const Field to = m_data->findField(from.name());
            if (!from.isNested() && to.isValid() && !to.isNested())
                to.setValue(from.value());
        }
        m_data->post();
    }
    m_data->mergeChangeLog();
}

bool TDmOvhdIncExpCds::SaveUsedItems(ClientDataSet *cdsUsed)
{
    // Nothing used counts as success, and the farm's list is not saved in that case.
    if (!cdsUsed || !cdsUsed->isActive() || cdsUsed->isEmpty())
        return true;
    // A filter could hide used items from ItemExists, and they would then be skipped without a
    // copy. The filter and sort order are not restored afterwards.
    m_data->setFiltered(false);
    m_data->setFilter(nullptr);
    m_data->setIndexFieldNames(QString());
    const Field usedCode = cdsUsed->fieldByName(HistoricCode);
    for (cdsUsed->first(); !cdsUsed->eof(); cdsUsed->next()) {
        const int code = usedCode.asInteger();
        // Only standard items: the farm's own rows are in its list already.
        if (!ItemExists(code) || m_data->fieldByName(FarmGuid).asString() == m_farmGuid)
            continue;
        // Also places the standard list on the item, from which the version and the remaining
        // columns are taken below.
        if (!ItemIsInTilloraCds(code))
            continue;
        const QDateTime standardVersion = m_tillora->fieldByName(UserDateModifiedColumn).asDateTime();
        // The scan includes rows appended earlier in this loop, so a code that occurs twice in the
        // used list is copied once.
        if (ItemIsInFarmerCds(code, standardVersion))
            continue;
        m_farmer->append();
        // The copy gets a key of its own, since the standard item's key belongs to the standard
        // list.
        m_farmer->field(0).setAsString(CreateTimeGuid());
        m_farmer->fieldByName(FarmGuid).setAsString(m_farmGuid);
        m_farmer->fieldByName(HistoricCode).setAsInteger(code);
        m_farmer->fieldByName(UserDateModifiedColumn).setAsDateTime(standardVersion);
        copyTail(m_tillora, m_farmer);
        m_farmer->post();
    }
    try {
        // Zero is the number of errors tolerated; the result is the number met, so only 0 means
        // success.
        return m_farmer->applyUpdates(0) == 0;
    } catch (const DataSetError &) {
        // No provider, or a file open for reading only: nothing was saved.
        return false;
    }
}

QStringList TDmOvhdIncExpCds::listingLines(const QString &sMsg) const
{
    const QString title = listingTitle();
    QStringList lines{QString(), QStringLiteral("*** ") + sMsg,
                      Clock::current().now().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")), title,
                      QString(title.size(), QLatin1Char('-'))};
    if (!m_data->isActive())
        return lines;
    // A separate cursor over the same rows lets this const method walk the list without moving the
    // current row that other calls rely on.
    const std::unique_ptr<ClientDataSet> rows = m_data->cloneCursor(true);
    // Right-aligns to five places and adds a space: 7 becomes four spaces, "7" and a space.
    const auto number = [](int n) { return QStringLiteral("%1 ").arg(n, 5); };
    const auto column = [&rows](const char *name) { return rows->fieldByName(QLatin1String(name)); };
    const QStringList flags = listingFlags();
    int index = 0;
    for (rows->first(); !rows->eof(); rows->next()) {
        QString line = number(++index) + number(column("HistoricCode").asInteger());
        line += column("UserDateModified")
                    .asDateTime()
                    .toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))
                    .leftJustified(20) +
                QLatin1Char(' ');
        for (const char *order :
             {"BudDisplayOrder", "LrbDisplayOrder", "FloDisplayOrder", "APDisplayOrder", "AnDisplayOrder"})
            line += number(column(order).asInteger());
        // The last argument cuts longer texts to 25 characters, which keeps the following columns
        // aligned.
        line += column("Description").asString().leftJustified(25, QLatin1Char(' '), true) + QLatin1Char(' ');
        line += column("ShortDesc").asString().leftJustified(12, QLatin1Char(' '), true) + QLatin1Char(' ');
        for (const QString &flagName : flags) {
            // A flag column the list does not have is printed as False.
            const Field f = rows->findField(flagName);
            line += QString(f.isValid() && f.asBoolean() ? QStringLiteral("True") : QStringLiteral("False"))
                        .leftJustified(5) +
                    QLatin1Char(' ');
        }
        while (line.endsWith(QLatin1Char(' ')))
            line.chop(1);
        lines << line;
    }
    return lines;
}

void TDmOvhdIncExpCds::WalkTheList(const QString &sMsg) const
{
    for (const QString &line : listingLines(sMsg))
        qCDebug(lcKornstatLists).noquote() << line;
}
