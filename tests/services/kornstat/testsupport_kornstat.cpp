/*
 * Plays the client of the SOAP service in tests, without a network. A request row from farmRequest
 * becomes a delta in insertDelta and an envelope in applyUpdates; call hands this to the
 * dispatcher and interpret turns the reply into an Answer. storeRequest runs that chain and
 * returns the Id of the new row, while getRecords builds the envelope for reading. The helpers
 * keep no state of their own, as the store and the dispatcher come from the caller. Failures come
 * back as values, such as a fault text or -1, for the test to check.
 */
#include "testsupport_kornstat.h"

#include "DataPacketXml.h"
#include "KornstatTables.h"

#include <QTimeZone>

namespace KornstatTest {

// Gives a full set of columns, so a test names only those it cares about in extra.
QHash<QString, QVariant> farmRequest(int reportType, const QString &years,
                                     const QHash<QString, QVariant> &extra)
{
    QHash<QString, QVariant> r;
    // A fixed UTC time with milliseconds keeps the request the same on any day and in any time
    // zone.
    r[QStringLiteral("RecDate")] = QDateTime(QDate(2024, 6, 11), QTime(14, 3, 7, 123), Qt::UTC);
    r[QStringLiteral("UserName")] = QStringLiteral("myKornstat");
    r[QStringLiteral("IP")] = QStringLiteral("123456");
    r[QStringLiteral("PossibleError")] = 0;
    r[QStringLiteral("RunComplete")] = 0;
    r[QStringLiteral("Enterprise")] = 4;
    r[QStringLiteral("ReportType")] = reportType;
    r[QStringLiteral("FarmOption")] = 1;
    r[QStringLiteral("CropOption")] = 0;
    r[QStringLiteral("LvstOption")] = 0;
    r[QStringLiteral("State")] = QStringLiteral("0");
    r[QStringLiteral("GroupName")] = QStringLiteral("{ffffffff-ffff-ffff-ffff-ffffffffffff}");
    r[QStringLiteral("Region")] = QStringLiteral("0");
    r[QStringLiteral("County")] = QStringLiteral("0");
    r[QStringLiteral("ColumnHeading")] = 1;
    r[QStringLiteral("AverageColumn")] = 1;
    r[QStringLiteral("SpecialSortsToInclude")] = QStringLiteral("0");
    r[QStringLiteral("SpecialSortsToExclude")] = QStringLiteral("0");
    r[QStringLiteral("Years")] = years;
    for (const char *c : {"FarmType", "CropAcres", "GrossFarmIncome", "NetFarmIncome", "TotalFarmAssets",
                          "DebtToAssetRatio", "AgeOfOperator", "YearsFarming", "FmBusTypeList"})
        r[QString::fromLatin1(c)] = QStringLiteral("0");
    r[QStringLiteral("CropHistCode")] = 125;
    r[QStringLiteral("CropIsOrganic")] = 0;
    r[QStringLiteral("LvstHistCode")] = 2420;
    r[QStringLiteral("CropSpecialSortsToInclude")] = QStringLiteral("0");
    r[QStringLiteral("CropSpecialSortsToExclude")] = QStringLiteral("0");
    r[QStringLiteral("LvstSpecialSortsToInclude")] = QStringLiteral("0");
    r[QStringLiteral("LvstSpecialSortsToExclude")] = QStringLiteral("0");
    r[QStringLiteral("QueryDesc")] = QString();
    // Runs last so that the caller's values replace the defaults above; names not yet present are
    // added.
    for (auto it = extra.cbegin(); it != extra.cend(); ++it)
        r[it.key()] = it.value();
    return r;
}

// Walks the table's field list and not the hash, because values belong to fields by position and a
// QHash has no fixed order. A column missing from the hash becomes an invalid QVariant, and a name
// the table does not know is left out.
QByteArray insertDelta(const QHash<QString, QVariant> &columns)
{
    FieldDefs defs;
    std::vector<QVariant> values;
    for (const FieldDef &f : KornstatTables::userQueryFields()) {
        defs.push_back(f);
        values.push_back(columns.value(f.name));
    }
    RowStore store(defs);
    // The Inserted status is what makes the delta ask for a new row.
    store.addRow(values, RowStatus::Inserted);
    return DataPacketXml::writeDelta(store);
}

// Carries the XML as base64, so its markup cannot mix with that of the envelope around it.
Soap::Parameter packetParam(const QString &name, const QByteArray &xml)
{
    Soap::Parameter p = Soap::Parameter::base64(name, xml);
    p.varArrayType = 8209;
    return p;
}

QByteArray getRecords(const QString &provider, const QString &commandText,
                      const QList<QPair<QString, QVariant>> &params)
{
    QList<Soap::Parameter> items;
    for (const auto &p : params) {
        const QString &name = p.first;
        const QVariant &v = p.second;
        // An invalid value is sent as null, an int as an integer and anything else as text. A
        // 64-bit number is not a QMetaType::Int and so also goes as text.
        Soap::Parameter value = !v.isValid() ? Soap::Parameter::null(QStringLiteral("V"), Soap::Type::String)
                                : v.typeId() == QMetaType::Int
                                    ? Soap::Parameter::integer(QStringLiteral("V"), v.toInt())
                                    : Soap::Parameter::string(QStringLiteral("V"), v.toString());
        // All parts are named "V", so only their order tells them apart: name, value, type number,
        // 1. An int 5 for "Id" gives "Id", 5, 3, 1; the text "0" for "State" gives "State", "0",
        // 24, 1. A null also gets 24.
        items.append(Soap::Parameter::array(
            QStringLiteral("V"),
            {Soap::Parameter::string(QStringLiteral("V"), name), value,
             Soap::Parameter::integer(QStringLiteral("V"), v.typeId() == QMetaType::Int ? 3 : 24),
             Soap::Parameter::integer(QStringLiteral("V"), 1)}));
    }
    return Soap::buildRequest(QStringLiteral("SAS_GetRecords"),
                              {Soap::Parameter::string(QStringLiteral("ProviderName"), provider),
                               Soap::Parameter::integer(QStringLiteral("Count"), -1),
                               Soap::Parameter::integer(QStringLiteral("Options"), 9),
                               Soap::Parameter::string(QStringLiteral("CommandText"), commandText),
                               Soap::Parameter::array(QStringLiteral("Params"), items),
                               Soap::Parameter::null(QStringLiteral("OwnerData"), Soap::Type::String)});
}

QByteArray applyUpdates(const QString &provider, const QByteArray &deltaXml)
{
    return Soap::buildRequest(QStringLiteral("SAS_ApplyUpdates"),
                              {Soap::Parameter::string(QStringLiteral("ProviderName"), provider),
                               packetParam(QStringLiteral("Delta"), deltaXml),
                               Soap::Parameter::integer(QStringLiteral("MaxErrors"), 0),
                               Soap::Parameter::null(QStringLiteral("OwnerData"), Soap::Type::String)});
}

// The status is stored first, so it is there even when the body cannot be parsed. Rows are read
// only from an answer that parsed and is no fault.
Answer interpret(int status, const QByteArray &body)
{
    Answer a;
    a.status = status;
    const Soap::ParseResult parsed = Soap::parse(body);
    if (!parsed.ok) {
        a.faultString = QStringLiteral("unreadable answer: ") + parsed.error;
        return a;
    }
    a.message = parsed.message;
    if (a.message.isFault()) {
        a.faultString = a.message.fault->string;
        // Callers take an empty faultString as "no fault", so a fault without a text needs a
        // filler.
        if (a.faultString.isEmpty())
            a.faultString = QStringLiteral("(empty fault)");
        return a;
    }
    // Only a base64 result holds a data packet. The type is compared by its ending because the
    // namespace prefix in front may differ.
    if (const Soap::Value *ret = a.message.value(QStringLiteral("return"));
        ret && !ret->nil && ret->xsiType.endsWith(u"base64Binary")) {
        const auto xml = ret->toBase64();
        QString error;
        if (xml)
            a.rows = DataPacketXml::read(*xml, &error);
    }
    return a;
}

Answer call(const KornstatSoapDispatcher &dispatcher, const QByteArray &body)
{
    const KornstatSoapDispatcher::Reply r =
        dispatcher.handle(QByteArray("\"") + Soap::kSoapAction + "\"", "text/xml; charset=\"utf-8\"", body);
    return interpret(r.status, r.body);
}

// The row counts in the order of the store's index and is translated to the stored row. A wrong
// row or column gives a marker text, which a compare shows clearly and which differs from a null
// cell.
QVariant cell(const RowStore &rows, int row, const QString &column)
{
    const int f = FieldTypes::indexOf(rows.fieldDefs(), column);
    if (f < 0 || row < 0 || row >= int(rows.order().size()))
        return QVariant(QStringLiteral("<no such cell>"));
    return rows.cell(rows.order()[size_t(row)], f);
}

// Returns the Id of the row just stored, or -1 if the update or the select fails. The newest row
// is taken to be the one with the highest Id, so nothing else may insert in between.
qint64 storeRequest(KornstatStore &store, const QHash<QString, QVariant> &columns)
{
    KornstatSoapDispatcher dispatcher(store);
    const Answer a =
        call(dispatcher, applyUpdates(QStringLiteral("dspvdrMatchingOptions"), insertDelta(columns)));
    // The fault is tested first, so the count is read only from an answer without one. A count
    // that is no integer becomes -1 and is treated as a failure.
    if (!a.faultString.isEmpty() || a.message.value(QStringLiteral("ErrorCount"))->toInt().value_or(-1) != 0)
        return -1;
    KornstatStore::Failure failure;
    const auto all =
        store.select(QStringLiteral("dsprvdrMyOptions"),
                     QStringLiteral("select Id from KornstatUserQuery order by Id desc"), {}, &failure);
    if (!all || all->liveCount() == 0)
        return -1;
    // The select sorts by Id downwards, so row 0 is the newest.
    return cell(*all, 0, QStringLiteral("Id")).toLongLong();
}

} // namespace KornstatTest
