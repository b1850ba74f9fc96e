/*
 * Answers SOAP calls and file downloads from one release folder, with optional misbehaviour for
 * the downloads. A SOAP request is logged, parsed and dispatched by operation name; the update
 * check reads the version from the folder's description and leaves the verdict to UpdateDecision.
 * A download is logged, resolved to a real path inside the folder and then sent either in one
 * piece or block by block through sendBlock, where the fault modes act. Handlers run on the HTTP
 * server's threads, so the log and the fault setting have a mutex each, and waiting replies share
 * a condition variable that stop() signals.
 */
#include "UpdateService.h"

#include "IniFile.h"
#include "SoapCodec.h"
#include "UpdateDecision.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr size_t kMaxSoapRequestBytes = 1024 * 1024;
constexpr qint64 kMaxDescriptionBytes = 1024 * 1024;
// Together with the default log size of 256 this bounds the logged bodies to 256 x 64 KiB = 16
// MiB.
constexpr qsizetype kLoggedBodyBytes = 64 * 1024;

// What one reply sends: an open release file (closed when the last reply
// using it ends) or bytes prepared in memory (the description).
struct OpenFile
{
    // The caller passes a path with its links already resolved, so a link as the last component
    // means it was swapped since; O_NOFOLLOW makes that open fail.
    explicit OpenFile(const QString &path)
        : fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW))
    {
        // The path was checked before; what it names may have changed since.
        struct stat st;
        if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
            ::close(fd);
            fd = -1;
        }
    }
    explicit OpenFile(QByteArray bytes) : memory(std::move(bytes)) {}
    ~OpenFile()
    {
        if (fd >= 0)
            ::close(fd);
    }
    // A copy would hold the same descriptor, and the second destructor would close it again.
    OpenFile(const OpenFile &) = delete;
    OpenFile &operator=(const OpenFile &) = delete;

    // The path constructor leaves memory null, so after a failed open both tests are false and
    // handleFile answers 500.
    bool isOpen() const { return fd >= 0 || !memory.isNull(); }
    // Takes the offset from the caller and keeps no position of its own; pread does not move the
    // descriptor's either. At the end of the data it returns 0, which sendBlock treats as a
    // failure.
    ssize_t read(char *buffer, size_t n, size_t offset) const
    {
        if (fd >= 0)
            return ::pread(fd, buffer, n, static_cast<off_t>(offset));
        if (offset >= static_cast<size_t>(memory.size()))
            return 0;
        // With 10 bytes in memory, offset 8 and n 4, this gives 2. The test above keeps the
        // subtraction from wrapping around.
        const size_t got = std::min(n, static_cast<size_t>(memory.size()) - offset);
        std::memcpy(buffer, memory.constData() + offset, got);
        return static_cast<ssize_t>(got);
    }

    int fd = -1;
    QByteArray memory;
};

Soap::Parameter str(const char *name, const QString &value)
{
    return Soap::Parameter::string(QString::fromLatin1(name), value);
}

} // namespace

// State behind the public class, reached from the server's threads and from the owner's. After
// construction this code changes just two options, fault and faultFile, both in setFault.
struct UpdateService::Impl
{
    Options m_options;
    HttpServiceHost m_host;

    mutable QMutex m_logMutex;
    QList<RecordedRequest> m_log;

    // Held replies of the Stall fault wait here until stop().
    std::mutex m_stallMutex;
    std::condition_variable m_stallWake;
    std::atomic<bool> m_stopping{false};

    QString baseUrl() const
    {
        if (!m_options.publicUrl.isEmpty()) {
            QString u = m_options.publicUrl;
            while (u.endsWith(QLatin1Char('/')))
                u.chop(1);
            return u;
        }
        return m_host.baseUrl();
    }

    // Opens the description anew on each call, because the folder's release may be replaced while
    // the service runs.
    QString releaseVersion() const
    {
        IniFile ini(QDir(m_options.releaseDir).filePath(QLatin1String(kDescriptionName)));
        return ini.readString(QStringLiteral("KsUpdate"), QStringLiteral("Version"));
    }

    void record(const httplib::Request &req, const QByteArray &body = {})
    {
        RecordedRequest r;
        r.method = QString::fromStdString(req.method);
        r.path = QString::fromStdString(req.path);
        r.soapAction = QByteArray::fromStdString(req.get_header_value("SOAPAction"));
        r.contentType = QByteArray::fromStdString(req.get_header_value("Content-Type"));
        r.body = body.left(kLoggedBodyBytes);
        // The strings are built before this point, so the lock covers just the list.
        QMutexLocker lock(&m_logMutex);
        // Only the latest: a service that runs for months keeps no history.
        while (!m_log.isEmpty() && m_log.size() >= m_options.requestLogSize)
            m_log.removeFirst();
        // With a limit of 0 or less the loop above has emptied the log and nothing is added, which
        // turns logging off.
        if (m_options.requestLogSize > 0)
            m_log.append(r);
    }

    static void reply(httplib::Response &res, int status, const QByteArray &xml)
    {
        res.status = status;
        res.set_content(xml.constData(), static_cast<size_t>(xml.size()), "text/xml; charset=utf-8");
    }

    // SOAP 1.1 over HTTP requires status 500 for a fault, even when the client's request is to
    // blame.
    static void fault(httplib::Response &res, const QString &code, const QString &text)
    {
        reply(res, 500, Soap::buildFault({code, text, {}, {}}));
    }

    void handleSoap(const httplib::Request &req, const QByteArray &body, httplib::Response &res)
    {
        // Recorded before answering, so a client that has its answer finds it logged.
        record(req, body);
        const QByteArray type = QByteArray::fromStdString(req.get_header_value("Content-Type")).trimmed();
        // A prefix test in lower case, so "Text/XML; charset=utf-8" passes too.
        if (!type.toLower().startsWith("text/xml"))
            return fault(res, QStringLiteral("SOAP-ENV:Client"),
                         QStringLiteral("Content-Type must be text/xml"));
        const Soap::ParseResult parsed = Soap::parse(body);
        if (!parsed.ok)
            return fault(res, QStringLiteral("SOAP-ENV:Client"), parsed.error);
        const Soap::Message &m = parsed.message;
        if (m.isFault() || m.namespaceUri != QLatin1String(Soap::kServiceNamespace))
            return fault(res, QStringLiteral("SOAP-ENV:Client"), QStringLiteral("Unknown interface"));
        // An absent parameter reads as a null string instead of causing a fault. A call without
        // SoftwareName thus fails the name check in decide() and is answered with return false.
        auto text = [&m](const char *name) {
            const Soap::Value *v = m.value(QString::fromLatin1(name));
            return v ? v->text : QString();
        };
        if (m.operation == QLatin1String("GetSoftwareUpdateInfo")) {
            const UpdateDecision::Answer a = UpdateDecision::decide(
                text("SoftwareName"), text("FileVersion"), releaseVersion(),
                baseUrl() + QLatin1String(kFilesPath) + QLatin1String(kDescriptionName));
            int status = a.status;
            QString url = a.updateIniUrl;
            if (!a.result) {
                // Out-parameters go back as they came when no status could be found.
                const Soap::Value *sent = m.value(QStringLiteral("UpdateStatus"));
                // A missing or non-numeric UpdateStatus goes back as 0.
                status = sent ? sent->toInt().value_or(0) : 0;
                url = text("UpdateIniURL");
            }
            return reply(res, 200,
                         Soap::buildResponse(
                             m.operation, {Soap::Parameter::integer(QStringLiteral("UpdateStatus"), status),
                                           str("UpdateIniURL", url),
                                           Soap::Parameter::boolean(QStringLiteral("return"), a.result)}));
        }
        // The echo operations touch neither the folder nor the fault mode. A missing Value comes
        // back as an empty string here and as 0 below.
        if (m.operation == QLatin1String("EchoString"))
            return reply(res, 200, Soap::buildResponse(m.operation, {str("return", text("Value"))}));
        if (m.operation == QLatin1String("EchoInteger")) {
            const Soap::Value *v = m.value(QStringLiteral("Value"));
            return reply(
                res, 200,
                Soap::buildResponse(m.operation, {Soap::Parameter::integer(QStringLiteral("return"),
                                                                           v ? v->toInt().value_or(0) : 0)}));
        }
        fault(res, QStringLiteral("SOAP-ENV:Client"),
              QStringLiteral("Unknown operation %1").arg(m.operation));
    }

    // Guards fault and faultFile, which setFault may change while downloads are being answered.
    mutable QMutex m_faultMutex;

    // Called once per download and the result is carried along by value, so a later setFault
    // leaves a running transfer as it began. An empty faultFile matches every name.
    Fault faultFor(const QString &name) const
    {
        QMutexLocker lock(&m_faultMutex);
        const bool applies =
            m_options.faultFile.isEmpty() || m_options.faultFile.compare(name, Qt::CaseInsensitive) == 0;
        return applies ? m_options.fault : Fault::None;
    }

    // Sends [offset, offset+length) of the file, honouring the fault mode.
    bool sendBlock(const std::shared_ptr<OpenFile> &file, qint64 size, size_t offset, size_t length,
                   httplib::DataSink &sink, Fault fault)
    {
        // Rounds down: 2 for a size of 5, and 0 for a size of 1, where Drop ends the reply before
        // the first byte.
        const size_t half = static_cast<size_t>(size / 2);
        // Returning false makes httplib give up the connection. The Content-Length already sent
        // promised more, so the client sees a truncated body.
        if (fault == Fault::Drop && offset >= half)
            return false;
        if (fault == Fault::Stall && offset >= half) {
            // Trickle one byte now and then: a client that has left makes the write fail.
            std::unique_lock<std::mutex> lock(m_stallMutex);
            // Wakes early when stop() sets the flag; otherwise the second half leaves at no more
            // than about ten bytes a second.
            m_stallWake.wait_for(lock, std::chrono::milliseconds(100), [this] { return m_stopping.load(); });
            if (m_stopping)
                return false;
            length = 1;
        }
        if (fault == Fault::Slow) {
            std::unique_lock<std::mutex> lock(m_stallMutex);
            m_stallWake.wait_for(lock, std::chrono::milliseconds(m_options.slowDelayMs),
                                 [this] { return m_stopping.load(); });
            if (m_stopping)
                return false;
        }
        // Drop and Stall must break exactly at half, so the block that would cross it is
        // shortened. For a size of 1000000 and blocks of 262144, half is 500000: the first block
        // is full and the second is cut to 237856. The next call then starts at half and meets the
        // tests above.
        size_t n = std::min(length, static_cast<size_t>(m_options.blockBytes));
        if ((fault == Fault::Drop || fault == Fault::Stall) && offset < half)
            n = std::min(n, half - offset);
        std::string buffer(n, '\0');
        const ssize_t got = file->read(buffer.data(), n, offset);
        // Zero means the file has become shorter than the size announced for it; the reply is
        // broken off, since the promised length can't be met.
        if (got <= 0)
            return false;
        // Fewer bytes than asked for are fine: httplib calls again with the offset moved on by
        // what was written.
        return sink.write(buffer.data(), static_cast<size_t>(got));
    }

    // The real path of a regular file of the release folder, or empty. A
    // link in the folder that leads out of it serves nothing.
    QString releaseFile(const QString &name) const
    {
        // canonicalFilePath resolves links and gives an empty string for a path that does not
        // exist.
        const QString folder = QFileInfo(m_options.releaseDir).canonicalFilePath();
        const QFileInfo file(QDir(m_options.releaseDir).filePath(name));
        const QString real = file.canonicalFilePath();
        if (folder.isEmpty() || real.isEmpty() || !QFileInfo(real).isFile())
            return {};
        // The slash in the prefix keeps a folder "/srv/rel" from accepting "/srv/rel2/a.zip". The
        // search for another slash starts right after it, at index 9 here, and refuses files in
        // subfolders such as "/srv/rel/old/a.zip".
        if (!real.startsWith(folder + QLatin1Char('/')) ||
            real.indexOf(QLatin1Char('/'), folder.size() + 1) >= 0)
            return {};
        return real;
    }

    void handleFile(const httplib::Request &req, httplib::Response &res)
    {
        record(req);
        const QString name = QString::fromStdString(req.matches[1]);
        // A refused name gives an empty path here, which the test below turns into a 404, the same
        // reply as for the NotFound fault.
        const QFileInfo info(releaseFile(name));
        const Fault fault = faultFor(name);
        if (fault == Fault::NotFound || info.filePath().isEmpty() || name.startsWith(QLatin1Char('.'))) {
            res.status = 404;
            res.set_content("Not found", "text/plain");
            return;
        }
        const bool isText = name.endsWith(QLatin1String(".ini"), Qt::CaseInsensitive) ||
                            name.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive);
        const char *type = isText ? "text/plain" : "application/octet-stream";
        std::shared_ptr<OpenFile> file;
        if (name.compare(QLatin1String(kDescriptionName), Qt::CaseInsensitive) == 0) {
            // The description names the other files: give it this service's address.
            QFile f(info.filePath());
            // The size is tested before readAll, which would bring the whole file into memory.
            if (info.size() > kMaxDescriptionBytes || !f.open(QIODevice::ReadOnly)) {
                res.status = 500;
                return;
            }
            QByteArray text = f.readAll();
            text.replace(kBaseUrlToken, baseUrl().toUtf8());
            // Without a fault the text can go out at once. With one it is wrapped in an OpenFile,
            // so that sendBlock can cut or delay it like a file on disk.
            if (fault == Fault::None) {
                res.set_content(text.constData(), static_cast<size_t>(text.size()), type);
                return;
            }
            file = std::make_shared<OpenFile>(text);
        } else {
            file = std::make_shared<OpenFile>(info.filePath());
        }
        if (!file->isOpen()) {
            res.status = 500;
            return;
        }
        // For the description this has to be the length after the address was put in, not the
        // length on disk; half and Content-Length both follow from it.
        const qint64 size = file->fd >= 0 ? info.size() : file->memory.size();
        // The missing Content-Length is the whole misbehaviour here, so the blocks are sent with
        // Fault::None. An empty file calls done() on the first round.
        if (fault == Fault::Chunked) {
            res.set_chunked_content_provider(type, [this, file, size](size_t offset,
                                                                      httplib::DataSink &sink) {
                if (offset >= static_cast<size_t>(size)) {
                    sink.done();
                    return true;
                }
                return sendBlock(file, size, offset, static_cast<size_t>(size) - offset, sink, Fault::None);
            });
            return;
        }
        // The provider runs after handleFile has returned. Its copy of the shared pointer keeps
        // the descriptor open until httplib drops the provider.
        res.set_content_provider(
            static_cast<size_t>(size), type,
            [this, file, size, fault](size_t offset, size_t length, httplib::DataSink &sink) {
                return sendBlock(file, size, offset, length, sink, fault);
            });
    }
};

UpdateService::UpdateService(Options options) : m_impl(std::make_unique<Impl>())
{
    m_impl->m_options = std::move(options);
}

// The handlers use m_impl through this, so serving has to end before the members go.
UpdateService::~UpdateService()
{
    stop();
}

// Calling it while running changes nothing and returns true. Routes are registered between
// create() and the host's start(), so they are in place when the first request arrives.
bool UpdateService::start(QString *error)
{
    if (m_impl->m_host.isRunning())
        return true;
    if (!QFileInfo(m_impl->m_options.releaseDir).isDir()) {
        if (error)
            *error = QStringLiteral("The release folder %1 does not exist").arg(m_impl->m_options.releaseDir);
        return false;
    }
    if (!m_impl->m_host.create(m_impl->m_options, kMaxSoapRequestBytes, error))
        return false;
    httplib::Server &svr = m_impl->m_host.server();
    m_impl->m_host.postWithBody(kSoapPath,
                                [this](const httplib::Request &req, const QByteArray &body,
                                       httplib::Response &res) { m_impl->handleSoap(req, body, res); });
    // The captured name is what handleFile reads as matches[1]. It starts with a letter or digit
    // and holds no slash, so "../x" doesn't match.
    svr.Get(R"(/updates/([A-Za-z0-9][A-Za-z0-9._-]*))",
            [this](const httplib::Request &req, httplib::Response &res) { m_impl->handleFile(req, res); });
    // Cleared for a start after an earlier stop(); left set, it would end Slow and Stall replies
    // at once.
    m_impl->m_stopping = false;
    return m_impl->m_host.start(error);
}

void UpdateService::stop()
{
    if (!m_impl->m_host.isRunning())
        return;
    {
        // Setting the flag under the mutex of the waiters closes the gap between their test of it
        // and their sleep; otherwise the wake-up could be missed and the full delay slept out.
        std::lock_guard<std::mutex> lock(m_impl->m_stallMutex);
        m_impl->m_stopping = true;
    }
    // Waiting replies are released before the host is told to stop, so they don't hold up its
    // shutdown.
    m_impl->m_stallWake.notify_all();
    m_impl->m_host.stop();
}

void UpdateService::setFault(Fault fault, const QString &faultFile)
{
    QMutexLocker lock(&m_impl->m_faultMutex);
    m_impl->m_options.fault = fault;
    m_impl->m_options.faultFile = faultFile;
}

int UpdateService::port() const
{
    return m_impl->m_host.port();
}

QString UpdateService::baseUrl() const
{
    return m_impl->baseUrl();
}

// Returns a copy made under the lock, which later requests don't alter.
QList<UpdateService::RecordedRequest> UpdateService::requests() const
{
    QMutexLocker lock(&m_impl->m_logMutex);
    return m_impl->m_log;
}

void UpdateService::clearRequests()
{
    QMutexLocker lock(&m_impl->m_logMutex);
    m_impl->m_log.clear();
}

// Ignores case, so "DROP" works. An unknown or empty text returns false and leaves *fault as it
// was.
bool UpdateService::parseFault(const QString &text, Fault *fault)
{
    static const struct
    {
        const char *name;
        Fault fault;
    } names[] = {{"none", Fault::None}, {"404", Fault::NotFound},    {"drop", Fault::Drop},
                 {"slow", Fault::Slow}, {"chunked", Fault::Chunked}, {"stall", Fault::Stall}};
    for (const auto &n : names) {
        if (text.compare(QLatin1String(n.name), Qt::CaseInsensitive) == 0) {
            *fault = n.fault;
            return true;
        }
    }
    return false;
}
