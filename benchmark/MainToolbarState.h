#pragma once

#include <QList>
#include <QPointer>

class QToolBar;
class QWidget;

// Dims the toolbars of the main window's toolbar panel (its own and those a
// child window placed there) while a child window works and gives them back
// afterwards. Dimming saves the enabled state of every control on the
// toolbars (toolbars in their order on the panel, controls in order) and
// disables it; a
// second dim keeps the first saved states. Restoring walks the same
// controls: a button bound to an action takes the action's current state
// (it may have changed meanwhile), any other control its saved state.
class MainToolbarState
{
public:
    // The panel whose layout holds the toolbars.
    void setPanel(QWidget *panel);

    void dim();
    // Nothing when no states are saved.
    void restore();
    bool dimmed() const { return m_dimmed; }
    int savedCount() const { return int(m_saved.size()); }

    // The toolbars on the panel and their controls, in walk order.
    QList<QToolBar *> toolbars() const;
    QList<QWidget *> controls() const;

private:
    void refresh() const;

    QPointer<QWidget> m_panel;
    QList<bool> m_saved;
    bool m_dimmed = false;
};
