#pragma once

#include "CommandLine.h"

#include <QDateTime>
#include <QString>

class QDebug;

// The control ticket with which the family's online product starts a
// desktop program: an identifier on the command line behind a protocol
// prefix ("tlplus:"), plus the tenant, organisation and file details that
// belong to it. Only the identifier is read here; the other fields are
// filled by whoever talks to the online product.
//
// The three access keys are held in memory only, overwritten when the
// object goes, and shown masked in every text form of the ticket.
class TTlplusControlTicketInfo
{
public:
    TTlplusControlTicketInfo() = default;
    ~TTlplusControlTicketInfo();
    TTlplusControlTicketInfo(const TTlplusControlTicketInfo &) = delete;
    TTlplusControlTicketInfo &operator=(const TTlplusControlTicketInfo &) = delete;

    // Reads the identifier behind sProtocolHandler from the program's
    // command line. The command line comes from a web link, so only a GUID
    // (braced or plain, any case) is taken, kept as upper-case braced text.
    // False, with an empty identifier, when none is there or it is no GUID.
    bool ReadControlTicketFromCmdLine(const QString &sProtocolHandler);
    bool ReadControlTicketFromCmdLine(const CommandLine &cmd, const QString &sProtocolHandler);

    // Every field on one line for diagnostics; the access keys masked.
    QString toString() const;

    const QString &TlplusControlTicketGuid() const { return m_tlplusControlTicketGuid; }
    void setTlplusControlTicketGuid(const QString &v) { m_tlplusControlTicketGuid = v; }
    const QString &TenantUserId() const { return m_tenantUserId; }
    void setTenantUserId(const QString &v) { m_tenantUserId = v; }
    const QString &TenantId() const { return m_tenantId; }
    void setTenantId(const QString &v) { m_tenantId = v; }
    int TenantType() const { return m_tenantType; }
    void setTenantType(int v) { m_tenantType = v; }
    const QString &OrganizationId() const { return m_organizationId; }
    void setOrganizationId(const QString &v) { m_organizationId = v; }
    const QString &BranchId() const { return m_branchId; }
    void setBranchId(const QString &v) { m_branchId = v; }
    const QString &BorrowerId() const { return m_borrowerId; }
    void setBorrowerId(const QString &v) { m_borrowerId = v; }
    const QString &CreditAnalysisId() const { return m_creditAnalysisId; }
    void setCreditAnalysisId(const QString &v) { m_creditAnalysisId = v; }
    // A null date-time stands for the unset date (0).
    const QDateTime &CreatedOn() const { return m_createdOn; }
    void setCreatedOn(const QDateTime &v) { m_createdOn = v; }
    int ActionType() const { return m_actionType; }
    void setActionType(int v) { m_actionType = v; }
    const QString &FileVersionsId() const { return m_fileVersionsId; }
    void setFileVersionsId(const QString &v) { m_fileVersionsId = v; }
    const QString &TlSetupVersionsId() const { return m_tlSetupVersionsId; }
    void setTlSetupVersionsId(const QString &v) { m_tlSetupVersionsId = v; }
    int TlSetupVersionNumber() const { return m_tlSetupVersionNumber; }
    void setTlSetupVersionNumber(int v) { m_tlSetupVersionNumber = v; }
    const QString &TlSetupReadOnlyFileName() const { return m_tlSetupReadOnlyFileName; }
    void setTlSetupReadOnlyFileName(const QString &v) { m_tlSetupReadOnlyFileName = v; }
    const QString &TlSetupEditFileName() const { return m_tlSetupEditFileName; }
    void setTlSetupEditFileName(const QString &v) { m_tlSetupEditFileName = v; }
    const QString &ShardKeyPrefix() const { return m_shardKeyPrefix; }
    void setShardKeyPrefix(const QString &v) { m_shardKeyPrefix = v; }
    const QString &TenantKeyPrefix() const { return m_tenantKeyPrefix; }
    void setTenantKeyPrefix(const QString &v) { m_tenantKeyPrefix = v; }
    const QString &AzureStorageAccountName() const { return m_azureStorageAccountName; }
    void setAzureStorageAccountName(const QString &v) { m_azureStorageAccountName = v; }
    const QString &ShardKeySecret() const { return m_shardKeySecret; }
    void setShardKeySecret(const QString &v);
    const QString &KornstatKeySecret() const { return m_kornstatKeySecret; }
    void setKornstatKeySecret(const QString &v);
    const QString &StorageKeySecret() const { return m_storageKeySecret; }
    void setStorageKeySecret(const QString &v);

    // "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" from a braced or plain GUID in
    // any case; empty for anything else.
    static QString normalisedTicketGuid(const QString &text);

private:
    QString m_tlplusControlTicketGuid;
    QString m_tenantUserId;
    QString m_tenantId;
    int m_tenantType = 0;
    QString m_organizationId;
    QString m_branchId;
    QString m_borrowerId;
    QString m_creditAnalysisId;
    QDateTime m_createdOn;
    int m_actionType = 0;
    QString m_fileVersionsId;
    QString m_tlSetupVersionsId;
    int m_tlSetupVersionNumber = 0;
    QString m_tlSetupReadOnlyFileName;
    QString m_tlSetupEditFileName;
    QString m_shardKeyPrefix;
    QString m_tenantKeyPrefix;
    QString m_azureStorageAccountName;
    QString m_shardKeySecret;
    QString m_kornstatKeySecret;
    QString m_storageKeySecret;
};

// The same text as toString(): the access keys never reach a debug stream.
QDebug operator<<(QDebug debug, const TTlplusControlTicketInfo &ticket);
