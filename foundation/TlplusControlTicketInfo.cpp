/*
 * Parses, stores and prints the start ticket. A read clears the stored identifier, fetches the
 * text behind the protocol prefix from the command line and passes it through
 * normalisedTicketGuid, whose empty answer makes the read fail. The key setters and the destructor
 * overwrite old key text through SecretText, and toString masks those same three keys. The debug
 * operator prints through toString, so the masking is done in one place.
 */
#include "TlplusControlTicketInfo.h"

#include "SecretText.h"
#include "ZephUtils.h"

#include <QDebug>
#include <QRegularExpression>
#include <QStringList>

// Releasing a QString does not clear its characters, so the keys are overwritten while the members
// still exist. A further key field needs a line here, a masked entry in toString and a setter like
// the three below.
TTlplusControlTicketInfo::~TTlplusControlTicketInfo()
{
    SecretText::wipe(m_shardKeySecret);
    SecretText::wipe(m_kornstatKeySecret);
    SecretText::wipe(m_storageKeySecret);
}

QString TTlplusControlTicketInfo::normalisedTicketGuid(const QString &text)
{
    // The anchored pattern has to cover the whole text, so a leading blank or a trailing character
    // gives no match. Each brace is optional by itself, so a text with only one brace still
    // matches and is refused by the pairing test below.
    static const QRegularExpression guid(QRegularExpression::anchoredPattern(QStringLiteral(
        "\\{?([0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12})\\}?")));
    const QRegularExpressionMatch match = guid.match(text);
    if (!match.hasMatch())
        return {};
    // Braces come as a pair or not at all.
    if (text.startsWith(QLatin1Char('{')) != text.endsWith(QLatin1Char('}')))
        return {};
    return QLatin1Char('{') + match.captured(1).toUpper() + QLatin1Char('}');
}

bool TTlplusControlTicketInfo::ReadControlTicketFromCmdLine(const QString &sProtocolHandler)
{
    return ReadControlTicketFromCmdLine(CommandLine::fromApplication(), sProtocolHandler);
}

bool TTlplusControlTicketInfo::ReadControlTicketFromCmdLine(const CommandLine &cmd,
                                                            const QString &sProtocolHandler)
{
    // Cleared before the lookup, so a failed read cannot leave the identifier of an earlier one
    // behind. The other fields keep their values.
    m_tlplusControlTicketGuid.clear();
    QString value;
    if (!GetCommandLineValue(cmd, sProtocolHandler, sProtocolHandler, value))
        return false;
    // Anybody can put a link with this protocol on a web page: whatever is
    // not a ticket identifier stops here.
    m_tlplusControlTicketGuid = normalisedTicketGuid(value);
    return !m_tlplusControlTicketGuid.isEmpty();
}

void TTlplusControlTicketInfo::setShardKeySecret(const QString &v)
{
    // Assigning over the old key would only release its buffer, so the characters are overwritten
    // first.
    SecretText::wipe(m_shardKeySecret);
    m_shardKeySecret = SecretText::ownCopy(v);
}

void TTlplusControlTicketInfo::setKornstatKeySecret(const QString &v)
{
    SecretText::wipe(m_kornstatKeySecret);
    m_kornstatKeySecret = SecretText::ownCopy(v);
}

void TTlplusControlTicketInfo::setStorageKeySecret(const QString &v)
{
    SecretText::wipe(m_storageKeySecret);
    m_storageKeySecret = SecretText::ownCopy(v);
}

QString TTlplusControlTicketInfo::toString() const
{
    const auto pair = [](const char *name, const QString &value) {
        return QLatin1String(name) + QLatin1Char('=') + value;
    };
    const QStringList parts{
        pair("TlplusControlTicketGuid", m_tlplusControlTicketGuid),
        pair("TenantUserId", m_tenantUserId),
        pair("TenantId", m_tenantId),
        pair("TenantType", QString::number(m_tenantType)),
        pair("OrganizationId", m_organizationId),
        pair("BranchId", m_branchId),
        pair("BorrowerId", m_borrowerId),
        pair("CreditAnalysisId", m_creditAnalysisId),
        pair("CreatedOn", m_createdOn.isValid() ? m_createdOn.toString(Qt::ISODate) : QString()),
        pair("ActionType", QString::number(m_actionType)),
        pair("FileVersionsId", m_fileVersionsId),
        pair("TlSetupVersionsId", m_tlSetupVersionsId),
        pair("TlSetupVersionNumber", QString::number(m_tlSetupVersionNumber)),
        pair("TlSetupReadOnlyFileName", m_tlSetupReadOnlyFileName),
        pair("TlSetupEditFileName", m_tlSetupEditFileName),
        pair("ShardKeyPrefix", m_shardKeyPrefix),
        pair("TenantKeyPrefix", m_tenantKeyPrefix),
        pair("AzureStorageAccountName", m_azureStorageAccountName),
        pair("ShardKeySecret", SecretText::masked(m_shardKeySecret)),
        pair("KornstatKeySecret", SecretText::masked(m_kornstatKeySecret)),
        pair("StorageKeySecret", SecretText::masked(m_storageKeySecret)),
    };
    return parts.join(QStringLiteral("; "));
}

QDebug operator<<(QDebug debug, const TTlplusControlTicketInfo &ticket)
{
    // Puts the caller's quoting back on return; without it noquote() would stay in force for
    // whatever the caller writes next.
    const QDebugStateSaver saver(debug);
    debug.noquote() << "TTlplusControlTicketInfo(" << ticket.toString() << ")";
    return debug;
}
