#pragma once

#include <QApplication>

// The application object of myKornstat: an exception that escapes an event
// handler reaches the crash reporter (report file and dialog) instead of
// ending the program.
class KornstatApplication : public QApplication
{
    Q_OBJECT
public:
    KornstatApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;
};
