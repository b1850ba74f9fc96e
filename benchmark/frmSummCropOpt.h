#pragma once

#include "ComparisonRun.h"
#include "CropDataGathering.h"
#include "CropOptEncoding.h"
#include "CropPickLists.h"
#include "ThermoOptRec.h"
#include "ZephTypes.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

class LocationPage;
class TdmHdbClient;
class TdmKornstatDb;
class TdmMSTFileClient;
class TdmOptionsDb;

namespace Ui {
class frmSummCropOpt;
}

// The crop comparison's option window: one crop of the farm file in one
// year, with its tenure and field, against a group of crop enterprises
// chosen by location and crop characteristics. Its Execute fills the pick
// lists, puts back the last choices, shows the dialog and, after Preview or
// Print, runs the comparison to the thermometer report with the farm's crop
// figures merged in. Borrows the three modules; frees none of them.
class TfrmSummCropOpt : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kHelpContext = 8;
    static constexpr int kCharacteristicsHelpContext = 9;

    TfrmSummCropOpt(QWidget *AOwner, const QString &sFarmerName, TdmHdbClient *dmFarmInfo,
                    TdmKornstatDb *dmKornstatInfo, TdmOptionsDb *dmOptionInfo);
    ~TfrmSummCropOpt() override;

    // The whole life of one dialog: prepare, show modally, run the
    // comparison unless it was cancelled, empty the pick lists.
    void Execute();

    // --- the parts of Execute, for callers that drive the window themselves
    void prepareDialog();
    std::optional<ComparisonRun::Outcome> runChosenReport();
    void clearLists();

    // The master lists of the program; the window uses the Tillora-side
    // program variables' unless given others.
    void setMasterLists(TdmMSTFileClient *masterLists) { m_masterLists = masterLists; }
    // Where the option memory lives (default: the personal folder's file).
    void setOptionMemoryPath(const QString &path) { m_memoryPath = path; }
    void setWaitForLines(ComparisonRun::WaitForLines wait) { m_wait = std::move(wait); }
    void setConfigureReport(ComparisonRun::ConfigureReport configure) { m_configure = std::move(configure); }
    void setDestination(TReportDest dest, const QString &fileName = {});

    // --- the first page's cascade
    void FillCropYearComboBox();
    void FillCropComboBox(int year);
    void FillCropTenureComboBox(int year, int cropCode, bool isOrganic);
    void FillFieldComboBox(int year, int cropCode, bool isOrganic, const QString &tenureSet);
    void cbxFarmYearSelect();
    void cbxMyCropSelect();
    void cbxMyTenureSelect();

    void FillOptRecord();
    void SaveOptToFile();
    void ReadOptFromFile();
    void ScanReportOptions();
    void ResetReportOptions() {}

    TReportDest OutputDestination() const { return m_dest; }
    const TThermoOptRec &reportOpts() const { return m_reportOpts; }
    const ReportOptionsSummary &summary() const { return m_summary; }
    const CropOptControls &controls() const { return m_controls; }
    const QStringList &slAllOptions() const { return m_summary.allOptions; }
    QString optionMemoryPath() const;
    // The farm's figures of the last run's gathering.
    const CropGathering &gathering() const { return m_gathering; }

    static QString noCropMessage();
    static QString noTenureMessage();

public Q_SLOTS:
    void btnViewOutputClick();
    void btnPrintOutputClick();
    void btnCancelClick();
    void btnDefaultClick();
    // Escape and the window's close button: no run.
    void reject() override;

private:
    class RunHooks;

    void createLists();
    void wireControls();
    void fillLists();
    void onPageChanged(int page);
    bool choicesComplete();
    int chosenYear() const;
    std::optional<TCropNameCbxRec> chosenCrop() const;
    std::optional<TCropTenureCbxRec> chosenTenure() const;
    ComparisonRequest makeRequest();

    std::unique_ptr<Ui::frmSummCropOpt> m_ui;
    CropOptControls m_controls;
    LocationPage *m_location = nullptr; // the second page (a child)
    QString m_farmerName;
    TdmHdbClient *m_tilloraHdb;
    TdmKornstatDb *m_kornstatInfo;
    TdmOptionsDb *m_optionInfo;
    TdmMSTFileClient *m_masterLists = nullptr;
    QString m_memoryPath;
    std::vector<CropHistRow> m_cropRows; // the farm file's analysed crops, read once per dialog

    TThermoOptRec m_reportOpts;
    ReportOptionsSummary m_summary;
    CropChoice m_choice;
    CropGathering m_gathering;
    TReportDest m_dest = rdNone;
    QString m_destFileName;

    ComparisonRun::WaitForLines m_wait;
    ComparisonRun::ConfigureReport m_configure;
};
