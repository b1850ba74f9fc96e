#include "StartupWarmUp.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QSqlDatabase>
#include <QThread>

namespace {

const char *const kConnectionName = "kornstat_startup_warmup";

void warmUp()
{
    // In the order the start-up needs them: the master lists open first, the
    // main window measures its texts later. Adding a connection loads the
    // driver plugin, which stays loaded for the connections to come.
    const QString connection = QLatin1String(kConnectionName);
    QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
    QSqlDatabase::removeDatabase(connection);
    QFontDatabase::families();
}

} // namespace

StartupWarmUp::StartupWarmUp()
{
    // Without a GUI application there is no platform font database to fill.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    m_thread.reset(QThread::create(warmUp));
    m_thread->setObjectName(QStringLiteral("StartupWarmUp"));
    m_thread->start();
}

StartupWarmUp::~StartupWarmUp()
{
    if (m_thread)
        m_thread->wait();
}

QString StartupWarmUp::connectionName()
{
    return QLatin1String(kConnectionName);
}
