#pragma once

#include "LvstDataGathering.h"
#include "LvstOptEncoding.h"
#include "LvstPickLists.h"
#include "OptionWindow.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

class QAbstractButton;
class QButtonGroup;
class TdmHdbClient;
class TdmKornstatDb;
class TdmOptionsDb;

namespace Ui {
class frmSummLvstOpt;
}

// The livestock comparison's option window: one livestock kind of the farm
// file in one year (with its contract role, gender and sharing), optionally
// one enterprise of it, against a group of livestock enterprises chosen by
// location and livestock characteristics. Its Execute fills the pick lists,
// puts back the last choices, shows the dialog and, after Preview or Print,
// runs the comparison to the thermometer report with the farm's livestock
// figures merged in. Borrows the three modules; frees none of them.
class TfrmSummLvstOpt : public OptionWindow
{
    Q_OBJECT
public:
    static constexpr int kHelpContext = 10;
    static constexpr int kCharacteristicsHelpContext = 11;
    // The selector entry of the size list, retitled with the kind's unit.
    static constexpr int kEntSizeEntry = 3;

    TfrmSummLvstOpt(QWidget *AOwner, const QString &sFarmerName, TdmHdbClient *dmFarmInfo,
                    TdmKornstatDb *dmKornstatInfo, TdmOptionsDb *dmOptionInfo);
    ~TfrmSummLvstOpt() override;

    void prepareDialog() override;
    void clearLists() override;

    // Where the other-output lines of a kind come from; the setup
    // database's unless given another (borrowed).
    void setOtherOutputSource(ILvstOtherOutputSource *source) { m_otherOutput = source; }

    // --- the first page
    void FillLvstYearComboBox();
    void FillLvstComboBox(int year);
    void FillEnterpriseComboBox(int year, int farmHistCode, int combinedCode);
    void cbxFarmYearSelect();
    void cbxMyLvstSelect();

    void FillOptRecord();
    void SaveOptToFile();
    void ReadOptFromFile();
    void ScanReportOptions() override;

    const LvstOptControls &controls() const { return m_controls; }
    // The unit text of the chosen kind ("Unknown" when it has none).
    const QString &unitDesc() const { return m_unitDesc; }
    // The selector's text of an entry.
    QString selectorText(int entry) const;
    // The farm's figures of the last run's gathering.
    const LvstGathering &gathering() const { return m_gathering; }

    static QString noLivestockMessage();
    static QString noUnitMessage();

protected:
    bool choicesComplete() override;
    void resetChoices() override;
    QString defaultMemoryPath() const override;
    Outcome runReport() override;

private:
    class RunHooks;

    void createLists();
    QButtonGroup *makeRadioGroup(const std::vector<QAbstractButton *> &buttons, int checkedId);
    void fillLists();
    void onUnitTicked(int row);
    // Size list, unit list and the size entry's title of a kind.
    void setUpKind(const TLvstNameCbxRec &kind);
    int chosenYear() const;
    std::optional<TLvstNameCbxRec> chosenKind() const;
    ComparisonRequest makeRequest();

    std::unique_ptr<Ui::frmSummLvstOpt> m_ui;
    LvstOptControls m_controls;
    QString m_unitDesc;                  // FsUnitDesc
    std::vector<LvstHistRow> m_lvstRows; // the farm file's analysed livestock, read once per dialog
    ILvstOtherOutputSource *m_otherOutput = nullptr;
    LvstChoice m_choice;
    LvstGathering m_gathering;
};
