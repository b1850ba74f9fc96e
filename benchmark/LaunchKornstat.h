#pragma once

#include <QObject>
#include <QUrl>

#include <atomic>
#include <memory>

class QThread;

// Tells the benchmark service to run one request: posts an empty form to
// the trigger URL on a thread of its own, at the lowest priority, and frees
// itself when the answer (or the failure) is in. Nobody waits for it; the
// wait dialog's polling notices whether the report arrives.
//
// The thread is a member rather than a base, so Start() is the only way to
// run it and the trigger always frees itself afterwards.
class TLaunchKornstat : public QObject
{
    Q_OBJECT
public:
    // The service may run the report inside this request, so the transfer
    // may take long before anything comes back.
    static constexpr int kTransferTimeoutMs = 15 * 60 * 1000;

    explicit TLaunchKornstat(QUrl url, QObject *parent = nullptr);
    ~TLaunchKornstat() override;

    const QUrl &URL() const { return m_url; }
    // 0 after a successful POST or a connection the server closed
    // gracefully; 1 after any other failure. Valid once the thread ended.
    int ReturnValue() const { return m_returnValue.load(); }

    // Starts the thread at the lowest priority; the object deletes itself
    // once finished() has been emitted.
    void Start();
    // Asks a running POST to give up (the program is closing).
    void requestInterruption();
    // Waits at most msecs for the thread to end; true when it has ended.
    bool wait(int msecs);

Q_SIGNALS:
    // The thread ended with this return value; emitted on the object's own
    // thread, just before the object deletes itself.
    void finished(int returnValue);

private:
    void post();

    const QUrl m_url;
    std::atomic<int> m_returnValue{1};
    std::unique_ptr<QThread> m_thread;
};
