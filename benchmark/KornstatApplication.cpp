/*
 * Runs each event's delivery in a try block and counts an event whose handler threw as handled
 * once the active crash reporter has the exception.
 */
#include "KornstatApplication.h"

#include "CrashReporter.h"

#include <exception>

KornstatApplication::KornstatApplication(int &argc, char **argv) : QApplication(argc, argv)
{}

bool KornstatApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        CrashReporter &reporter = CrashReporter::instance();
        // Without an active reporter the exception travels on unchanged.
        if (!reporter.isActive())
            throw;
        reporter.notifyException(std::current_exception(),
                                 receiver ? QString::fromLatin1(receiver->metaObject()->className())
                                          : QString());
        return true;
    }
}
