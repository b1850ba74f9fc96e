/*
 * Runs a server module over a database file opened through a connection of its own. openFile
 * closes the previous file, tries the new one and leaves either an open connection with its file
 * name or a closed one with an error text.
 */
#include "dmTlFileServer.h"

TdmTlFileServer::TdmTlFileServer() : sqlconnLocalWithAccess(std::make_shared<DbConnection>())
{
    // Makes the base class hand out the module's own connection from the start.
    setConnection(sqlconnLocalWithAccess);
}

TdmTlFileServer::~TdmTlFileServer()
{
    CloseConnection();
}

bool TdmTlFileServer::openFile(const QString &sFileName, const QString &ProviderName,
                               DbConnection::OpenMode mode)
{
    CloseConnection();
    FsLastError.clear();
    try {
        if (sqlconnLocalWithAccess->open(DbConnection::connectionText(ProviderName, sFileName), mode)) {
            FsFileName = sFileName;
        } else {
            // The text is taken before closing; CloseConnection leaves FsLastError alone, so it
            // survives for the caller.
            FsLastError = sqlconnLocalWithAccess->lastError();
            CloseConnection();
        }
    } catch (const std::exception &error) {
        FsLastError = QString::fromStdString(error.what());
        CloseConnection();
    }
    return Connected();
}

void TdmTlFileServer::CloseConnection()
{
    try {
        sqlconnLocalWithAccess->close();
    } catch (...) {
        // Closing never fails the caller.
    }
    FsFileName.clear();
}

bool TdmTlFileServer::Connected() const
{
    return sqlconnLocalWithAccess->isOpen();
}

void TdmTlFileServer::SetSqlServerParams(const QString &sHostName, const QString &sProvider,
                                         const QString &sDatabase, const QString &sUser_Name,
                                         const QString &sPassword)
{
    // The password is deliberately not stored; only the other four values are.
    Q_UNUSED(sPassword);
    FsHostName = sHostName;
    FsProvider = sProvider;
    FsDatabase = sDatabase;
    FsUser_Name = sUser_Name;
}

void TdmTlFileServer::SetSQLConnection(const std::shared_ptr<DbConnection> &)
{
    // Every provider already works over the module's own connection.
    setConnection(sqlconnLocalWithAccess);
}
