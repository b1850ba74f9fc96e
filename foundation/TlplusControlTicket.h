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

    const QString &TlplusControlTicketGuid() const { return FsTlplusControlTicketGuid; }
    void setTlplusControlTicketGuid(const QString &v) { FsTlplusControlTicketGuid = v; }
    const QString &TenantUserId() const { return FsTenantUserId; }
    void setTenantUserId(const QString &v) { FsTenantUserId = v; }
    const QString &TenantId() const { return FsTenantId; }
    void setTenantId(const QString &v) { FsTenantId = v; }
    int TenantType() const { return FsTenantType; }
    void setTenantType(int v) { FsTenantType = v; }
    const QString &OrganizationId() const { return FsOrganizationId; }
    void setOrganizationId(const QString &v) { FsOrganizationId = v; }
    const QString &BranchId() const { return FsBranchId; }
    void setBranchId(const QString &v) { FsBranchId = v; }
    const QString &BorrowerId() const { return FsBorrowerId; }
    void setBorrowerId(const QString &v) { FsBorrowerId = v; }
    const QString &CreditAnalysisId() const { return FsCreditAnalysisId; }
    void setCreditAnalysisId(const QString &v) { FsCreditAnalysisId = v; }
    // A null date-time stands for the unset date (0).
    const QDateTime &CreatedOn() const { return FdtCreatedOn; }
    void setCreatedOn(const QDateTime &v) { FdtCreatedOn = v; }
    int ActionType() const { return FiActionType; }
    void setActionType(int v) { FiActionType = v; }
    const QString &FileVersionsId() const { return FsFileVersionsId; }
    void setFileVersionsId(const QString &v) { FsFileVersionsId = v; }
    const QString &TlSetupVersionsId() const { return FsTlSetupVersionsId; }
    void setTlSetupVersionsId(const QString &v) { FsTlSetupVersionsId = v; }
    int TlSetupVersionNumber() const { return FiTlSetupVersionNumber; }
    void setTlSetupVersionNumber(int v) { FiTlSetupVersionNumber = v; }
    const QString &TlSetupReadOnlyFileName() const { return FsTlSetupReadOnlyFileName; }
    void setTlSetupReadOnlyFileName(const QString &v) { FsTlSetupReadOnlyFileName = v; }
    const QString &TlSetupEditFileName() const { return FsTlSetupEditFileName; }
    void setTlSetupEditFileName(const QString &v) { FsTlSetupEditFileName = v; }
    const QString &ShardKeyPrefix() const { return FsShardKeyPrefix; }
    void setShardKeyPrefix(const QString &v) { FsShardKeyPrefix = v; }
    const QString &TenantKeyPrefix() const { return FsTenantKeyPrefix; }
    void setTenantKeyPrefix(const QString &v) { FsTenantKeyPrefix = v; }
    const QString &AzureStorageAccountName() const { return FsAzureStorageAccountName; }
    void setAzureStorageAccountName(const QString &v) { FsAzureStorageAccountName = v; }
    const QString &ShardKeySecret() const { return FsShardKeySecret; }
    void setShardKeySecret(const QString &v);
    const QString &KornstatKeySecret() const { return FsKornstatKeySecret; }
    void setKornstatKeySecret(const QString &v);
    const QString &StorageKeySecret() const { return FsStorageKeySecret; }
    void setStorageKeySecret(const QString &v);

    // "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" from a braced or plain GUID in
    // any case; empty for anything else.
    static QString normalisedTicketGuid(const QString &text);

private:
    QString FsTlplusControlTicketGuid;
    QString FsTenantUserId;
    QString FsTenantId;
    int FsTenantType = 0;
    QString FsOrganizationId;
    QString FsBranchId;
    QString FsBorrowerId;
    QString FsCreditAnalysisId;
    QDateTime FdtCreatedOn;
    int FiActionType = 0;
    QString FsFileVersionsId;
    QString FsTlSetupVersionsId;
    int FiTlSetupVersionNumber = 0;
    QString FsTlSetupReadOnlyFileName;
    QString FsTlSetupEditFileName;
    QString FsShardKeyPrefix;
    QString FsTenantKeyPrefix;
    QString FsAzureStorageAccountName;
    QString FsShardKeySecret;
    QString FsKornstatKeySecret;
    QString FsStorageKeySecret;
};

// The same text as toString(): the access keys never reach a debug stream.
QDebug operator<<(QDebug debug, const TTlplusControlTicketInfo &ticket);
