#pragma once

#include <QMdiArea>

// The main window's work area. Child windows are arranged by the program
// alone: the keys that would switch to the next child window (Ctrl+Tab,
// Ctrl+Shift+Tab, Ctrl+F6) do nothing, and no tile, cascade or arrange
// command is offered anywhere.
class MainMdiArea : public QMdiArea
{
    Q_OBJECT
public:
    using QMdiArea::QMdiArea;

    static bool isNextChildKey(const QKeyEvent &event);

protected:
    // QMdiArea watches its child windows' keys through this filter; the
    // switching keys are swallowed before it sees them.
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};
