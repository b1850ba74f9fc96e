#pragma once

#include "InstallScope.h"

#include <QList>
#include <QString>

#include <deque>

// Every message box the programs show goes through one Messenger: error,
// warning and information boxes and questions. The GUI installs a
// QMessageBox implementation (platform/ui); tests install a
// RecordingMessenger, so no modal box ever blocks a test. Without either, a
// console messenger writes the texts to standard error and answers the
// default button.
class Messenger
{
public:
    enum class Icon { None, Error, Warning, Information, Question };
    enum class Button { None, Ok, Cancel, Yes, No, Abort, Retry, Ignore, YesToAll, NoToAll };

    struct Message
    {
        Icon icon = Icon::None;
        QString caption; // empty: the application's title
        QString text;
        QList<Button> buttons{Button::Ok};
        Button defaultButton = Button::Ok;
    };

    virtual ~Messenger() = default;

    // Shows the message and answers the button chosen.
    virtual Button show(const Message &message) = 0;

    void error(const QString &text, const QString &caption = {});
    void warning(const QString &text, const QString &caption = {});
    void information(const QString &text, const QString &caption = {});
    // Yes/No question; true for Yes.
    bool confirm(const QString &text, const QString &caption = {}, bool defaultYes = true);

    // The process-wide messenger.
    static Messenger &current();
    // Installs messenger (not owned); nullptr restores the console messenger.
    static void install(Messenger *messenger);
};

// Keeps every message shown and answers from a script (then the default).
class RecordingMessenger final : public Messenger
{
public:
    Button show(const Message &message) override;

    void queueAnswer(Button answer) { m_answers.push_back(answer); }
    const QList<Message> &messages() const { return m_messages; }
    QStringList texts() const;
    void clear() { m_messages.clear(); }

private:
    QList<Message> m_messages;
    std::deque<Button> m_answers;
};

using MessengerScope = InstallScope<Messenger>;
