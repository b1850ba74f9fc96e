/*
 * Opens a farm file, checks its type and version, and loads its history into three datasets.
 * FarmFileSession::open builds a chain in which each part uses the one before: the file, the
 * server list on its connection, and the history client on a server from that list; close takes it
 * down in reverse. The separate check runs the same customer test on a file object of its own and
 * leaves the session alone. The free functions at the end turn a customer record into a business
 * type code and lines of text.
 */
#include "FarmFileSession.h"

#include "ClientDataSet.h"
#include "DmFarmFileSql.h"
#include "KornstatText.h"
#include "dmHdbClient.h"
#include "dmTlCustomServer.h"

#include <QFileInfo>
#include <QScopeGuard>
#include <QSqlRecord>

namespace {

QString text(const QSqlRecord &record, const char *column)
{
    // A missing column reads as empty text, just like an empty or NULL value, so callers need not
    // know which columns the record has.
    const int index = record.indexOf(QLatin1String(column));
    return index < 0 ? QString() : record.value(index).toString();
}

} // namespace

FarmFileSession::FarmFileSession() = default;

FarmFileSession::~FarmFileSession()
{
    close();
}

FarmFileSession::OpenResult FarmFileSession::open(const QString &sFileName, const QString &sShortName,
                                                  const QString &sProvider, int iMinVersion)
{
    // An earlier file is released first, so a failed open leaves the session closed rather than on
    // the old file.
    close();
    m_lastError.clear();
    m_farmFile = std::make_unique<TDmFarmFileSql>();
    m_serverDmList = std::make_unique<TTlServerDMList>(m_farmFile->GetSQLConnection());
    if (!m_farmFile->OpenDataFile(sFileName, sShortName, sProvider, true, true, false, true, false) ||
        !m_farmFile->IsFileOpen()) {
        // The reason must be copied before close, which destroys m_farmFile.
        m_lastError = m_farmFile->LastError();
        close();
        return OpenResult::NotOpened;
    }
    if (const FileCheck found = readCustomerCheck(*m_farmFile, iMinVersion);
        found.result != OpenResult::Opened) {
        m_lastError = found.reason;
        close();
        return found.result;
    }
    // From here an exception leaves through this guard, which takes the half-built chain down; it
    // is dismissed only once all three datasets are filled.
    auto closeOnFailure = qScopeGuard([this] { close(); });
    const auto server = m_serverDmList->GetServerDataModule(TdmHdbClient::serverInterface());
    m_historyClient = std::make_unique<TdmHdbClient>(nullptr, server->GetLocalRemoteServer(), server, nullptr,
                                                     nullptr, -1, QString());
    fillHistory();
    closeOnFailure.dismiss();
    return OpenResult::Opened;
}

FarmFileSession::FileCheck FarmFileSession::check(const QString &sFileName, const QString &sProvider,
                                                  int iMinVersion)
{
    TDmFarmFileSql farmFile;
    if (!farmFile.OpenDataFile(sFileName, QFileInfo(sFileName).completeBaseName(), sProvider, true, true,
                               false, true, false) ||
        !farmFile.IsFileOpen()) {
        FileCheck found;
        found.reason = farmFile.LastError();
        if (found.reason.isEmpty())
            found.reason = KornstatText::tr("The file \"%1\" cannot be opened.").arg(sFileName);
        farmFile.CloseDataFile(false);
        return found;
    }
    const FileCheck found = readCustomerCheck(farmFile, iMinVersion);
    farmFile.CloseDataFile(false);
    return found;
}

FarmFileSession::FileCheck FarmFileSession::readCustomerCheck(TDmFarmFileSql &farmFile, int iMinVersion)
{
    const QString fileName = farmFile.FullFileName();
    FileCheck found;
    // Set before the first test, so each outcome but the last branch reports WrongVersion,
    // including a failed CustomerInfo query and a wrong file type.
    found.result = OpenResult::WrongVersion;
    if (!farmFile.openGeneric(QStringLiteral("select Version, FileType from CustomerInfo"))) {
        found.reason = KornstatText::tr("The file \"%1\" is a database but not a Tillora farm file: it holds "
                                        "no customer information.")
                           .arg(fileName);
        return found;
    }
    QSqlQuery &query = farmFile.sdsGeneric();
    if (query.next()) {
        bool versionOk = false;
        bool typeOk = false;
        const int version = query.value(QStringLiteral("Version")).toInt(&versionOk);
        const int fileType = query.value(QStringLiteral("FileType")).toInt(&typeOk);
        // -1 stands for a value that does not convert to an integer. Such a type fails the type
        // test below, and such a version fails any minimum of 0 or more.
        found.version = versionOk ? version : -1;
        found.fileType = typeOk ? fileType : -1;
    }
    farmFile.closeGeneric();
    // The type is tested first because the version only matters in a farm file; another kind of
    // file gets the file type message whatever its version.
    if (found.fileType != kFarmFileType) {
        found.reason = found.fileType < 0
                           ? KornstatText::tr("The file \"%1\" holds no file type, so it is not a Tillora "
                                              "farm file.")
                                 .arg(fileName)
                           : KornstatText::tr("The file \"%1\" is of file type %2, not a Tillora farm file "
                                              "(file type %3).")
                                 .arg(fileName)
                                 .arg(found.fileType)
                                 .arg(kFarmFileType);
    } else if (found.version < iMinVersion) {
        found.reason = KornstatText::tr("The file \"%1\" is version %2; this program needs version %3 or "
                                        "later.")
                           .arg(fileName)
                           .arg(found.version)
                           .arg(iMinVersion);
    } else {
        found.result = OpenResult::Opened;
    }
    return found;
}

void FarmFileSession::fillHistory()
{
    const struct
    {
        ClientDataSet *dataSet;
        QString sql;
    } queries[] = {{m_historyClient->cdsFmGeneric, HdbHistoryQueries::fmGeneric()},
                   {m_historyClient->cdsCpGeneric, HdbHistoryQueries::cpGeneric()},
                   {m_historyClient->cdsLvGeneric, HdbHistoryQueries::lvGeneric()}};
    for (const auto &q : queries) {
        q.dataSet->close();
        q.dataSet->setCommandText(q.sql);
        q.dataSet->open();
    }
}

void FarmFileSession::close()
{
    // The client goes before the server list it works through, and both before the file whose
    // connection they use. Each step accepts an empty pointer, so close may run twice, as it does
    // when the destructor follows an explicit close.
    m_historyClient.reset();
    m_serverDmList.reset();
    if (m_farmFile && m_farmFile->IsFileOpen())
        m_farmFile->CloseDataFile(false);
    m_farmFile.reset();
}

bool FarmFileSession::isOpen() const
{
    // Also false while the file is open but the history client is not built yet.
    return m_farmFile && m_farmFile->IsFileOpen() && m_historyClient;
}

bool FarmFileSession::readCustomerInfo(QSqlRecord &record) const
{
    if (!m_farmFile || !m_farmFile->openGeneric(QStringLiteral("select * from CustomerInfo")))
        return false;
    QSqlQuery &query = m_farmFile->sdsGeneric();
    const bool found = query.next();
    // The record is copied out before the query closes; with no row the caller's record stays as
    // it was.
    if (found)
        record = query.record();
    m_farmFile->closeGeneric();
    return found;
}

bool customerBusinessType(const QSqlRecord &customer, int &iCode)
{
    bool ok = false;
    // toInt stores 0 in iCode on failure, so only the answer tells a real code 0 from missing or
    // non-numeric text.
    iCode = text(customer, "BusinessType").trimmed().toInt(&ok);
    return ok;
}

ProducerInfo buildProducerInfo(const QSqlRecord &customer, const QString &sBusinessTypeDescription,
                               const QString &sShortFileName)
{
    ProducerInfo info;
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
        // The file name serves as the farm name only; no name line is added to the lines.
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
    // The separator is appended three times whether or not phone, cell or e-mail lines come
    // between, so a customer without contact data gets three blank lines in a row.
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
