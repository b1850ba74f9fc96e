/*
 * Shows a message as a blocking dialog and hands the answer back as one of the caller's own button
 * values. The two switch helpers translate in one direction, so show converts the offered buttons
 * a second time to find the one that was clicked.
 */
#include "MessageBoxMessenger.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace {

QMessageBox::StandardButton toStandard(Messenger::Button b)
{
    // There is no default label, so a compiler can warn when a new enumerator is not mapped;
    // unmapped values end as NoButton.
    switch (b) {
    case Messenger::Button::Ok: return QMessageBox::Ok;
    case Messenger::Button::Cancel: return QMessageBox::Cancel;
    case Messenger::Button::Yes: return QMessageBox::Yes;
    case Messenger::Button::No: return QMessageBox::No;
    case Messenger::Button::Abort: return QMessageBox::Abort;
    case Messenger::Button::Retry: return QMessageBox::Retry;
    case Messenger::Button::Ignore: return QMessageBox::Ignore;
    case Messenger::Button::YesToAll: return QMessageBox::YesToAll;
    case Messenger::Button::NoToAll: return QMessageBox::NoToAll;
    case Messenger::Button::None: break;
    }
    return QMessageBox::NoButton;
}

QMessageBox::Icon toIcon(Messenger::Icon icon)
{
    switch (icon) {
    case Messenger::Icon::Error: return QMessageBox::Critical;
    case Messenger::Icon::Warning: return QMessageBox::Warning;
    case Messenger::Icon::Information: return QMessageBox::Information;
    case Messenger::Icon::Question: return QMessageBox::Question;
    case Messenger::Icon::None: break;
    }
    return QMessageBox::NoIcon;
}

} // namespace

Messenger::Button MessageBoxMessenger::show(const Message &message)
{
    QMessageBox box(toIcon(message.icon),
                    message.caption.isEmpty() ? QApplication::applicationDisplayName() : message.caption,
                    message.text, QMessageBox::NoButton, QApplication::activeWindow());
    for (Button b : message.buttons)
        box.addButton(toStandard(b));
    // Qt ignores a default button that is not in the box yet, so this must follow the loop that
    // adds them.
    box.setDefaultButton(toStandard(message.defaultButton));
    box.exec();
    const auto clicked = box.standardButton(box.clickedButton());
    // With an empty list Qt supplies its own OK button; that click matches nothing here and ends
    // in the fallback below, as defaultButton.
    for (Button b : message.buttons) {
        if (toStandard(b) == clicked)
            return b;
    }
    // Closed with Escape or the window's close box.
    return message.buttons.contains(Button::Cancel) ? Button::Cancel
           : message.buttons.contains(Button::No)   ? Button::No
                                                    : message.defaultButton;
}
