#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class QSqlRecord;
class TDmFarmFileSql;
class TTlServerDMList;
class TdmHdbClient;

// The objects of the one open farm-record file: its read-only connection
// (m_farmFile), the list that makes server modules over it
// (m_serverDmList) and the history client (m_historyClient) whose generic
// datasets hold the farm, crop and livestock history the report windows
// read. Every open makes new objects; Close frees them all.
class FarmFileSession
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

    // What a look at a file found, before anything open is given up for it.
    struct FileCheck
    {
        OpenResult result = OpenResult::NotOpened;
        // Why the file cannot be used, naming it; empty when it can.
        QString reason;
        // The CustomerInfo values; -1 when the file has none to read.
        int version = -1;
        int fileType = -1;
    };

    // Opens sFileName read-only on a connection of its own, reads its
    // customer information and closes it again. The open session, if any,
    // is left as it is, so a file that will not do costs the user nothing.
    static FileCheck check(const QString &sFileName, const QString &sProvider, int iMinVersion);

    FarmFileSession();
    ~FarmFileSession();
    FarmFileSession(const FarmFileSession &) = delete;
    FarmFileSession &operator=(const FarmFileSession &) = delete;

    // Opens sFileName read-only with the given provider, checks its
    // customer information against iMinVersion, makes the history client
    // and fills its three generic datasets. On any answer but Opened nothing
    // stays open. The history server's interface not being registered
    // raises TlServerDmError (after everything is released).
    OpenResult open(const QString &sFileName, const QString &sShortName, const QString &sProvider,
                    int iMinVersion);
    // Releases the history client, then the server-module list, then the
    // connection (closed first), so no module outlives what it reads through.
    void close();

    bool isOpen() const;
    TDmFarmFileSql *farmFile() const { return m_farmFile.get(); }
    TTlServerDMList *serverDmList() const { return m_serverDmList.get(); }
    TdmHdbClient *historyClient() const { return m_historyClient.get(); }
    // Why the last open failed (the connection's reason); empty after success.
    QString lastError() const { return m_lastError; }

    // The first CustomerInfo row ("select * from CustomerInfo"); false when
    // the file holds none.
    bool readCustomerInfo(QSqlRecord &record) const;

private:
    static FileCheck readCustomerCheck(TDmFarmFileSql &farmFile, int iMinVersion);
    void fillHistory();

    std::unique_ptr<TDmFarmFileSql> m_farmFile;
    std::unique_ptr<TTlServerDMList> m_serverDmList;
    std::unique_ptr<TdmHdbClient> m_historyClient;
    QString m_lastError;
};

// The producer panel's text of one CustomerInfo row.
struct ProducerInfo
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
ProducerInfo buildProducerInfo(const QSqlRecord &customer, const QString &sBusinessTypeDescription,
                               const QString &sShortFileName);

// The integer business type of a CustomerInfo row; false when the column
// is empty or not a whole number.
bool customerBusinessType(const QSqlRecord &customer, int &iCode);
