/*
 * Sends one GetSoftwareUpdateInfo request at a time over SOAP and turns the reply into an Answer.
 * Starting a request builds a SoapCall, whose finished signal is passed through interpret and
 * emitted again as this object's own. The sent status and address travel in the connected lambda,
 * because interpret falls back on them when the reply leaves them out.
 */
#include "UpdateServiceClient.h"

#include "SoapCall.h"

UpdateServiceClient::UpdateServiceClient(SoapTransport &transport, QObject *parent)
    : QObject(parent), m_transport(transport)
{}

UpdateServiceClient::~UpdateServiceClient() = default;

void UpdateServiceClient::getSoftwareUpdateInfo(const QUrl &endpoint, const QString &softwareName,
                                                const QString &serialNumber, const QString &fileVersion,
                                                int updateStatus, const QString &updateIniUrl)
{
    using Soap::Parameter;
    // An earlier call is disconnected first, so its late reply cannot pass for the new one. It is
    // deleted through the event loop because this method may be running inside that call's own
    // finished signal.
    if (m_call) {
        disconnect(m_call.get(), nullptr, this, nullptr);
        m_call.release()->deleteLater();
    }
    m_call = std::make_unique<SoapCall>(
        m_transport, endpoint, QStringLiteral("GetSoftwareUpdateInfo"),
        QList<Parameter>{Parameter::string(QStringLiteral("SoftwareName"), softwareName),
                         Parameter::string(QStringLiteral("SerialNumber"), serialNumber),
                         Parameter::string(QStringLiteral("FileVersion"), fileVersion),
                         Parameter::integer(QStringLiteral("UpdateStatus"), updateStatus),
                         Parameter::string(QStringLiteral("UpdateIniURL"), updateIniUrl)});
    connect(m_call.get(), &SoapCall::finished, this,
            [this, updateStatus, updateIniUrl](const SoapCallResult &r) {
                Q_EMIT finished(interpret(r, updateStatus, updateIniUrl));
            });
    m_call->start();
}

void UpdateServiceClient::abort()
{
    if (m_call)
        m_call->abort();
}

UpdateServiceClient::Answer UpdateServiceClient::interpret(const SoapCallResult &r, int sentStatus,
                                                           const QString &sentUrl)
{
    Answer a;
    a.updateStatus = sentStatus;
    a.updateIniUrl = sentUrl;
    if (!r.ok) {
        a.errorText = r.errorText;
        return a;
    }
    const Soap::Value *result = r.message.value(QStringLiteral("return"));
    const std::optional<bool> value = result ? result->toBool() : std::nullopt;
    if (!value) {
        a.errorText = QStringLiteral("The answer has no result");
        return a;
    }
    if (const Soap::Value *status = r.message.value(QStringLiteral("UpdateStatus"))) {
        const std::optional<qint32> s = status->toInt();
        // A nil status without a number counts as 0, other text that is no number fails the
        // answer, and a missing status keeps the sent value.
        if (!s && !status->nil) {
            a.errorText = QStringLiteral("The answer's UpdateStatus is not a number");
            return a;
        }
        a.updateStatus = s.value_or(0);
    }
    if (const Soap::Value *url = r.message.value(QStringLiteral("UpdateIniURL")))
        a.updateIniUrl = url->nil ? QString() : url->text.trimmed();
    // Set only here, so the early returns above report a failed call.
    a.callOk = true;
    a.result = *value;
    return a;
}
