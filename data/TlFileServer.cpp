/*
 * Keeps one database connection for the life of the module and opens or closes files on it. The
 * constructor creates the connection and registers it with the base class, so it is never null
 * afterwards. Failures, including exceptions, end as a closed connection and a text in
 * m_lastError.
 */
#include "TlFileServer.h"

TlFileServer::TlFileServer() : sqlconnLocalWithAccess(std::make_shared<DbConnection>())
{
    setConnection(sqlconnLocalWithAccess);
}

TlFileServer::~TlFileServer()
{
    // fileConnection() lets others share ownership of the connection, so it is closed here
    // explicitly and not left to the last shared_ptr.
    CloseConnection();
}

bool TlFileServer::openFile(const QString &sFileName, const QString &ProviderName,
                            DbConnection::OpenMode mode)
{
    CloseConnection();
    m_lastError.clear();
    try {
        if (sqlconnLocalWithAccess->open(DbConnection::connectionText(ProviderName, sFileName), mode)) {
            m_fileName = sFileName;
        } else {
            // The text is copied before closing, so it doesn't depend on what close() does to the
            // connection's own error.
            m_lastError = sqlconnLocalWithAccess->lastError();
            CloseConnection();
        }
    } catch (const std::exception &error) {
        m_lastError = QString::fromStdString(error.what());
        CloseConnection();
    }
    return Connected();
}

void TlFileServer::CloseConnection()
{
    try {
        sqlconnLocalWithAccess->close();
    } catch (...) {
        // Closing never fails the caller.
    }
    m_fileName.clear();
}

bool TlFileServer::Connected() const
{
    return sqlconnLocalWithAccess->isOpen();
}

void TlFileServer::SetSqlServerParams(const QString &sHostName, const QString &sProvider,
                                      const QString &sDatabase, const QString &sUser_Name,
                                      const QString &sPassword)
{
    Q_UNUSED(sPassword);
    m_hostName = sHostName;
    m_provider = sProvider;
    m_database = sDatabase;
    m_userName = sUser_Name;
}

void TlFileServer::SetSQLConnection(const std::shared_ptr<DbConnection> &)
{
    // Every provider already works over the module's own connection.
    setConnection(sqlconnLocalWithAccess);
}
