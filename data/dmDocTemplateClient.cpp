/*
 * Holds a document template as a main row with attachments and sections, where each section has
 * its own data table, loan request, text and figure rows. Loading passes through the base class,
 * then brings old section text to the current rich text form and tidies the section order; saving
 * stamps the main row before the base class stores it. Copying from another template rebuilds the
 * section hierarchy under new keys and upgrades the text by the source's version. The section
 * details follow the cursor of cdsDocSections, so code that reads or writes them has to position
 * that dataset first.
 */
#include "dmDocTemplateClient.h"

#include "ClientDataSet.h"
#include "KornstatText.h"
#include "RiskReportVarsHelperClass.h"
#include "ZephKeyUtils.h"
#include "dmTlCustomServer.h"
#include "frmDocDXUtil.h"

#include <QHash>

#include <stdexcept>

namespace {

// Shared by the field definitions and by the methods that read the fields, so that both use one
// spelling.
const QString kRtfText = QStringLiteral("RTFText");
const QString kDisplayOrder = QStringLiteral("DisplayOrder");
const QString kVersion = QStringLiteral("Version");

// A GUID field of 38 characters, the length of the text form with braces: 32 hex digits, 4 hyphens
// and 2 braces.
FieldDef guidKey(const char *name)
{
    return FieldDef(QString::fromLatin1(name), FieldType::Guid, 38);
}

// Builds three levels: the template, its attachments and sections, and the four detail tables
// inside a section. Each table starts with its own key, and this order matters: copiedFields drops
// the first column as the key, and SetupDataFromSource reads section keys from field 0.
FieldDefs mainFieldDefs()
{
    FieldDefs defs;
    defs.push_back(guidKey("DocTemplateMain_GUID"));
    defs.emplace_back(QStringLiteral("Description"), FieldType::String, 50);
    defs.emplace_back(QStringLiteral("DateCreated"), FieldType::DateTime);
    defs.emplace_back(QStringLiteral("UserDateModified"), FieldType::DateTime);
    defs.emplace_back(QStringLiteral("Active"), FieldType::Boolean);
    defs.emplace_back(QStringLiteral("IsUserDefined"), FieldType::Boolean);
    defs.emplace_back(QStringLiteral("ZephDateModified"), FieldType::DateTime);
    for (const char *margin : {"LeftMargin", "RightMargin", "TopMargin", "BottomMargin"})
        defs.emplace_back(QString::fromLatin1(margin), FieldType::Float);
    defs.emplace_back(QStringLiteral("PageOrientation"), FieldType::Integer);
    defs.emplace_back(QStringLiteral("DefaultFont"), FieldType::Memo);
    defs.emplace_back(QStringLiteral("HeadingFont"), FieldType::Memo);
    defs.emplace_back(kVersion, FieldType::Integer);
    defs.emplace_back(QStringLiteral("PDFCoverPage"), FieldType::Blob);

    FieldDef attachments(QStringLiteral("sdsDocAttachments"), FieldType::DataSet);
    attachments.children.push_back(guidKey("DocAttachments_Guid"));
    attachments.children.push_back(guidKey("DocTemplateMain_GUID"));
    attachments.children.emplace_back(kDisplayOrder, FieldType::Integer);
    attachments.children.emplace_back(QStringLiteral("SectionCode"), FieldType::Integer);
    attachments.children.emplace_back(QStringLiteral("OutputOptions"), FieldType::Memo);
    attachments.children.emplace_back(QStringLiteral("HDBReportMain_Guid"), FieldType::Guid, 38);
    attachments.children.emplace_back(QStringLiteral("Description"), FieldType::String, 50);
    attachments.children.emplace_back(QStringLiteral("OtherPDFContents"), FieldType::Blob);
    defs.push_back(std::move(attachments));

    // Stays a local variable until its four detail tables have been added, and is moved into defs
    // only after that.
    FieldDef sections(QStringLiteral("sdsDocSections"), FieldType::DataSet);
    sections.children.push_back(guidKey("DocSections_Guid"));
    sections.children.push_back(guidKey("DocTemplateMain_GUID"));
    sections.children.emplace_back(kDisplayOrder, FieldType::Integer);
    sections.children.emplace_back(QStringLiteral("SectionCode"), FieldType::Integer);
    sections.children.emplace_back(QStringLiteral("Description"), FieldType::String, 50);
    sections.children.emplace_back(QStringLiteral("PrintHeaderDescription"), FieldType::Boolean);
    sections.children.emplace_back(QStringLiteral("PageBreakBeforeSection"), FieldType::Boolean);

    FieldDef dataTable(QStringLiteral("sdsDocDataTable"), FieldType::DataSet);
    dataTable.children.push_back(guidKey("DocDataTableSection_Guid"));
    dataTable.children.push_back(guidKey("DocSections_Guid"));
    dataTable.children.emplace_back(kDisplayOrder, FieldType::Integer);
    dataTable.children.emplace_back(QStringLiteral("HistoricCode"), FieldType::Integer);
    dataTable.children.emplace_back(QStringLiteral("Description"), FieldType::String, 50);
    sections.children.push_back(std::move(dataTable));

    // The field name has to stay spelled as it is here, because the constructor fetches the nested
    // dataset by the same text.
    FieldDef loan(QStringLiteral("sdsDocLoanReqest"), FieldType::DataSet);
    loan.children.push_back(guidKey("DocLoanRequestSection_Guid"));
    loan.children.push_back(guidKey("DocSections_Guid"));
    loan.children.emplace_back(kDisplayOrder, FieldType::Integer);
    loan.children.emplace_back(QStringLiteral("ColumnType"), FieldType::Integer);
    loan.children.emplace_back(QStringLiteral("Header"), FieldType::String, 25);
    loan.children.emplace_back(QStringLiteral("Width"), FieldType::Float);
    loan.children.emplace_back(QStringLiteral("SumColumn"), FieldType::Boolean);
    loan.children.emplace_back(QStringLiteral("Alignment"), FieldType::Integer);
    sections.children.push_back(std::move(loan));

    FieldDef text(QStringLiteral("sdsDocText"), FieldType::DataSet);
    text.children.push_back(guidKey("DocTextSection_Guid"));
    text.children.push_back(guidKey("DocSections_Guid"));
    text.children.emplace_back(kRtfText, FieldType::Memo);
    text.children.emplace_back(QStringLiteral("ViewMode"), FieldType::Integer);
    text.children.emplace_back(QStringLiteral("ZoomMode"), FieldType::Integer);
    text.children.emplace_back(QStringLiteral("ZoomPercent"), FieldType::Integer);
    sections.children.push_back(std::move(text));

    FieldDef figure(QStringLiteral("sdsDocFigure"), FieldType::DataSet);
    figure.children.push_back(guidKey("DocFigureSection_Guid"));
    figure.children.push_back(guidKey("DocSections_Guid"));
    figure.children.emplace_back(QStringLiteral("OutputOptions"), FieldType::Memo);
    figure.children.emplace_back(QStringLiteral("HDBReportMain_Guid"), FieldType::Guid, 38);
    figure.children.emplace_back(QStringLiteral("Description"), FieldType::String, 50);
    sections.children.push_back(std::move(figure));

    defs.push_back(std::move(sections));
    return defs;
}

// The columns a copied row takes over: all but its own key (the first
// column; the copy gets its own) and the link to its parent row (the copy
// belongs to this module's row). Named rather than counted: loaded rows
// come in the file's column order, where the link is not the second column.
QStringList copiedFields(ClientDataSet *source, const QString &parentLink)
{
    // A null source gives an empty list. The check below is needed because removeFirst must not be
    // called on an empty list.
    QStringList names = source ? source->fieldNames() : QStringList();
    if (!names.isEmpty())
        names.removeFirst();
    // Compared without regard to case, since the GUID columns are spelled with both _GUID and
    // _Guid. For the sections table with DocTemplateMain_GUID as the link, DocSections_Guid goes
    // as the first column and the link goes here, which leaves DisplayOrder, SectionCode and the
    // columns after them.
    names.removeIf([&](const QString &name) { return name.compare(parentLink, Qt::CaseInsensitive) == 0; });
    return names;
}

// A missing, closed or empty dataset all count as having no rows. The tests run in this order so
// that isEmpty is asked only of an open dataset.
bool hasRows(ClientDataSet *dataSet)
{
    return dataSet && dataSet->isActive() && !dataSet->isEmpty();
}

} // namespace

TdmDocTemplateClient::TdmDocTemplateClient(QObject *AOwner, ServerModule *ARemoteServer,
                                           std::shared_ptr<TdmTlCustomServer> SoapServer,
                                           TBaseIncomeList *Income, TBaseExpenseList *Expense, int FileType,
                                           const QString &CustomerGUID)
    : TdmTlCustomClient(AOwner, ARemoteServer, std::move(SoapServer), Income, Expense, FileType, CustomerGUID)
{
    cdsDocTemplateMain = new ClientDataSet(this);
    cdsDocTemplateMain->setObjectName(QStringLiteral("cdsDocTemplateMain"));
    // Has to come before the nested lookups below, which find their datasets by the field names
    // declared here.
    cdsDocTemplateMain->setFieldDefs(mainFieldDefs());
    const auto nested = [](ClientDataSet *master, const char *field, const char *name) {
        ClientDataSet *detail = master->nestedDataSet(QString::fromLatin1(field));
        detail->setObjectName(QString::fromLatin1(name));
        return detail;
    };
    cdsDocAttachments = nested(cdsDocTemplateMain, "sdsDocAttachments", "cdsDocAttachments");
    cdsDocSections = nested(cdsDocTemplateMain, "sdsDocSections", "cdsDocSections");
    // The four section details hang on cdsDocSections, not on the main dataset, so the sections
    // dataset must have been fetched first.
    cdsDocDataTableSection = nested(cdsDocSections, "sdsDocDataTable", "cdsDocDataTableSection");
    cdsDocLoanRequestSection = nested(cdsDocSections, "sdsDocLoanReqest", "cdsDocLoanRequestSection");
    cdsDocTextSection = nested(cdsDocSections, "sdsDocText", "cdsDocTextSection");
    cdsDocFigure = nested(cdsDocSections, "sdsDocFigure", "cdsDocFigure");
    // Only the main dataset is registered with a provider name; the others are nested in its rows
    // and are registered without one.
    registerClientDataSet(cdsDocTemplateMain, ProviderName());
    for (ClientDataSet *detail : {cdsDocAttachments, cdsDocSections, cdsDocDataTableSection,
                                  cdsDocLoanRequestSection, cdsDocTextSection, cdsDocFigure})
        registerClientDataSet(detail);

    // The data-packet export stays the XML packet: the binary packet of the
    // old platform means nothing here and nothing reads it back.
    const auto handler = [this](ClientDataSet *dataSet,
                                void (TdmDocTemplateClient::*method)(ClientDataSet *)) {
        // Binds a member function as the handler for new rows, so appended rows start with the
        // defaults set in the methods at the end.
        AddEventHandler(dataSet, ehtOnNewRecord, EventHandler::bind(this, method));
    };
    handler(cdsDocTemplateMain, &TdmDocTemplateClient::DocTemplateMainNewRecord);
    handler(cdsDocAttachments, &TdmDocTemplateClient::DocAttachmentsNewRecord);
    handler(cdsDocSections, &TdmDocTemplateClient::DocSectionsNewRecord);
    handler(cdsDocTextSection, &TdmDocTemplateClient::DocTextSectionNewRecord);
    handler(cdsDocDataTableSection, &TdmDocTemplateClient::DocDataTableSectionNewRecord);
    handler(cdsDocLoanRequestSection, &TdmDocTemplateClient::DocLoanRequestSectionNewRecord);
    handler(cdsDocFigure, &TdmDocTemplateClient::DocFigureNewRecord);
}

TdmDocTemplateClient::~TdmDocTemplateClient() = default;

QString TdmDocTemplateClient::GetServerInterface() const
{
    return TlServerInterfaces::IdmTlSetFileServer;
}

// Loads through the base class, then upgrades the text if asked and if a template arrived, using
// the version stored in the main row. The upgrade changes only the text; the Version field is
// raised in SaveData, when that is called with DoVersionUpdate.
bool TdmDocTemplateClient::LoadData(const QString &sUniqueIDList, bool DoVersionUpdate)
{
    const bool result = TdmTlCustomClient::LoadData(sUniqueIDList);
    if (result && DoVersionUpdate && hasRows(cdsDocTemplateMain))
        upgradeText(cdsDocTemplateMain->fieldByName(kVersion).asInteger());
    // Also reached after a failed load, where renumberSections returns at once if there are no
    // sections.
    renumberSections();
    return result;
}

// Stamps the modification time, and the version if asked, then lets the base class save. The stamp
// has to be posted first to be part of what is saved; if stamping throws, the result is false and
// the base class save is not called.
bool TdmDocTemplateClient::SaveData(bool DoVersionUpdate)
{
    // Without a loaded template there is nothing to stamp; putting an empty
    // dataset in edit would insert a blank template.
    if (hasRows(cdsDocTemplateMain)) {
        try {
            cdsDocTemplateMain->edit();
            cdsDocTemplateMain->fieldByName(QStringLiteral("UserDateModified")).setValue(NowUTC());
            if (DoVersionUpdate) {
                // A template already in a newer format keeps it: writing a
                // lower version would have its text upgraded again on load.
                const Field version = cdsDocTemplateMain->fieldByName(kVersion);
                // If the latest version were 3, a stored 2 would become 3 and a stored 4 would
                // stay 4.
                version.setValue(qMax(version.asInteger(), GetLatestDataVersion()));
            }
            cdsDocTemplateMain->post();
        } catch (const std::exception &) {
            return false;
        }
    }
    return TdmTlCustomClient::SaveData();
}

// Rewrites the text of each section according to the version it was stored under. Version 0 or
// lower gets the merge field step and the rich edit step, a version from 1 up to just below
// kRichEditFormatVersion gets only the second, and later ones are left alone. The section and text
// cursors are moved and not put back.
void TdmDocTemplateClient::upgradeText(int fromVersion)
{
    if (fromVersion >= kRichEditFormatVersion || !hasRows(cdsDocSections))
        return;
    for (cdsDocSections->first(); !cdsDocSections->eof(); cdsDocSections->next()) {
        // Runs over the text rows of the current section only; the outer loop brings up the next
        // section's rows.
        for (cdsDocTextSection->first(); !cdsDocTextSection->eof(); cdsDocTextSection->next()) {
            QString text = cdsDocTextSection->fieldByName(kRtfText).asString();
            // Must run before the rich edit conversion: it looks for exact RTF sequences, and the
            // conversion writes the RTF anew from a loaded document.
            if (fromVersion <= 0)
                text = ConvertFieldsToMergeFields(text);
            text = ConvertToRichEditFormat(text);
            cdsDocTextSection->edit();
            cdsDocTextSection->fieldByName(kRtfText).setValue(text);
            cdsDocTextSection->post();
        }
    }
}

// Renumbers the sections 1, 3, 5 and so on when the lowest DisplayOrder is not 1. Sections
// numbered 0, 1, 2 become 1, 3, 5, while 1, 2, 3 stay untouched because only the first number is
// looked at. The relative order is kept.
void TdmDocTemplateClient::renumberSections()
{
    if (!hasRows(cdsDocSections))
        return;
    const QString savedIndex = cdsDocSections->indexFieldNames();
    // Sorting by DisplayOrder puts the lowest number on the first row, which the test below
    // depends on. The previous index is set again at the end.
    cdsDocSections->setIndexFieldNames(kDisplayOrder);
    cdsDocSections->first();
    if (cdsDocSections->fieldByName(kDisplayOrder).asInteger() != 1) {
        // The order is taken first: a renumbered row moves in the index.
        QList<ClientDataSet::Bookmark> order;
        for (; !cdsDocSections->eof(); cdsDocSections->next())
            order.append(cdsDocSections->bookmark());
        int number = 1;
        for (const ClientDataSet::Bookmark &row : order) {
            // A row that can't be found again is skipped and uses up no number.
            if (!cdsDocSections->gotoBookmark(row))
                continue;
            cdsDocSections->edit();
            cdsDocSections->fieldByName(kDisplayOrder).setValue(number);
            cdsDocSections->post();
            // Steps of two leave one free number between neighbouring sections.
            number += 2;
        }
    }
    cdsDocSections->setIndexFieldNames(savedIndex);
}

// Turns plain fields into MERGEFIELD fields in two passes: first it collects the codes that
// m_docVarsInfo knows, then it replaces the fields of those codes. Without m_docVarsInfo no code
// can be checked, so the text comes back unchanged.
QString TdmDocTemplateClient::ConvertFieldsToMergeFields(const QString &RtfText) const
{
    if (!m_docVarsInfo)
        return RtfText;
    static const QString startMarker = QStringLiteral("\\field{\\*\\fldinst{");
    static const QString resultMarker = QStringLiteral("}}{\\*\\fldrslt{");
    QStringList codes;
    qsizetype from = 0;
    for (;;) {
        const qsizetype start = RtfText.indexOf(startMarker, from);
        const qsizetype result = RtfText.indexOf(resultMarker, from);
        // The scan ends at the first place where a marker is missing or a result marker comes
        // before the next field start; codes found up to then are still replaced.
        if (start < 0 || result < 0 || start >= result)
            break;
        // The code is the text between the two markers: in
        // \field{\*\fldinst{ABC}}{\*\fldrslt{ABC}} it is ABC.
        const QString code = RtfText.mid(start + startMarker.size(), result - start - startMarker.size());
        // An empty code would match a variable without an abbreviation.
        if (!code.isEmpty() && m_docVarsInfo->FindRecordByAbbreviation(code))
            codes << code;
        from = result + resultMarker.size() + 1;
    }
    QString text = RtfText;
    // A code that occurs several times is listed several times. The first round replaces all its
    // fields, and later rounds find nothing left to replace.
    for (const QString &code : std::as_const(codes)) {
        // Only a field whose shown result is the code itself matches. A field with other result
        // text keeps its old form, even if its code is known.
        const QString plain = QStringLiteral("{\\field{\\*\\fldinst{") + code +
                              QStringLiteral("}}{\\*\\fldrslt{") + code + QStringLiteral("}}}");
        const QString merge = QStringLiteral("{\\field{\\*\\fldinst{MERGEFIELD ") + code +
                              QStringLiteral("}}{\\*\\wpfldparam{") + code + QStringLiteral("}}{\\fldrslt{") +
                              code + QStringLiteral("}}}");
        // Case is ignored in the search, so a field written as abc is also replaced and takes the
        // spelling of the collected code.
        text.replace(plain, merge, Qt::CaseInsensitive);
    }
    return text;
}

// Repairs the RTF as text, loads it into a TfrmDocDXUtil document, cleans that up and writes it
// out again. The text repairs have to come first because they act on what is about to be loaded.
QString TdmDocTemplateClient::ConvertToRichEditFormat(const QString &RtfText)
{
    TfrmDocDXUtil form;
    QString text = RtfText;
    text.remove(QStringLiteral("\\tblend1\\pard\\tblstart1"));
    // Searched after the removal above, which shifts positions. Only the first such picture is
    // handed to RemoveInvalidMetafile; with none, the text goes on as it is.
    const qsizetype picture = text.indexOf(QStringLiteral("{\\pict\\wmetafile8"));
    if (picture >= 0)
        text = TfrmDocDXUtil::RemoveInvalidMetafile(text, static_cast<int>(picture));
    // If the document can't be loaded, the caller gets its own text back, without the repairs made
    // above.
    if (!form.SetDocumentRtfText(text))
        return RtfText;
    form.RemoveBackgroundColorCodes(form.GetDocument());
    form.RemoveMergeFieldCodes();
    form.ConvertTables();
    return form.GetDocumentRtfText();
}

// Copies the page set-up, attachments and sections with their details from another template. The
// wrong type of source throws before anything is changed. A false result can come after some rows
// were already copied, since later steps are skipped but earlier ones are not undone.
bool TdmDocTemplateClient::SetupDataFromSource(TdmTlCustomClient *dmSource)
{
    auto *source = dynamic_cast<TdmDocTemplateClient *>(dmSource);
    if (!source)
        throw std::logic_error(
            KornstatText::tr("Source data is not the correct type in SetupDataFromCopy.").toStdString());
    ClientDataSet *srcMain = source->cdsDocTemplateMain;
    // The source needs a template row to copy from, while this side only has to be open.
    if (!hasRows(srcMain) || !cdsDocTemplateMain->isActive())
        return false;
    try {
        cdsDocTemplateMain->edit();
        // Description, dates, flags and Version are not in the list, so this template keeps its
        // own.
        for (const char *name : {"LeftMargin", "RightMargin", "TopMargin", "BottomMargin", "PageOrientation",
                                 "DefaultFont", "HeadingFont", "PDFCoverPage"}) {
            const QString field = QString::fromLatin1(name);
            cdsDocTemplateMain->fieldByName(field).setValue(srcMain->fieldByName(field).value());
        }
        cdsDocTemplateMain->post();
    } catch (const std::exception &) {
        cdsDocTemplateMain->cancel();
        return false;
    }
    const QString templateLink = QStringLiteral("DocTemplateMain_GUID");
    const QString sectionLink = QStringLiteral("DocSections_Guid");
    // Copies the rows of one table without their key and parent link. With keyPairs given, it also
    // collects which new key each source row received.
    const auto copyRows = [this](ClientDataSet *from, ClientDataSet *to, const QString &parentLink,
                                 QStringList *keyPairs = nullptr) {
        const QStringList names = copiedFields(from, parentLink);
        return PopulateDS(from, to, 0, false, &names, nullptr, nullptr, keyPairs);
    };
    bool ok = copyRows(source->cdsDocAttachments, cdsDocAttachments, templateLink);
    QStringList sectionKeys;
    // Sections come before their details, because the detail rows need a section of this template
    // to belong to.
    ok = ok && copyRows(source->cdsDocSections, cdsDocSections, templateLink, &sectionKeys);
    if (ok) {
        // Each source section's rows go to the section made from it, found
        // by the key pairs of the copy (not by position: this template may
        // have had sections of its own).
        QHash<QString, QString> destOf;
        // A pair reads source key, equals sign, new key: {A}={B} is stored as {A} leading to {B}.
        // The second part takes everything after the first equals sign.
        for (const QString &pair : std::as_const(sectionKeys))
            destOf.insert(pair.section(u'=', 0, 0), pair.section(u'=', 1));
        ClientDataSet *src = source->cdsDocSections;
        const QString destKey = cdsDocSections->field(0).name();
        for (src->first(); ok && !src->eof(); src->next()) {
            // Puts this template on the section made from the current source section. Both section
            // cursors now select the matching detail rows, so the four copies below read from and
            // write to the right parent. If no section is found, copying ends with false.
            if (!cdsDocSections->locate(destKey, destOf.value(src->field(0).asString()))) {
                ok = false;
                break;
            }
            ok = copyRows(source->cdsDocTextSection, cdsDocTextSection, sectionLink) &&
                 copyRows(source->cdsDocLoanRequestSection, cdsDocLoanRequestSection, sectionLink) &&
                 copyRows(source->cdsDocDataTableSection, cdsDocDataTableSection, sectionLink) &&
                 copyRows(source->cdsDocFigure, cdsDocFigure, sectionLink);
        }
    }
    // The copied text is still in the source's format, so the source's version decides which
    // conversions it needs, not the version of this template.
    if (ok)
        upgradeText(srcMain->fieldByName(kVersion).asInteger());
    return ok;
}

void TdmDocTemplateClient::DocTemplateMainNewRecord(ClientDataSet *DataSet)
{
    // Taken once, so that DateCreated and UserDateModified of a new template are exactly equal.
    const QDateTime now = NowUTC();
    DataSet->fieldByName(QStringLiteral("Description")).setValue(QString());
    DataSet->fieldByName(QStringLiteral("DateCreated")).setValue(now);
    DataSet->fieldByName(QStringLiteral("UserDateModified")).setValue(now);
    DataSet->fieldByName(QStringLiteral("ZephDateModified")).clear();
    DataSet->fieldByName(QStringLiteral("Active")).setValue(true);
    DataSet->fieldByName(QStringLiteral("IsUserDefined")).setValue(true);
    for (const char *margin : {"LeftMargin", "RightMargin", "TopMargin", "BottomMargin"})
        DataSet->fieldByName(QString::fromLatin1(margin)).setValue(1.0);
    DataSet->fieldByName(QStringLiteral("PageOrientation")).setValue(0);
    DataSet->fieldByName(QStringLiteral("DefaultFont")).setValue(QString());
    DataSet->fieldByName(QStringLiteral("HeadingFont")).setValue(QString());
    // LoadData later passes this value to upgradeText, so a new template counts as written in the
    // latest format.
    DataSet->fieldByName(kVersion).setValue(GetLatestDataVersion());
    DataSet->fieldByName(QStringLiteral("PDFCoverPage")).clear();
}

// The report link and the PDF contents are cleared rather than given a value, so a new attachment
// starts with neither.
void TdmDocTemplateClient::DocAttachmentsNewRecord(ClientDataSet *DataSet)
{
    DataSet->fieldByName(QStringLiteral("SectionCode")).setValue(0);
    DataSet->fieldByName(QStringLiteral("OutputOptions")).setValue(QString());
    DataSet->fieldByName(QStringLiteral("HDBReportMain_Guid")).clear();
    DataSet->fieldByName(QStringLiteral("OtherPDFContents")).clear();
}

void TdmDocTemplateClient::DocSectionsNewRecord(ClientDataSet *DataSet)
{
    DataSet->fieldByName(QStringLiteral("SectionCode")).setValue(0);
    DataSet->fieldByName(QStringLiteral("Description")).setValue(QString());
}

// A new text row starts empty and at 100 percent zoom; RTFText is the column that upgradeText
// later rewrites.
void TdmDocTemplateClient::DocTextSectionNewRecord(ClientDataSet *DataSet)
{
    DataSet->fieldByName(kRtfText).setValue(QString());
    DataSet->fieldByName(QStringLiteral("ViewMode")).setValue(1);
    DataSet->fieldByName(QStringLiteral("ZoomMode")).setValue(2);
    DataSet->fieldByName(QStringLiteral("ZoomPercent")).setValue(100);
}

void TdmDocTemplateClient::DocDataTableSectionNewRecord(ClientDataSet *DataSet)
{
    DataSet->fieldByName(QStringLiteral("HistoricCode")).setValue(0);
    DataSet->fieldByName(QStringLiteral("Description")).setValue(QString());
}

// SumColumn and DisplayOrder are not set here, so this handler gives a new column no value for
// them.
void TdmDocTemplateClient::DocLoanRequestSectionNewRecord(ClientDataSet *DataSet)
{
    DataSet->fieldByName(QStringLiteral("ColumnType")).setValue(0);
    DataSet->fieldByName(QStringLiteral("Header")).setValue(QString());
    DataSet->fieldByName(QStringLiteral("Width")).setValue(0.75);
    DataSet->fieldByName(QStringLiteral("Alignment")).setValue(0);
}

// The report link starts out cleared, as for attachments, until a report is chosen.
void TdmDocTemplateClient::DocFigureNewRecord(ClientDataSet *DataSet)
{
    DataSet->fieldByName(QStringLiteral("OutputOptions")).setValue(QString());
    DataSet->fieldByName(QStringLiteral("HDBReportMain_Guid")).clear();
    DataSet->fieldByName(QStringLiteral("Description")).setValue(QString());
}
