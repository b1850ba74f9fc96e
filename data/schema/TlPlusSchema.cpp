/*
 * Describes a database as data: each table is a name plus a compact column text, from which the
 * shared TlSchemaDdl helpers answer lookups and build the SQL. Both table() and createStatements()
 * read the list held by tables(), so one edit there reaches them both. The refs form a tree below
 * TlFileActionPlus, whose longest branch runs through CreditAnalysis and FileVersions to
 * FileContents; Version stands outside it. Editing the list leaves CurrentVersion in the header as
 * it was, so the two have to be kept in step by hand.
 */
#include "TlPlusSchema.h"

namespace TlPlusSchema {

// The function-local static is built on the first call, with the language guarding concurrent
// first calls, and lives until program exit. Callers share one const vector, so references to its
// elements stay valid for that time.
const std::vector<TlTableSpec> &tables()
{
    // The key comes first in each table and each ref points to a table higher in the list; keep
    // parents before children when adding one. CreditAnalysisId in TlFileActionPlus is a plain
    // guid: a ref there would close a circle, since CreditAnalysis already refers back to the
    // action. Adjacent literals join with nothing between them, so the space ending "RoleId " is
    // what separates it from "guid".
    static const std::vector<TlTableSpec> all = {
        {"Version", "Version_Guid guid key, CurrentVersion int, DateCreated datetime, ChangesMade memo"},
        {"TlFileActionPlus",
         "TlFileActionId guid key, ActionType int, TlSetupVersionNumber int, CreatedOn datetime, "
         "ShardKeyPrefix memo, AzureStorageAccountName memo, TenantKeyPrefix memo, TenantUserId guid, "
         "OrganizationId guid, BorrowerId guid, CreditAnalysisId guid, FileVersionsId guid, "
         "TlSetupVersionsId guid"},
        {"LocalPermissions", "LocalPermissionsId guid key, Feature text(40), Action text(40), "
                             "TlFileActionId guid ref TlFileActionPlus, PermissionId guid"},
        {"LocalBorrower",
         "LocalBorrowerId guid key, TlBusinessType int, BusinessName text(255), TaxID text(20), "
         "PrimaryBankerName text(255), BranchStateAbbr text(2), IsArchived bool, IsTestBorrower bool, "
         "ArchivedOn datetime, CreatedOn datetime, CustomerNumber memo, FirstName memo, LastName memo, "
         "Middle memo, "
         "TlFileActionId guid ref TlFileActionPlus, BorrowerId guid, OrganizationId guid, "
         "BorrowerTypeLookupId guid, LocationId guid, BranchId guid, PrimaryBankerUserId guid, "
         "ArchivedByUserId guid, CreatedBy guid"},
        {"LocalLocation",
         "LocalLocationId guid key, Address1 text(255), Address2 text(255), City text(255), State text(2), "
         "PostalCode text(10), Phone text(40), MobilePhone text(40), Fax text(40), Website memo, "
         "EmailAddress memo, LocalBorrowerId guid ref LocalBorrower, LocationId guid"},
        {"LocalTlUser", "LocalTlUserId guid key, FirstName text(255), Middle text(255), LastName text(255), "
                        "EmailAddress text(255), LocalTimeZone text(255), IsActive bool, IsArchived bool, "
                        "CreatedOn datetime, "
                        "DeactivatedOn datetime, LastLoggedIn datetime, ArchivedOn datetime, "
                        "TlFileActionId guid ref TlFileActionPlus, TlUserId guid, TenantId guid, RoleId "
                        "guid, CreatedBy guid, "
                        "DeactivatedBy guid, ArchivedByUserId guid"},
        {"CreditAnalysis", "CreditAnalysisId guid key, FileType int, VersionNumber int, CheckoutLocation "
                           "int, FileName text(80), "
                           "IsArchived bool, ViewOnlyCopy bool, CheckoutDate datetime, ArchivedOn datetime, "
                           "TlFileActionId guid ref TlFileActionPlus, BorrowerId guid, CheckOutUserId guid, "
                           "ArchivedByUserId guid, "
                           "FileId guid"},
        {"FileVersions",
         "FileVersionsId guid key, VersionNumber int, CheckinUserName text(255), FileModifiedDate datetime, "
         "CheckinDate datetime, UserComments memo, ChangeLog memo, CreditAnalysisId guid ref CreditAnalysis, "
         "CheckinUserId guid, AzureBlobFileName guid"},
        {"FileContents", "FileContentsId guid key, ContentType int, DateModified datetime, DateCreated "
                         "datetime, Description memo, "
                         "FileVersionsId guid ref FileVersions"},
        {"LocalOrganization",
         "LocalOrganizationId guid key, TlsetupVersionNumber int, LaunchTilloraPreference int, "
         "OrganizationName text(255), CustomerMoniker text(255), LocalTimeZone text(255), LogoMD5Hash "
         "text(32), "
         "IsActive bool, IsArchived bool, ArchivedOn datetime, TlsetupCheckOutDate datetime, "
         "TlFileActionId guid ref TlFileActionPlus, OrganizationId guid, TenantId guid, ArchivedByUserId "
         "guid, "
         "TlsetupCheckOutUserId guid, AzureBlobLogoName guid"},
        {"LocalDocumentTypeLookup",
         "LocalDocumentTypeLookupId guid key, SortOrder int, TilloraDocumentTypeCode int, "
         "DocumentTypeName text(255), LocalOrganizationId guid ref LocalOrganization, DocumentTypeLookupId "
         "guid"},
    };
    return all;
}

// The pointer type leaves room for a null answer, so test the result before reading it.
const TlTableSpec *table(const QString &name)
{
    return TlSchemaDdl::findTable(tables(), name);
}

// Returns text only; the caller has to run the statements against an open database.
QStringList createStatements()
{
    return TlSchemaDdl::createStatements(tables());
}

} // namespace TlPlusSchema
