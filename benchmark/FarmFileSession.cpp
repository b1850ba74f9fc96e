#include "FarmFileSession.h"

#include "ClientDataSet.h"
#include "DmFarmFileSql.h"
#include "dmHdbClient.h"
#include "dmTlCustomServer.h"

#include <QScopeGuard>
#include <QSqlRecord>

namespace {

QString text(const QSqlRecord &record, const char *column)
{
    const int index = record.indexOf(QLatin1String(column));
    return index < 0 ? QString() : record.value(index).toString();
}

} // namespace

TFarmFileSession::TFarmFileSession() = default;

TFarmFileSession::~TFarmFileSession()
{
    Close();
}

TFarmFileSession::OpenResult TFarmFileSession::Open(const QString &sFileName, const QString &sShortName,
                                                    const QString &sProvider, int iMinVersion)
{
    Close();
    m_lastError.clear();
    FMyLocalTlFile = std::make_unique<TDmFarmFileSql>();
    FServerDMList = std::make_unique<TTlServerDMList>(FMyLocalTlFile->GetSQLConnection());
    if (!FMyLocalTlFile->OpenDataFile(sFileName, sShortName, sProvider, true, true, false, true, false) ||
        !FMyLocalTlFile->IsFileOpen()) {
        m_lastError = FMyLocalTlFile->LastError();
        Close();
        return OpenResult::NotOpened;
    }
    if (!VersionAccepted(iMinVersion)) {
        Close();
        return OpenResult::WrongVersion;
    }
    auto closeOnFailure = qScopeGuard([this] { Close(); });
    const auto server = FServerDMList->GetServerDataModule(TdmHdbClient::ServerInterface());
    dmTilloraHdb = std::make_unique<TdmHdbClient>(nullptr, server->GetLocalRemoteServer(), server, nullptr,
                                                  nullptr, -1, QString());
    FillHistory();
    closeOnFailure.dismiss();
    return OpenResult::Opened;
}

bool TFarmFileSession::VersionAccepted(int iMinVersion)
{
    if (!FMyLocalTlFile->OpenGeneric(QStringLiteral("select Version, FileType from CustomerInfo")))
        return false;
    QSqlQuery &query = FMyLocalTlFile->sdsGeneric();
    bool accepted = false;
    if (query.next()) {
        bool versionOk = false;
        bool typeOk = false;
        const int version = query.value(QStringLiteral("Version")).toInt(&versionOk);
        const int fileType = query.value(QStringLiteral("FileType")).toInt(&typeOk);
        accepted = versionOk && typeOk && fileType == kFarmFileType && version >= iMinVersion;
    }
    FMyLocalTlFile->CloseGeneric();
    return accepted;
}

void TFarmFileSession::FillHistory()
{
    const struct
    {
        ClientDataSet *dataSet;
        QString sql;
    } queries[] = {{dmTilloraHdb->cdsFmGeneric, HdbHistoryQueries::FmGeneric()},
                   {dmTilloraHdb->cdsCpGeneric, HdbHistoryQueries::CpGeneric()},
                   {dmTilloraHdb->cdsLvGeneric, HdbHistoryQueries::LvGeneric()}};
    for (const auto &q : queries) {
        q.dataSet->close();
        q.dataSet->setCommandText(q.sql);
        q.dataSet->open();
    }
}

void TFarmFileSession::Close()
{
    dmTilloraHdb.reset();
    FServerDMList.reset();
    if (FMyLocalTlFile && FMyLocalTlFile->IsFileOpen())
        FMyLocalTlFile->CloseDataFile(false);
    FMyLocalTlFile.reset();
}

bool TFarmFileSession::IsOpen() const
{
    return FMyLocalTlFile && FMyLocalTlFile->IsFileOpen() && dmTilloraHdb;
}

bool TFarmFileSession::ReadCustomerInfo(QSqlRecord &record) const
{
    if (!FMyLocalTlFile || !FMyLocalTlFile->OpenGeneric(QStringLiteral("select * from CustomerInfo")))
        return false;
    QSqlQuery &query = FMyLocalTlFile->sdsGeneric();
    const bool found = query.next();
    if (found)
        record = query.record();
    FMyLocalTlFile->CloseGeneric();
    return found;
}

bool CustomerBusinessType(const QSqlRecord &customer, int &iCode)
{
    bool ok = false;
    iCode = text(customer, "BusinessType").trimmed().toInt(&ok);
    return ok;
}

TProducerInfo BuildProducerInfo(const QSqlRecord &customer, const QString &sBusinessTypeDescription,
                                const QString &sShortFileName)
{
    TProducerInfo info;
    const auto add = [&info](const QString &line) {
        if (!line.isEmpty())
            info.lines.append(line);
    };
    const QString first = text(customer, "FirstName");
    const QString last = text(customer, "LastName");
    if (!(first + last).isEmpty()) {
        info.farmName = first + QLatin1Char(' ') + last;
        info.lines.append(info.farmName);
    } else {
        info.farmName = sShortFileName;
    }
    add(text(customer, "BusinessName"));
    add(sBusinessTypeDescription);
    add(text(customer, "Address1"));
    add(text(customer, "Address2"));
    const QString city = text(customer, "City");
    const QString state = text(customer, "State");
    const QString zip = text(customer, "Zip");
    if (!(city + state + zip).isEmpty())
        info.lines.append(city + QLatin1Char(' ') + state + QLatin1Char(' ') + zip);
    const QString blank = QStringLiteral("  ");
    info.lines.append(blank);
    const QString phone = text(customer, "Phone");
    if (!phone.isEmpty())
        info.lines.append(QStringLiteral("Phone: ") + phone);
    const QString cell = text(customer, "CellPhone");
    if (!cell.isEmpty())
        info.lines.append(QStringLiteral("Cell Phone: ") + cell);
    info.lines.append(blank);
    const QString email = text(customer, "Email");
    if (!email.isEmpty())
        info.lines.append(QStringLiteral("E-Mail: ") + email);
    info.lines.append(blank);
    add(text(customer, "Other1"));
    add(text(customer, "Other2"));
    add(text(customer, "Other3"));
    return info;
}
