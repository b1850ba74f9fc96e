#pragma once

#include "FarmOptEncoding.h"
#include "FarmReportRun.h"
#include "OptionsSummary.h"
#include "ThermoOptRec.h"
#include "ZephTypes.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class ClientDataSetModel;
class LocationPage;
class PickListModel;
class TdmHdbClient;
class TdmKornstatDb;
class TdmMSTFileClient;
class TdmOptionsDb;

namespace Ui {
class frmSummFarmOpt;
}

// The farm comparison's option window: the farm's year and report, the
// location of the comparison group and the group's characteristics. Its
// Execute fills the pick lists, puts back the last choices, shows the
// dialog and, after Preview or Print, runs the comparison end to end.
// Borrows the three modules; frees none of them. The pick lists are models
// the window owns, shown by its check-list views (which carry the lists'
// control names).
class TfrmSummFarmOpt : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kHelpContext = 2;
    static constexpr int kCharacteristicsHelpContext = 7;

    TfrmSummFarmOpt(QWidget *AOwner, const QString &sFarmerName, TdmHdbClient *dmFarmInfo,
                    TdmKornstatDb *dmKornstatInfo, TdmOptionsDb *dmOptionInfo);
    ~TfrmSummFarmOpt() override;

    // The whole life of one dialog: prepare, show modally, run the
    // comparison unless it was cancelled, empty the pick lists.
    void Execute();

    // --- the parts of Execute, for callers that drive the window themselves
    // Fills the lists and restores the last choices (Execute before the
    // dialog shows).
    void prepareDialog();
    // Runs the comparison when a destination was chosen; the outcome of the
    // run, nothing without one.
    std::optional<FarmReportRun::Outcome> runChosenReport();
    // Empties the pick lists, releasing their records (Execute's end).
    void clearLists();

    // The master lists of the program; the window uses the Tillora-side
    // program variables' unless given others.
    void setMasterLists(TdmMSTFileClient *masterLists) { m_masterLists = masterLists; }
    // Where the option memory lives (default: the personal folder's file).
    void setOptionMemoryPath(const QString &path) { m_memoryPath = path; }
    // Seams of the run (the wait, the report window) and the file a file
    // destination writes to.
    void setWaitForLines(FarmReportRun::WaitForLines wait) { m_wait = std::move(wait); }
    void setConfigureReport(FarmReportRun::ConfigureReport configure) { m_configure = std::move(configure); }
    void setDestination(TReportDest dest, const QString &fileName = {});

    // The "All" rule after the tick of clickedRow changed. The lists apply
    // it themselves to every click; this is for changes made in code.
    void CheckListForAllSelection(PickListModel *TheCheckList, int clickedRow);
    void FillOptRecord();
    void SaveOptToFile();
    void ReadOptFromFile();
    // Puts choices in the option memory's form on the window.
    void restoreChoices(const FarmOptMemory::Values &values);
    void ScanReportOptions();
    void DisableLocationCheckLists();
    void DisableCharacterCheckLists();
    void ResetReportOptions() {}

    TReportDest OutputDestination() const { return m_dest; }
    const TThermoOptRec &reportOpts() const { return m_reportOpts; }
    const FarmOptionsSummary &summary() const { return m_summary; }
    const FarmOptControls &controls() const { return m_controls; }
    const QStringList &slAllOptions() const { return m_summary.allOptions; }
    QString optionMemoryPath() const;

public Q_SLOTS:
    void btnViewOutputClick();
    void btnPrintOutputClick();
    void btnCancelClick();
    void btnDefaultClick();
    // Escape and the window's close button: no run.
    void reject() override;

private:
    void wireControls();
    void createLists();
    void fillLists();
    void onCharacteristicSelected(int row);
    void onPageChanged(int page);
    FarmReportRequest makeRequest();

    std::unique_ptr<Ui::frmSummFarmOpt> m_ui;
    // The year box's years, the report list and the check lists' models
    // (owned as children).
    ClientDataSetModel *m_farmYears = nullptr;
    PickListModel *m_reportList = nullptr;
    FarmOptControls m_controls;
    LocationPage *m_location = nullptr; // the second page (a child)
    QString m_farmerName;
    TdmHdbClient *m_tilloraHdb;
    TdmKornstatDb *m_kornstatInfo;
    TdmOptionsDb *m_optionInfo;
    TdmMSTFileClient *m_masterLists = nullptr;
    QString m_memoryPath;

    TThermoOptRec m_reportOpts;
    FarmOptionsSummary m_summary;
    TReportDest m_dest = rdNone;
    QString m_destFileName;

    FarmReportRun::WaitForLines m_wait;
    FarmReportRun::ConfigureReport m_configure;
};
