/*
 * Swallows the window-switching keys at two points: in the filter for watched objects and in the
 * area's own key handler. Both rely on isNextChildKey.
 */
#include "MainMdiArea.h"

#include <QKeyEvent>

bool MainMdiArea::isNextChildKey(const QKeyEvent &event)
{
    if (!(event.modifiers() & Qt::ControlModifier))
        return false;
    const int key = event.key();
    return key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_F6;
}

bool MainMdiArea::eventFilter(QObject *watched, QEvent *event)
{
    // The type check must come first, because the cast is valid only for key events.
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease ||
         event->type() == QEvent::ShortcutOverride) &&
        isNextChildKey(*static_cast<QKeyEvent *>(event)))
        return true;
    return QMdiArea::eventFilter(watched, event);
}

void MainMdiArea::keyPressEvent(QKeyEvent *event)
{
    if (isNextChildKey(*event)) {
        event->accept();
        return;
    }
    QMdiArea::keyPressEvent(event);
}
