#pragma once

#include "Messenger.h"

class QWidget;

// Shows messages as modal QMessageBox dialogs over the active window.
class MessageBoxMessenger final : public Messenger
{
public:
    Button show(const Message &message) override;
};
