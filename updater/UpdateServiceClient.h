#pragma once

#include "SoapCall.h"
#include "SoapTransport.h"

#include <QObject>
#include <QUrl>

#include <memory>

// The update service's one operation the updater calls:
// GetSoftwareUpdateInfo(SoftwareName, SerialNumber, FileVersion,
// var UpdateStatus, var UpdateIniURL): Boolean.
class UpdateServiceClient : public QObject
{
    Q_OBJECT
public:
    struct Answer
    {
        bool callOk = false;  // the service answered with a response
        QString errorText;    // why not
        bool result = false;  // the operation's Boolean
        int updateStatus = 0; // out-parameters; the sent values when missing
        QString updateIniUrl;
    };

    explicit UpdateServiceClient(SoapTransport &transport, QObject *parent = nullptr);
    ~UpdateServiceClient() override;

    void getSoftwareUpdateInfo(const QUrl &endpoint, const QString &softwareName, const QString &serialNumber,
                               const QString &fileVersion, int updateStatus, const QString &updateIniUrl);
    void abort();

    // Reads the answer of a finished call; exposed for tests.
    static Answer interpret(const SoapCallResult &result, int sentStatus, const QString &sentUrl);

Q_SIGNALS:
    void finished(const UpdateServiceClient::Answer &answer);

private:
    SoapTransport &m_transport;
    std::unique_ptr<SoapCall> m_call;
};

Q_DECLARE_METATYPE(UpdateServiceClient::Answer)
