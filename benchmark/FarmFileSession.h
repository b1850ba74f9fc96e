#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class QSqlRecord;
class TDmFarmFileSql;
class TTlServerDMList;
class TdmHdbClient;

// The objects of the one open farm-record file: its read-only connection
// (FMyLocalTlFile), the list that makes server modules over it
// (FServerDMList) and the history client (dmTilloraHdb) whose generic
// datasets hold the farm, crop and livestock history the report windows
// read. Every open makes new objects; Close frees them all.
class TFarmFileSession
{
public:
    enum class OpenResult {
        Opened,
        NotOpened,   // the file could not be opened (missing, not a database, ...)
        WrongVersion // not a farm file, or older than the master lists accept
    };

    // The farm file's customer-information check: file type 1 and a version
    // not below the lowest the master lists accept.
    static constexpr int kFarmFileType = 1;

    TFarmFileSession();
    ~TFarmFileSession();
    TFarmFileSession(const TFarmFileSession &) = delete;
    TFarmFileSession &operator=(const TFarmFileSession &) = delete;

    // Opens sFileName read-only with the given provider, checks its
    // customer information against iMinVersion, makes the history client
    // and fills its three generic datasets. On any answer but Opened nothing
    // stays open. The history server's interface not being registered
    // raises ETlServerDMError (after everything is released).
    OpenResult Open(const QString &sFileName, const QString &sShortName, const QString &sProvider,
                    int iMinVersion);
    // Releases the history client, then the server-module list, then the
    // connection (closed first), so no module outlives what it reads through.
    void Close();

    bool IsOpen() const;
    TDmFarmFileSql *FarmFile() const { return FMyLocalTlFile.get(); }
    TTlServerDMList *ServerDMList() const { return FServerDMList.get(); }
    TdmHdbClient *HistoryClient() const { return dmTilloraHdb.get(); }
    // Why the last open failed (the connection's reason); empty after success.
    QString LastError() const { return m_lastError; }

    // The first CustomerInfo row ("select * from CustomerInfo"); false when
    // the file holds none.
    bool ReadCustomerInfo(QSqlRecord &record) const;

private:
    bool VersionAccepted(int iMinVersion);
    void FillHistory();

    std::unique_ptr<TDmFarmFileSql> FMyLocalTlFile;
    std::unique_ptr<TTlServerDMList> FServerDMList;
    std::unique_ptr<TdmHdbClient> dmTilloraHdb;
    QString m_lastError;
};

// The producer panel's text of one CustomerInfo row.
struct TProducerInfo
{
    QStringList lines;
    QString farmName; // the producer's name, or the short file name without one
};

// The lines, in order: first and last name, business name, business type,
// the two address lines, city/state/zip, a blank line, phone and cell
// phone, a blank line, e-mail, a blank line and the three "other" lines;
// each only when it has text (the blank lines always).
// sBusinessTypeDescription: the master lists' description of the row's
// business type, empty when they have none.
TProducerInfo BuildProducerInfo(const QSqlRecord &customer, const QString &sBusinessTypeDescription,
                                const QString &sShortFileName);

// The integer business type of a CustomerInfo row; false when the column
// is empty or not a whole number.
bool CustomerBusinessType(const QSqlRecord &customer, int &iCode);
