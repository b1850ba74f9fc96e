/*
 * Turns every text and question into a Message and hands it to the virtual show() of one object. A
 * process-wide pointer picks that object; while it is null, current() falls back to a console one
 * that cannot ask anything. The recording variant stores what it is shown and replays queued
 * answers in order.
 */
#include "Messenger.h"

#include <QTextStream>

namespace {

// Used when no GUI and no test installed a messenger: the text still reaches
// someone, and no question blocks.
class ConsoleMessenger final : public Messenger
{
public:
    Button show(const Message &message) override
    {
        QTextStream err(stderr);
        const char *kind = "";
        switch (message.icon) {
        case Icon::Error: kind = "error: "; break;
        case Icon::Warning: kind = "warning: "; break;
        default: break;
        }
        err << kind << message.text << Qt::endl;
        return message.defaultButton;
    }
};

ConsoleMessenger &consoleMessenger()
{
    // Built on first use, so current() also works while other static objects are still being
    // constructed.
    static ConsoleMessenger messenger;
    return messenger;
}

Messenger *g_messenger = nullptr;

} // namespace

void Messenger::error(const QString &text, const QString &caption)
{
    show({Icon::Error, caption, text, {Button::Ok}, Button::Ok});
}

void Messenger::warning(const QString &text, const QString &caption)
{
    show({Icon::Warning, caption, text, {Button::Ok}, Button::Ok});
}

void Messenger::information(const QString &text, const QString &caption)
{
    show({Icon::Information, caption, text, {Button::Ok}, Button::Ok});
}

bool Messenger::confirm(const QString &text, const QString &caption, bool defaultYes)
{
    // Any answer other than Yes, such as Cancel or None, counts as a refusal.
    return show({Icon::Question,
                 caption,
                 text,
                 {Button::Yes, Button::No},
                 defaultYes ? Button::Yes : Button::No}) == Button::Yes;
}

Messenger &Messenger::current()
{
    return g_messenger ? *g_messenger : consoleMessenger();
}

void Messenger::install(Messenger *messenger)
{
    g_messenger = messenger;
}

Messenger::Button RecordingMessenger::show(const Message &message)
{
    m_messages.append(message);
    // Each queued answer serves one message: with Yes and No queued, a third message gets its own
    // default.
    if (m_answers.empty())
        return message.defaultButton;
    const Button answer = m_answers.front();
    m_answers.pop_front();
    return answer;
}

QStringList RecordingMessenger::texts() const
{
    QStringList result;
    for (const Message &m : m_messages)
        result.append(m.text);
    return result;
}
