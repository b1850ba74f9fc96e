#pragma once

#include <QThread>
#include <QUrl>

#include <atomic>

// Tells the benchmark service to run one request: posts an empty form to
// the trigger URL on a thread of its own, at the lowest priority, and frees
// itself when the answer (or the failure) is in. Nobody waits for it; the
// wait dialog's polling notices whether the report arrives.
class TLaunchKornstat : public QThread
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

    // Starts the thread at the lowest priority; it deletes itself when done.
    void Start();

protected:
    void run() override;

private:
    const QUrl m_url;
    std::atomic<int> m_returnValue{1};
};
