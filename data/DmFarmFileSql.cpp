#include "DmFarmFileSql.h"

#include "DbConnection.h"
#include "KornstatText.h"

#include <QFile>
#include <QSqlError>

#include <sys/stat.h>

TDmFarmFileSql::TDmFarmFileSql() : sqlconFarmFile(std::make_shared<DbConnection>())
{
    FLockStatus = -1;
    CloseDataFile(false);
}

TDmFarmFileSql::~TDmFarmFileSql()
{
    CloseDataFile(false);
}

bool TDmFarmFileSql::FileIsReadOnly(const QString &fileName)
{
    // The mode bits, not access(W_OK): for root every file is writable.
    struct stat info
    {
    };
    if (::stat(QFile::encodeName(fileName).constData(), &info) != 0)
        return false;
    return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

bool TDmFarmFileSql::OpenDataFile(const QString &sFullFileName, const QString &sShortFileName,
                                  const QString &DBProviderName, bool bOpenQuiet, bool bSkipPassword,
                                  bool bUpdateFile, bool bReadOnly, bool bAttemptLock)
{
    Q_UNUSED(bUpdateFile);
    Q_UNUSED(bAttemptLock);
    FLockStatus = -1;
    try {
        if (IsFileOpen())
            CloseDataFile(false);
        FsLastError.clear();
        // The provider and the file travel apart, never through a connection
        // text a file name could break. The read-only request is honoured at
        // the database level, so nothing run over this connection can change
        // the user's farm file.
        if (!DbConnection::isKnownProvider(DBProviderName)) {
            FsLastError = KornstatText::tr(
                              "The database provider \"%1\" is not supported; the database \"%2\" cannot be "
                              "opened.")
                              .arg(DBProviderName, sFullFileName);
            CloseDataFile(false);
            return false;
        }
        const bool readOnly = bReadOnly || FileIsReadOnly(sFullFileName);
        if (!sqlconFarmFile->openFile(sFullFileName, readOnly ? DbConnection::OpenMode::ReadOnly
                                                              : DbConnection::OpenMode::ReadWrite)) {
            const QString error = sqlconFarmFile->lastError();
            CloseDataFile(false);
            FsLastError = error;
            return false;
        }
        FsFullFileName = sFullFileName;
        FsShortFileName = sShortFileName;
        FbOpenQuiet = bOpenQuiet;
        FbReadOnly = readOnly;
        FbSkipPassword = bSkipPassword;
    } catch (const std::exception &error) {
        CloseDataFile(false);
        FsLastError = QString::fromUtf8(error.what());
        return false;
    }
    return IsFileOpen();
}

void TDmFarmFileSql::CloseDataFile(bool ClearLock)
{
    Q_UNUSED(ClearLock);
    try {
        FDoSQLMonitor = false;
        CloseGeneric();
        sqlconFarmFile->close();
    } catch (...) {
        // Closing never fails the caller.
    }
    FsFullFileName.clear();
    FsShortFileName.clear();
    FbOpenQuiet = false;
    FbReadOnly = false;
}

void TDmFarmFileSql::TryFileLock()
{
    FLockStatus = 2;
    FbReadOnly = true;
}

bool TDmFarmFileSql::IsFileOpen() const
{
    return sqlconFarmFile->isOpen();
}

bool TDmFarmFileSql::OpenGeneric(const QString &sql, const ParamList &params)
{
    CloseGeneric();
    if (!IsFileOpen()) {
        FsLastError = KornstatText::tr("No farm file is open.");
        return false;
    }
    FGeneric = std::make_unique<QSqlQuery>(sqlconFarmFile->database());
    FGeneric->setForwardOnly(true);
    if (!FGeneric->prepare(sql)) {
        FsLastError = KornstatText::tr("The query on \"%1\" failed: %2")
                          .arg(FsFullFileName, FGeneric->lastError().text());
        return false;
    }
    SqlBinding::bindParams(*FGeneric, sql, params);
    if (!FGeneric->exec()) {
        FsLastError = KornstatText::tr("The query on \"%1\" failed: %2")
                          .arg(FsFullFileName, FGeneric->lastError().text());
        return false;
    }
    FsLastError.clear();
    return true;
}

void TDmFarmFileSql::CloseGeneric()
{
    // No statement may outlive the connection it runs on.
    if (FGeneric) {
        FGeneric->finish();
        FGeneric.reset();
    }
}

QSqlQuery &TDmFarmFileSql::sdsGeneric()
{
    if (!FGeneric)
        FGeneric = std::make_unique<QSqlQuery>(sqlconFarmFile->database());
    return *FGeneric;
}
