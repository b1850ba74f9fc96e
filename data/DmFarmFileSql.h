#pragma once

#include "ParamList.h"

#include <QSqlQuery>
#include <QString>

#include <memory>

class DbConnection;

// The connection to one open farm-record file (*.TLD) and a free
// forward-only query over it (sdsGeneric). The main window makes one per
// file it opens, reads the customer-information row through sdsGeneric and
// hands GetSQLConnection() to TTlServerDMList, so that the history server
// works over the same connection.
//
// The file is always opened read-only at the database level when the
// caller asks for read-only (the benchmark always does) or the file has no
// write permission bits: any write through the connection, sdsGeneric or a
// generic provider fails and the file is left untouched. A missing file, a
// file that is not an SQLite database or an unknown provider gives false,
// a closed module and LastError() naming the file; nothing is created.
//
// Close order of an open file's objects: history client, server-module
// list, then this connection (CloseDataFile, then destroy). Closing the
// connection first leaves no dangling borrower: modules that still hold the
// shared DbConnection find it closed and their queries fail cleanly.
class TDmFarmFileSql
{
public:
    TDmFarmFileSql();
    ~TDmFarmFileSql();
    TDmFarmFileSql(const TDmFarmFileSql &) = delete;
    TDmFarmFileSql &operator=(const TDmFarmFileSql &) = delete;

    // Opens the file (an open file is closed first). bUpdateFile and
    // bAttemptLock take part in nothing; no lock is taken. No message is
    // shown: the caller reports a false answer (LastError() says why).
    bool OpenDataFile(const QString &sFullFileName, const QString &sShortFileName,
                      const QString &DBProviderName, bool bOpenQuiet, bool bSkipPassword, bool bUpdateFile,
                      bool bReadOnly, bool bAttemptLock);
    // Closes sdsGeneric and the connection and clears the names and flags
    // (skipPassword and LockStatus keep their values). Never raises.
    void CloseDataFile(bool ClearLock);
    // Marks the file locked (LockStatus 2) and read-only; takes no lock.
    void TryFileLock();
    void StartMonitor() { m_doSqlMonitor = true; }
    void StopMonitor() { m_doSqlMonitor = false; }

    bool IsFileOpen() const;
    bool ReadOnly() const { return m_readOnly; }
    // The shared connection; the same object for the module's whole life
    // (closed while no file is open).
    const std::shared_ptr<DbConnection> &GetSQLConnection() const { return sqlconFarmFile; }

    // --- the free query sdsGeneric ---------------------------------------------
    // Runs one statement (values only as bound :name parameters) on the
    // forward-only query; false with LastError() on failure. Read the rows
    // with sdsGeneric().next() / value(name).
    bool openGeneric(const QString &sql, const ParamList &params = {});
    // The query of the last openGeneric (an inactive one before any).
    QSqlQuery &sdsGeneric();
    void closeGeneric();

    QString FullFileName() const { return m_fullFileName; }
    QString ShortFileName() const { return m_shortFileName; }
    bool openQuiet() const { return m_openQuiet; }
    bool skipPassword() const { return m_skipPassword; }
    int LockStatus() const { return m_lockStatus; }
    bool isMonitorOn() const { return m_doSqlMonitor; }
    // Why the last open or query failed; empty after a success.
    QString LastError() const { return m_lastError; }

    // The Windows read-only attribute on Linux: no write permission bit set
    // (checked on the mode bits, so that it also holds for root).
    static bool fileIsReadOnly(const QString &fileName);

private:
    std::shared_ptr<DbConnection> sqlconFarmFile;
    std::unique_ptr<QSqlQuery> m_generic;
    QString m_fullFileName;
    QString m_shortFileName;
    bool m_openQuiet = false;
    bool m_readOnly = false;
    bool m_skipPassword = false;
    int m_lockStatus = -1;
    bool m_doSqlMonitor = false;
    QString m_lastError;
};
