/*
 * Takes a control ticket identifier from the command line, holds the ticket's details and renders
 * them as text for logging. An identifier is stored only in one normalised form, and a failed read
 * leaves it empty. The three key secrets are wiped when replaced and on destruction, and the text
 * output shows them masked.
 */
#include "TlplusControlTicket.h"

#include "SecretText.h"
#include "ZephUtils.h"

#include <QDebug>
#include <QRegularExpression>
#include <QStringList>

TTlplusControlTicketInfo::~TTlplusControlTicketInfo()
{
    SecretText::wipe(FsShardKeySecret);
    SecretText::wipe(FsKornstatKeySecret);
    SecretText::wipe(FsStorageKeySecret);
}

// Returns the identifier in braces and upper case, or an empty string for anything else. The
// pattern must match the whole text, so surrounding spaces or extra characters are refused.
// "1a2b3c4d-0000-1111-2222-333344445555" becomes "{1A2B3C4D-0000-1111-2222-333344445555}".
QString TTlplusControlTicketInfo::normalisedTicketGuid(const QString &text)
{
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
    // Cleared first, so a failed read cannot leave an earlier ticket's identifier in place.
    FsTlplusControlTicketGuid.clear();
    QString value;
    if (!GetCommandLineValue(cmd, sProtocolHandler, sProtocolHandler, value))
        return false;
    // Anybody can put a link with this protocol on a web page: whatever is
    // not a ticket identifier stops here.
    FsTlplusControlTicketGuid = normalisedTicketGuid(value);
    return !FsTlplusControlTicketGuid.isEmpty();
}

void TTlplusControlTicketInfo::setShardKeySecret(const QString &v)
{
    // The old text is wiped before the assignment, because afterwards the member no longer refers
    // to that buffer. QString shares its buffer on plain assignment, so the new value goes through
    // ownCopy; the other two secret setters follow the same order.
    SecretText::wipe(FsShardKeySecret);
    FsShardKeySecret = SecretText::ownCopy(v);
}

void TTlplusControlTicketInfo::setKornstatKeySecret(const QString &v)
{
    SecretText::wipe(FsKornstatKeySecret);
    FsKornstatKeySecret = SecretText::ownCopy(v);
}

void TTlplusControlTicketInfo::setStorageKeySecret(const QString &v)
{
    SecretText::wipe(FsStorageKeySecret);
    FsStorageKeySecret = SecretText::ownCopy(v);
}

// Joins name=value pairs with "; " in a fixed order. An invalid creation time gives an empty
// value. Any secret added to this list must go through SecretText::masked, since the debug
// operator prints this text.
QString TTlplusControlTicketInfo::toString() const
{
    const auto pair = [](const char *name, const QString &value) {
        return QLatin1String(name) + QLatin1Char('=') + value;
    };
    const QStringList parts{
        pair("TlplusControlTicketGuid", FsTlplusControlTicketGuid),
        pair("TenantUserId", FsTenantUserId),
        pair("TenantId", FsTenantId),
        pair("TenantType", QString::number(FsTenantType)),
        pair("OrganizationId", FsOrganizationId),
        pair("BranchId", FsBranchId),
        pair("BorrowerId", FsBorrowerId),
        pair("CreditAnalysisId", FsCreditAnalysisId),
        pair("CreatedOn", FdtCreatedOn.isValid() ? FdtCreatedOn.toString(Qt::ISODate) : QString()),
        pair("ActionType", QString::number(FiActionType)),
        pair("FileVersionsId", FsFileVersionsId),
        pair("TlSetupVersionsId", FsTlSetupVersionsId),
        pair("TlSetupVersionNumber", QString::number(FiTlSetupVersionNumber)),
        pair("TlSetupReadOnlyFileName", FsTlSetupReadOnlyFileName),
        pair("TlSetupEditFileName", FsTlSetupEditFileName),
        pair("ShardKeyPrefix", FsShardKeyPrefix),
        pair("TenantKeyPrefix", FsTenantKeyPrefix),
        pair("AzureStorageAccountName", FsAzureStorageAccountName),
        pair("ShardKeySecret", SecretText::masked(FsShardKeySecret)),
        pair("KornstatKeySecret", SecretText::masked(FsKornstatKeySecret)),
        pair("StorageKeySecret", SecretText::masked(FsStorageKeySecret)),
    };
    return parts.join(QStringLiteral("; "));
}

QDebug operator<<(QDebug debug, const TTlplusControlTicketInfo &ticket)
{
    // Restores the stream's quoting and spacing settings on return, so noquote does not affect
    // what the caller prints next.
    const QDebugStateSaver saver(debug);
    debug.noquote() << "TTlplusControlTicketInfo(" << ticket.toString() << ")";
    return debug;
}
