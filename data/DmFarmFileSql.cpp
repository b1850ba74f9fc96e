/*
 * Opens one farm file over a shared connection and runs one free query at a time on it. Opening
 * closes the previous file, checks the provider, settles the open mode and records names and flags
 * once the connection is open. Failures come back as false with a text in m_lastError, which
 * closing leaves alone. The query depends on the connection, so it is dropped first whenever the
 * file closes.
 */
#include "DmFarmFileSql.h"

#include "DbConnection.h"
#include "KornstatText.h"

#include <QFile>
#include <QSqlError>

#include <sys/stat.h>

// The connection object is made once here and reused by later opens, so borrowers of the pointer
// see each file opened after it.
TDmFarmFileSql::TDmFarmFileSql() : sqlconFarmFile(std::make_shared<DbConnection>())
{
    m_lockStatus = -1;
    CloseDataFile(false);
}

TDmFarmFileSql::~TDmFarmFileSql()
{
    CloseDataFile(false);
}

bool TDmFarmFileSql::fileIsReadOnly(const QString &fileName)
{
    // The mode bits, not access(W_OK): for root every file is writable.
    struct stat info
    {
    };
    // A file that cannot be examined counts as not read-only; the open that follows then decides
    // the outcome.
    if (::stat(QFile::encodeName(fileName).constData(), &info) != 0)
        return false;
    // Mode 0444 has none of the three write bits and gives true; 0644 keeps the owner's bit and
    // gives false.
    return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

bool TDmFarmFileSql::OpenDataFile(const QString &sFullFileName, const QString &sShortFileName,
                                  const QString &DBProviderName, bool bOpenQuiet, bool bSkipPassword,
                                  bool bUpdateFile, bool bReadOnly, bool bAttemptLock)
{
    Q_UNUSED(bUpdateFile);
    Q_UNUSED(bAttemptLock);
    m_lockStatus = -1;
    try {
        if (IsFileOpen())
            CloseDataFile(false);
        m_lastError.clear();
        // The provider and the file travel apart, never through a connection
        // text a file name could break. The read-only request is honoured at
        // the database level, so nothing run over this connection can change
        // the user's farm file.
        if (!DbConnection::isKnownProvider(DBProviderName)) {
            m_lastError = KornstatText::tr(
                              "The database provider \"%1\" is not supported; the database \"%2\" cannot be "
                              "opened.")
                              .arg(DBProviderName, sFullFileName);
            CloseDataFile(false);
            return false;
        }
        const bool readOnly = bReadOnly || fileIsReadOnly(sFullFileName);
        if (!sqlconFarmFile->openFile(sFullFileName, readOnly ? DbConnection::OpenMode::ReadOnly
                                                              : DbConnection::OpenMode::ReadWrite)) {
            // Copied before the close, so that closing the connection cannot replace the reason.
            const QString error = sqlconFarmFile->lastError();
            CloseDataFile(false);
            m_lastError = error;
            return false;
        }
        m_fullFileName = sFullFileName;
        m_shortFileName = sShortFileName;
        m_openQuiet = bOpenQuiet;
        m_readOnly = readOnly;
        m_skipPassword = bSkipPassword;
    } catch (const std::exception &error) {
        CloseDataFile(false);
        m_lastError = QString::fromUtf8(error.what());
        return false;
    }
    return IsFileOpen();
}

void TDmFarmFileSql::CloseDataFile(bool ClearLock)
{
    Q_UNUSED(ClearLock);
    try {
        m_doSqlMonitor = false;
        closeGeneric();
        sqlconFarmFile->close();
    } catch (...) {
        // Closing never fails the caller.
    }
    m_fullFileName.clear();
    m_shortFileName.clear();
    m_openQuiet = false;
    m_readOnly = false;
}

void TDmFarmFileSql::TryFileLock()
{
    // Changes only the module's own flags; the connection stays in the mode it was opened with.
    m_lockStatus = 2;
    m_readOnly = true;
}

bool TDmFarmFileSql::IsFileOpen() const
{
    return sqlconFarmFile->isOpen();
}

bool TDmFarmFileSql::openGeneric(const QString &sql, const ParamList &params)
{
    // Drops the previous query, so references obtained earlier from sdsGeneric() must not be used
    // after this call.
    closeGeneric();
    if (!IsFileOpen()) {
        m_lastError = KornstatText::tr("No farm file is open.");
        return false;
    }
    m_generic = std::make_unique<QSqlQuery>(sqlconFarmFile->database());
    // Qt needs forward-only mode set before the statement is prepared or run.
    m_generic->setForwardOnly(true);
    if (!m_generic->prepare(sql)) {
        m_lastError = KornstatText::tr("The query on \"%1\" failed: %2")
                          .arg(m_fullFileName, m_generic->lastError().text());
        return false;
    }
    // Values attach to a prepared statement, so binding has to stand between prepare and exec.
    SqlBinding::bindParams(*m_generic, sql, params);
    if (!m_generic->exec()) {
        m_lastError = KornstatText::tr("The query on \"%1\" failed: %2")
                          .arg(m_fullFileName, m_generic->lastError().text());
        return false;
    }
    m_lastError.clear();
    return true;
}

void TDmFarmFileSql::closeGeneric()
{
    // No statement may outlive the connection it runs on.
    if (m_generic) {
        m_generic->finish();
        m_generic.reset();
    }
}

QSqlQuery &TDmFarmFileSql::sdsGeneric()
{
    // Creates an idle query on demand, so the caller gets a valid reference even before the first
    // openGeneric.
    if (!m_generic)
        m_generic = std::make_unique<QSqlQuery>(sqlconFarmFile->database());
    return *m_generic;
}
