#include "FontDatabaseWarmUp.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QThread>

FontDatabaseWarmUp::FontDatabaseWarmUp()
{
    // Without a GUI application there is no platform font database to fill.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    m_thread.reset(QThread::create([] { QFontDatabase::families(); }));
    m_thread->setObjectName(QStringLiteral("FontDatabaseWarmUp"));
    m_thread->start();
}

FontDatabaseWarmUp::~FontDatabaseWarmUp()
{
    if (m_thread)
        m_thread->wait();
}
