#pragma once

#include "ComparisonRun.h"
#include "CropDataGathering.h"
#include "CropOptEncoding.h"
#include "CropPickLists.h"
#include "OptionWindow.h"
#include "ThermoOptRec.h"
#include "ZephTypes.h"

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
class TfrmSummCropOpt : public OptionWindow
{
    Q_OBJECT
public:
    static constexpr int kHelpContext = 8;
    static constexpr int kCharacteristicsHelpContext = 9;

    TfrmSummCropOpt(QWidget *AOwner, const QString &sFarmerName, TdmHdbClient *dmFarmInfo,
                    TdmKornstatDb *dmKornstatInfo, TdmOptionsDb *dmOptionInfo);
    ~TfrmSummCropOpt() override;

    void prepareDialog() override;
    void clearLists() override;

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
    void ScanReportOptions() override;

    const CropOptControls &controls() const { return m_controls; }
    // The farm's figures of the last run's gathering.
    const CropGathering &gathering() const { return m_gathering; }

    static QString noCropMessage();
    static QString noTenureMessage();

protected:
    bool choicesComplete() override;
    void resetChoices() override;
    QString defaultMemoryPath() const override;
    Outcome runReport() override;

private:
    class RunHooks;

    void createLists();
    void wireControls();
    void fillLists();
    int chosenYear() const;
    std::optional<TCropNameCbxRec> chosenCrop() const;
    std::optional<TCropTenureCbxRec> chosenTenure() const;
    ComparisonRequest makeRequest();

    std::unique_ptr<Ui::frmSummCropOpt> m_ui;
    CropOptControls m_controls;
    std::vector<CropHistRow> m_cropRows; // the farm file's analysed crops, read once per dialog
    CropChoice m_choice;
    CropGathering m_gathering;
};
