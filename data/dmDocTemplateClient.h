#pragma once

#include "dmTlCustomClient.h"

class ClientDataSet;
class TRiskReportVarsHelperClass;

// One document template of the setup database: the main row (margins,
// orientation, fonts, cover page, format version), its attachments and
// its sections, each with rich text, loan-request columns, data-table lines
// and figures. Served by the setup database's server, whose provider
// dspDocTemplate answers the template with its nested rows.
//
// The rich text of the sections has had three formats, told by Version:
// 0 plain fields, 1 merge fields with a parameter, 2 our normalised rich
// text (fields whose instruction is the bare variable code, no field
// parameters, no character shading, every table on one uniform grid with
// its cells kept as merged cells). Loading or copying an older template
// brings its text to format 2; Version follows on the next save.
class TdmDocTemplateClient : public TdmTlCustomClient
{
    Q_OBJECT

public:
    static constexpr int kRichEditFormatVersion = 2;

    TdmDocTemplateClient(QObject *AOwner, ServerModule *ARemoteServer,
                         std::shared_ptr<TdmTlCustomServer> SoapServer, TBaseIncomeList *Income = nullptr,
                         TBaseExpenseList *Expense = nullptr, int FileType = -1,
                         const QString &CustomerGUID = QString());
    ~TdmDocTemplateClient() override;

    // The master lists' document variables of the running program. Without
    // them (no program context) the latest version is 0 and plain fields
    // are not turned into merge fields. Not owned.
    void setDocVarsInfo(TRiskReportVarsHelperClass *docVarsInfo) { m_docVarsInfo = docVarsInfo; }
    TRiskReportVarsHelperClass *docVarsInfo() const { return m_docVarsInfo; }

    QString GetServerInterface() const override;
    ClientDataSet *GetMainCDS() const override { return cdsDocTemplateMain; }
    int GetLatestDataVersion() override { return m_docVarsInfo ? kRichEditFormatVersion : 0; }

    using TdmTlCustomClient::LoadData;
    using TdmTlCustomClient::SaveData;
    // The base load; when it succeeded and DoVersionUpdate is set, the text
    // of older templates is upgraded (Version itself stays). Sections that
    // do not start at 1 are renumbered 1, 3, 5, ... Answers the base load.
    bool LoadData(const QString &sUniqueIDList, bool DoVersionUpdate);
    // Stamps UserDateModified and, with DoVersionUpdate, the latest version
    // (never a lower one than the template has), then saves.
    bool SaveData(bool DoVersionUpdate);

    // Version 0 to 1: plain fields whose instruction and result are both a
    // known document variable become merge fields with that parameter.
    QString ConvertFieldsToMergeFields(const QString &RtfText) const;
    // Version 1 to 2; text that is not readable rich text comes back as given.
    static QString ConvertToRichEditFormat(const QString &RtfText);

    ClientDataSet *cdsDocTemplateMain = nullptr;
    ClientDataSet *cdsDocAttachments = nullptr;
    ClientDataSet *cdsDocSections = nullptr;
    ClientDataSet *cdsDocTextSection = nullptr;
    ClientDataSet *cdsDocDataTableSection = nullptr;
    ClientDataSet *cdsDocLoanRequestSection = nullptr;
    ClientDataSet *cdsDocFigure = nullptr;

    static QString ProviderName() { return QStringLiteral("dspDocTemplate"); }

protected:
    // The source must be a TdmDocTemplateClient: its page settings, fonts
    // and cover page, then its attachments and sections with their rows,
    // then the text upgrades of an older source.
    bool SetupDataFromSource(TdmTlCustomClient *dmSource) override;
    bool SetupDataDefault() override { return true; }
    QString GetMainTableName() const override { return QStringLiteral("DocTemplateMain"); }
    QString GetKeyFieldName() const override { return QStringLiteral("DocTemplateMain_Guid"); }

private:
    void upgradeText(int fromVersion);
    void renumberSections();

    void DocTemplateMainNewRecord(ClientDataSet *DataSet);
    void DocAttachmentsNewRecord(ClientDataSet *DataSet);
    void DocSectionsNewRecord(ClientDataSet *DataSet);
    void DocTextSectionNewRecord(ClientDataSet *DataSet);
    void DocDataTableSectionNewRecord(ClientDataSet *DataSet);
    void DocLoanRequestSectionNewRecord(ClientDataSet *DataSet);
    void DocFigureNewRecord(ClientDataSet *DataSet);

    TRiskReportVarsHelperClass *m_docVarsInfo = nullptr;
};
