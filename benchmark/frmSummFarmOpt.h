#pragma once

#include "FarmOptEncoding.h"
#include "FarmReportRun.h"
#include "OptionWindow.h"
#include "OptionsSummary.h"
#include "ThermoOptRec.h"
#include "ZephTypes.h"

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
class TfrmSummFarmOpt : public OptionWindow
{
    Q_OBJECT
public:
    static constexpr int kHelpContext = 2;
    static constexpr int kCharacteristicsHelpContext = 7;

    TfrmSummFarmOpt(QWidget *AOwner, const QString &sFarmerName, TdmHdbClient *dmFarmInfo,
                    TdmKornstatDb *dmKornstatInfo, TdmOptionsDb *dmOptionInfo);
    ~TfrmSummFarmOpt() override;

    void prepareDialog() override;
    void clearLists() override;

    // The "All" rule after the tick of clickedRow changed. The lists apply
    // it themselves to every click; this is for changes made in code.
    void CheckListForAllSelection(PickListModel *TheCheckList, int clickedRow);
    void FillOptRecord();
    void SaveOptToFile();
    void ReadOptFromFile();
    // Puts choices in the option memory's form on the window.
    void restoreChoices(const FarmOptMemory::Values &values);
    void ScanReportOptions() override;
    void DisableLocationCheckLists();
    void DisableCharacterCheckLists();

    const FarmOptControls &controls() const { return m_controls; }

protected:
    bool canShow() override;
    TReportDest previewDestination() const override;
    void resetChoices() override;
    QString defaultMemoryPath() const override;
    Outcome runReport() override;

private:
    void createLists();
    void fillLists();
    FarmReportRequest makeRequest();

    std::unique_ptr<Ui::frmSummFarmOpt> m_ui;
    // The year box's years, the report list and the check lists' models
    // (owned as children).
    ClientDataSetModel *m_farmYears = nullptr;
    PickListModel *m_reportList = nullptr;
    FarmOptControls m_controls;
};
