#pragma once

#include <QEvent>

// The messages other windows post to the main window (the numbers are
// offsets from QEvent::User, as the family's windows have always numbered
// them): post a MainAppEvent with QCoreApplication::postEvent.
namespace MainAppMessage {
inline constexpr int Restore = 0;          // restore the program from minimised
inline constexpr int PopCalc = 510;        // show the calculator
inline constexpr int Preview = 511;        // accepted, no effect
inline constexpr int PreviewOptions = 516; // accepted, no effect
inline constexpr int DimToolbar = 600;
inline constexpr int LiteToolbar = 601; // restore the dimmed toolbar
inline constexpr int SetMenuProp = 605; // menu state; wParam 0 no file, 1 file open
inline constexpr int Print = 702;       // print the results
inline constexpr int DataEntry = 703;   // accepted, no effect
// Event types at or above User + Last are not the main window's.
inline constexpr int Last = 1000;
} // namespace MainAppMessage

class MainAppEvent : public QEvent
{
public:
    explicit MainAppEvent(int message, int param = 0)
        : QEvent(typeFor(message)), m_message(message), m_param(param)
    {}
    static QEvent::Type typeFor(int message) { return QEvent::Type(QEvent::User + message); }
    int message() const { return m_message; }
    int param() const { return m_param; }

private:
    int m_message;
    int m_param;
};
