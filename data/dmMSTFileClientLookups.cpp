// The lookups and selections of the master-list client.
#include "dmMSTFileClient.h"

#include "ClientDataSet.h"
#include "ZephKeyUtils.h"

#include <QCoreApplication>

namespace {
const QString HistoricCode = QStringLiteral("HistoricCode");
const QString Description = QStringLiteral("Description");
} // namespace

// Moves the dataset's cursor: after a hit it stands on the found row. notFound is returned just
// for a missing row; a found row with an empty result field gives empty text.
QString TdmMSTFileClient::lookupText(ClientDataSet *dataSet, const QString &keyField, const QVariant &key,
                                     const QString &resultField, const QString &notFound)
{
    if (!dataSet->locate(keyField, key))
        return notFound;
    return dataSet->fieldByName(resultField).asString();
}

// For lists that LoadData leaves closed. A list that is already open keeps its rows and is not
// read again.
void TdmMSTFileClient::ensureOpen(ClientDataSet *dataSet)
{
    if (!dataSet->isActive())
        dataSet->open();
}

QString TdmMSTFileClient::GetHDBReportTypeName(int ReportType)
{
    return lookupText(cdsLookupHDBReportType, QStringLiteral("ReportType"), ReportType, Description);
}

QString TdmMSTFileClient::GetDocSectionName(int SectionCode)
{
    return lookupText(cdsDocSection, QStringLiteral("SectionCode"), SectionCode, Description);
}

QString TdmMSTFileClient::GetCropTypeDescription(int iCropType)
{
    return lookupText(cdsCropType, HistoricCode, iCropType, Description);
}

QString TdmMSTFileClient::GetVaddDescription(int iVaddCode)
{
    return lookupText(cdsVaddEnt, HistoricCode, iVaddCode, Description);
}

// Does not go through lookupText because the choice between two fields has to be made on the same
// found row.
QString TdmMSTFileClient::GetVaddShortDesc(int iVaddCode)
{
    if (!cdsVaddEnt->locate(HistoricCode, iVaddCode))
        return QString();
    const QString shortDesc = cdsVaddEnt->fieldByName(QStringLiteral("ShortDesc")).asString();
    return shortDesc.isEmpty() ? cdsVaddEnt->fieldByName(Description).asString() : shortDesc;
}

// An unknown code 7 comes back as "7", so the user still sees which code was stored. A known code
// with an empty description gives empty text, not the number.
QString TdmMSTFileClient::GetLaborCatDesc(int iHistCode)
{
    return lookupText(cdsLaborCategory, HistoricCode, iHistCode, Description, QString::number(iHistCode));
}

QString TdmMSTFileClient::GetMktChEntDesc(int iHistCode, bool bShortName)
{
    // bShortName only selects the column. An empty short name is returned as it is, without the
    // fallback to the description that GetVaddShortDesc has.
    return lookupText(cdsMktChEnterprise, HistoricCode, iHistCode,
                      bShortName ? QStringLiteral("ShortDesc") : Description, QString::number(iHistCode));
}

QString TdmMSTFileClient::GetMktChOvhdExpAllocDesc(int iHistCode)
{
    return lookupText(cdsMktChOvhdExpAllocOpt, HistoricCode, iHistCode, Description,
                      QString::number(iHistCode));
}

QString TdmMSTFileClient::GetFileContentTypeDesc(int ContentTypeCode)
{
    // Needed because lookupText searches the dataset as it finds it and does not open it.
    ensureOpen(cdsFileContentTypes);
    return lookupText(cdsFileContentTypes, QStringLiteral("ContentType"), ContentTypeCode, Description);
}

QString TdmMSTFileClient::GetImportCategoryDesc(int CategoryCode)
{
    return lookupText(cdsImportCategories, HistoricCode, CategoryCode, Description);
}

QString TdmMSTFileClient::GetTlQifCatDesc(int iCatHistCode)
{
    return lookupText(cdsQ_CategoryTypes, HistoricCode, iCatHistCode, Description);
}

QString TdmMSTFileClient::GetBsImpLoanActionDesc(int iBsImpLoanAction)
{
    return lookupText(cdsImportLoanAction, HistoricCode, iBsImpLoanAction, Description);
}

// Opens the transforms when needed and leaves the cursor on the match. That position has a lasting
// effect: it decides which transform's field maps GetXMLFieldMap searches afterwards.
bool TdmMSTFileClient::locateTransform(const QString &TransformName)
{
    ensureOpen(cdsXMLTransforms);
    return cdsXMLTransforms->locate(Description, TransformName, ClientDataSet::LocateOption::CaseInsensitive);
}

QString TdmMSTFileClient::GetXMLSchema(const QString &TransformName)
{
    if (!locateTransform(TransformName))
        return QString();
    return cdsXMLTransforms->fieldByName(QStringLiteral("XMLSchema")).asString();
}

QString TdmMSTFileClient::GetXMLTransform(const QString &TransformName)
{
    if (!locateTransform(TransformName))
        return QString();
    return cdsXMLTransforms->fieldByName(QStringLiteral("XMLTransformData")).asString();
}

// An unknown name and a stored version of 0 give the same answer. Like the two methods above, this
// moves the current transform.
int TdmMSTFileClient::GetXMLTransformVersion(const QString &TransformName)
{
    if (!locateTransform(TransformName))
        return 0;
    return cdsXMLTransforms->fieldByName(QStringLiteral("Version")).asInteger();
}

QString TdmMSTFileClient::GetXMLFieldMap(const QString &XMLDataSetName, const QString &XMLFieldName)
{
    // Before a transform has been opened there are no maps to search, so the answer is empty text
    // and not a dataset error.
    if (!cdsXMLFieldMaps->isActive())
        return QString();
    // Both names must match in the same row; the values are listed in the order of the field
    // names. No case option is passed here, unlike the search for the transform's name.
    if (!cdsXMLFieldMaps->locate(QStringLiteral("XMLDatasetName;XMLFieldName"),
                                 QVariantList{XMLDataSetName, XMLFieldName}))
        return QString();
    return cdsXMLFieldMaps->fieldByName(QStringLiteral("DBFieldName")).asString();
}

bool TdmMSTFileClient::GetTenantOrgIdsWithKornstatGroupCode(int iGroupCode, QString &sTenantId,
                                                            QString &sOrganizationId)
{
    // Cleared before the search, so after a false result both outputs are empty and hold nothing
    // of the caller's earlier values.
    sTenantId.clear();
    sOrganizationId.clear();
    if (!cdsKornstat_Groups->locate(QStringLiteral("GroupCode"), iGroupCode))
        return false;
    sTenantId = cdsKornstat_Groups->fieldByName(QStringLiteral("Tlplus_TenantId")).asString();
    sOrganizationId = cdsKornstat_Groups->fieldByName(QStringLiteral("Tlplus_OrganizationId")).asString();
    return true;
}

// The reverse of GetTenantOrgIdsWithKornstatGroupCode. Both ids must match in one row, without
// regard to letter case, and 0 stands for no match.
int TdmMSTFileClient::GetKornstatGroupCodeWithTenantOrgIds(const QString &sTenantId,
                                                           const QString &sOrganizationId)
{
    if (!cdsKornstat_Groups->locate(QStringLiteral("Tlplus_TenantId;Tlplus_OrganizationId"),
                                    QVariantList{sTenantId, sOrganizationId},
                                    ClientDataSet::LocateOption::CaseInsensitive))
        return 0;
    return cdsKornstat_Groups->fieldByName(QStringLiteral("GroupCode")).asInteger();
}

int TdmMSTFileClient::GetIndustrySector(int NAICSCode)
{
    // Integer division keeps the first two digits of a six-digit code: 111900 / 10000 = 11. A
    // shorter code loses too much, as 1119 gives 0.
    return NAICSCode / 10000;
}

QString TdmMSTFileClient::GetCropTenureDescription(int iCropTenure)
{
    static const char *const Names[] = {"Owned",        "Cash Rented",  "Share Rented", "Rented Out",
                                        "Own/CashRent", "Own/ShrRent",  "Own/RentOut",  "Cash/ShrRent",
                                        "Cash/RentOut", "Cash/RentOut", "Own/Csh/Shr",  "Multiple"};
    // Codes run from 1 to 12 and the array from 0 to 11, so code 1 is "Owned" and code 12 is
    // "Multiple"; 0 and 13 give empty text. The upper bound is written out, so it must change
    // together with the array.
    if (iCropTenure < 1 || iCropTenure > 12)
        return QString();
    return QString::fromLatin1(Names[iCropTenure - 1]);
}

int TdmMSTFileClient::GetCountyFIPSCodeByZip(const QString &ZipCode)
{
    // Blanks around the code are not part of it: " 12345" is 12345.
    const QString zip = ZipCode.trimmed().left(5);
    // A blank code is answered without running a query. Longer codes were cut above, so
    // "12345-6789" is looked up as "12345".
    if (zip.isEmpty())
        return 0;
    openGeneric(QStringLiteral("SELECT CountyFipsCode FROM ZipCodes WHERE ZipCode = :ZipCode"),
                ParamList{{QStringLiteral("ZipCode"), zip}});
    const int code = cdsGeneric->isEmpty() ? 0 : cdsGeneric->field(0).asInteger();
    // The number has been copied out, so the shared dataset can be emptied: no rows, parameters or
    // statement stay behind. If openGeneric raises, these lines are skipped and the error reaches
    // the caller.
    cdsGeneric->close();
    cdsGeneric->params().clear();
    cdsGeneric->setCommandText(QString());
    return code;
}

void TdmMSTFileClient::GetFSAFormData(const QString &FormName, int LoanCount, QByteArray &PDFStream)
{
    PDFStream.clear();
    QString name = FormName;
    // One loan or fewer uses the plain form name. For more, the count is added with two digits, so
    // 3 loans turn "Form" into "Form_03".
    if (LoanCount > 1)
        name = QStringLiteral("%1_%2").arg(FormName).arg(LoanCount, 2, 10, QLatin1Char('0'));
    // PDFStream was cleared at the top, so leaving here hands back an empty result without
    // touching the dataset.
    if (LoanCount >= 10)
        return;
    // Closed before the parameter changes so that open() fetches the form asked for now. It is
    // closed again at the end, and the bytes live on in PDFStream.
    cdsFSAForms->close();
    cdsFSAForms->params().setValue(QStringLiteral("FormName"), name);
    cdsFSAForms->open();
    if (!cdsFSAForms->isEmpty())
        PDFStream = cdsFSAForms->fieldByName(QStringLiteral("FormData")).asBytes();
    cdsFSAForms->close();
}

void TdmMSTFileClient::GetCashvoMWTemplate(QByteArray &AStream, int FileType)
{
    AStream.clear();
    // Without a version row the stream stays empty. Otherwise the current row is read as it
    // stands, with no search, so the result depends on where the cursor is.
    if (cdsTlMasterLists->isEmpty())
        return;
    AStream = cdsTlMasterLists
                  ->fieldByName(FileType == 1 ? QStringLiteral("FLO_MW") : QStringLiteral("FLO_MW_COMM"))
                  .asBytes();
}

// Shows only the active rows of one category and, when asked or when the category changes, resets
// their Include flags. With the same category and bClearFlags false, the rows and the user's
// selection stay as they are.
void TdmMSTFileClient::SetAnSpecialSortFilter(const QString &sCategory, bool bClearFlags)
{
    ClientDataSet *sorts = cdsAnSpecialSorts;
    bool changed = false;
    // Compared with the category the filter shows, not searched for in the
    // filter's text: a category that is part of another ("CROP" after
    // "CROPS") or of the condition's own words must still switch the rows.
    const bool sameFilter = !sCategory.isEmpty() && sorts->filtered() && m_spSortFilterCategory == sCategory;
    if (!sameFilter) {
        // The filter is switched off while its condition is replaced and comes back on only for a
        // non-empty category.
        sorts->setFiltered(false);
        if (!sCategory.isEmpty()) {
            // The dataset keeps the condition after this method has returned, so the condition
            // carries its own copy of the text and not a reference to the caller's string.
            const QString category = sCategory;
            sorts->setFilter([category](const RowRef &row) {
                return row.value(QStringLiteral("Category")).toString() == category &&
                       row.value(QStringLiteral("Active")).toInt() != 0;
            });
            sorts->setFiltered(true);
            m_spSortFilterCategory = sCategory;
            changed = true;
        } else {
            // An empty category removes the filter and shows the whole list. changed stays false,
            // so the flags are kept unless bClearFlags asks for the reset.
            sorts->setFilter(nullptr);
            m_spSortFilterCategory.clear();
        }
    }
    // Recorded on each call, including for an empty category. GetAnSpecialSortName compares
    // against it to decide whether the filter must be switched.
    m_lastSpSortCategory = sCategory;
    // The loop runs over the rows the filter lets through, so flags of other categories keep their
    // values. Include is no part of the filter's condition, so posting a row does not make it drop
    // out of the walk.
    if (bClearFlags || changed) {
        const Field include = sorts->fieldByName(QStringLiteral("Include"));
        sorts->first();
        while (!sorts->eof()) {
            sorts->edit();
            include.setValue(false);
            sorts->post();
            sorts->next();
        }
        sorts->first();
    }
}

void TdmMSTFileClient::SetAnSpSortIncludesFromCds(const QString &sCategory, ClientDataSet *cdsUsedItems)
{
    // Passing true makes the flags start from false even if the category is already shown. With no
    // used items the method ends there, leaving nothing selected.
    SetAnSpecialSortFilter(sCategory, true);
    if (!cdsUsedItems)
        return;
    const Field include = cdsAnSpecialSorts->fieldByName(QStringLiteral("Include"));
    cdsUsedItems->first();
    while (!cdsUsedItems->eof()) {
        // Used codes that are not among the visible rows are passed over, so inactive sorts and
        // those of other categories are not marked.
        if (cdsAnSpecialSorts->locate(HistoricCode, cdsUsedItems->fieldByName(HistoricCode).value())) {
            cdsAnSpecialSorts->edit();
            include.setValue(true);
            cdsAnSpecialSorts->post();
        }
        cdsUsedItems->next();
    }
}

QString TdmMSTFileClient::GetAnSpecialSortName(const QString &sCategory, int iHistoricCode,
                                               const QString &sNameFieldToReturn)
{
    // The filter is switched only for a different category, which spares repeated lookups the
    // work. Switching to a non-empty category also resets the Include flags of its rows, even
    // though false is passed, because the filter has changed.
    if (sCategory != m_lastSpSortCategory)
        SetAnSpecialSortFilter(sCategory, false);
    if (!cdsAnSpecialSorts->locate(HistoricCode, iHistoricCode))
        return QString();
    // The field name comes from the caller, so it is looked up with findField and tested; an
    // unknown name gives empty text.
    const Field name = cdsAnSpecialSorts->findField(sNameFieldToReturn);
    return name ? name.asString() : QString();
}

// Walks the visible rows from first to last, so the filter set before decides what can appear. The
// cursor is left at the end of the list.
QString TdmMSTFileClient::AnSpSortSelectedString()
{
    QString result;
    const Field include = cdsAnSpecialSorts->fieldByName(QStringLiteral("Include"));
    const Field shortName = cdsAnSpecialSorts->fieldByName(QStringLiteral("ShortName"));
    cdsAnSpecialSorts->first();
    while (!cdsAnSpecialSorts->eof()) {
        if (include.asBoolean())
            result += QStringLiteral(", ") + shortName.asString();
        cdsAnSpecialSorts->next();
    }
    if (result.isEmpty())
        return QStringLiteral("None");
    // Each name was added with ", " in front, so mid(2) drops the first separator: ", A, B"
    // becomes "A, B". The text is then cut to 40 characters, which can fall in the middle of a
    // name.
    return result.mid(2).left(40);
}

void TdmMSTFileClient::SetDocLoanRequestColumnFilter(int SectionCode)
{
    // Switched off while the condition changes, then on again; section 3 gives the condition
    // "SectionCode = 3".
    cdsDocLoanRequestColumn->setFiltered(false);
    cdsDocLoanRequestColumn->setFilterText(QStringLiteral("SectionCode = %1").arg(SectionCode));
    cdsDocLoanRequestColumn->setFiltered(true);
}

void TdmMSTFileClient::SetFLOPlanTypeFilter(int FileType)
{
    cdsFLOPlanType->setFiltered(false);
    // Only file type 2 hides the rows with code 0 or below. For other types the filter stays off
    // and its text is emptied, so the full list shows.
    if (FileType == 2) {
        cdsFLOPlanType->setFilterText(QStringLiteral("HistoricCode > 0"));
        cdsFLOPlanType->setFiltered(true);
    } else {
        cdsFLOPlanType->setFilterText(QString());
    }
}

void TdmMSTFileClient::SetupLvstGenderList(const QString &sFemaleName, const QString &sMaleName)
{
    // Deletes the row of the code first and then adds a new one, so calling again with other names
    // replaces the row and does not add a second one. The empty name is tested after the delete,
    // which is how it drops the row.
    const auto replace = [this](int code, int displayOrder, const QString &name) {
        if (cdsLvstGender->locate(HistoricCode, code))
            cdsLvstGender->deleteRecord();
        if (name.isEmpty())
            return;
        cdsLvstGender->append();
        cdsLvstGender->fieldByName(QStringLiteral("LivestockGender_Guid")).setValue(CreateTimeGuid());
        cdsLvstGender->fieldByName(QStringLiteral("DisplayOrder")).setValue(displayOrder);
        cdsLvstGender->fieldByName(HistoricCode).setValue(code);
        cdsLvstGender->fieldByName(Description).setValue(name);
        cdsLvstGender->fieldByName(QStringLiteral("Active")).setValue(true);
        cdsLvstGender->post();
    };
    // Code 0 is the female row, shown first, and code 1 the male row, shown second; the display
    // order is the code plus 1.
    replace(0, 1, sFemaleName);
    replace(1, 2, sMaleName);
}

bool TdmMSTFileClient::FindRMAData(const QString &NAICSCode)
{
    cdsRMAData->close();
    cdsRMAData->params().setValue(QStringLiteral("IndCd"), NAICSCode);
    cdsRMAData->open();
    // No match and several matches both answer false. The dataset stays open in each case, so
    // after true the caller can read the single row directly.
    return cdsRMAData->recordCount() == 1;
}

bool TdmMSTFileClient::OpenRMAData()
{
    CloseRMAData();
    return false;
}

void TdmMSTFileClient::CloseRMAData()
{
    // While the application object is being destroyed the datasets are left alone, and closing
    // them is skipped.
    if (QCoreApplication::closingDown())
        return;
    cdsRMAData->close();
    cdsRMAIndustry->close();
    cdsRMASector->close();
}
