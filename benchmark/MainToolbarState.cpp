/*
 * Turns a panel's toolbar controls off and on again, matching saved enabled states to controls by
 * position. Both dim and restore get their widgets from controls(), which walks the panel's layout
 * afresh each time, so the saved list fits only while the order of controls stays the same.
 * Switching the panel discards the saved states.
 */
#include "MainToolbarState.h"

#include <QAction>
#include <QLayout>
#include <QToolBar>
#include <QToolButton>

void MainToolbarState::setPanel(QWidget *panel)
{
    m_panel = panel;
    m_saved.clear();
    m_dimmed = false;
}

QList<QToolBar *> MainToolbarState::toolbars() const
{
    QList<QToolBar *> result;
    const QLayout *layout = m_panel ? m_panel->layout() : nullptr;
    for (int i = 0; layout && i < layout->count(); ++i) {
        if (auto *bar = qobject_cast<QToolBar *>(layout->itemAt(i)->widget()))
            result.append(bar);
    }
    return result;
}

QList<QWidget *> MainToolbarState::controls() const
{
    QList<QWidget *> result;
    const QList<QToolBar *> bars = toolbars();
    for (QToolBar *bar : bars) {
        const QList<QAction *> actions = bar->actions();
        for (QAction *action : actions) {
            if (QWidget *widget = bar->widgetForAction(action))
                result.append(widget);
        }
    }
    return result;
}

void MainToolbarState::dim()
{
    // A second pass would record the already disabled controls as false and lose their real
    // states.
    if (m_dimmed)
        return;
    const QList<QWidget *> widgets = controls();
    m_saved.clear();
    for (QWidget *widget : widgets) {
        m_saved.append(widget->isEnabled());
        widget->setEnabled(false);
    }
    refresh();
    m_dimmed = true;
}

void MainToolbarState::restore()
{
    if (m_saved.isEmpty())
        return;
    const QList<QWidget *> widgets = controls();
    for (int i = 0; i < widgets.size(); ++i) {
        // With three saved states, a fourth control that has no default action lies past the end
        // of the list and keeps its current state.
        QWidget *widget = widgets.at(i);
        const auto *button = qobject_cast<QToolButton *>(widget);
        if (button && button->defaultAction())
            widget->setEnabled(button->defaultAction()->isEnabled());
        else if (i < m_saved.size())
            widget->setEnabled(m_saved.at(i));
    }
    refresh();
    m_dimmed = false;
}

void MainToolbarState::refresh() const
{
    const QList<QToolBar *> bars = toolbars();
    for (QToolBar *bar : bars)
        bar->update();
}
