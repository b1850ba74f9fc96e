#pragma once

#include "ComparisonRun.h"
#include "OptionsSummary.h"
#include "ThermoOptRec.h"
#include "ZephTypes.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class LocationPage;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class QTextEdit;
class TdmHdbClient;
class TdmKornstatDb;
class TdmMSTFileClient;
class TdmOptionsDb;

// What the farm, crop and livestock option windows have in common: the
// borrowed modules, the life of one dialog (prepare, show, run, empty the
// lists), the four pages with their help contexts, the buttons, the option
// memory's path and the seams of the run. Each window adds its own pick
// lists, encoding, memory and summary, and its way of running the
// comparison.
class OptionWindow : public QDialog
{
    Q_OBJECT
public:
    using Outcome = ComparisonRun::Outcome;
    enum Page { MyDataPage = 0, KornstatLocationPage = 1, CharacteristicsPage = 2, RunReportPage = 3 };

    ~OptionWindow() override;

    // The whole life of one dialog: prepare, show modally, run the
    // comparison unless it was cancelled, empty the pick lists.
    void Execute();

    // --- the parts of Execute, for callers that drive the window themselves
    // Fills the lists and restores the last choices (Execute before the
    // dialog shows).
    virtual void prepareDialog() = 0;
    // Runs the comparison when a destination was chosen; the outcome of the
    // run, nothing without one.
    std::optional<Outcome> runChosenReport();
    // Empties the pick lists, releasing their records (Execute's end).
    virtual void clearLists() = 0;

    // The master lists of the program; the window uses the Tillora-side
    // program variables' unless given others.
    void setMasterLists(TdmMSTFileClient *masterLists) { m_masterLists = masterLists; }
    // Where the option memory lives (default: the window's file in the
    // personal folder).
    void setOptionMemoryPath(const QString &path) { m_memoryPath = path; }
    // Seams of the run (the wait, the report window) and the file a file
    // destination writes to.
    void setWaitForLines(ComparisonRun::WaitForLines wait) { m_wait = std::move(wait); }
    void setConfigureReport(ComparisonRun::ConfigureReport configure) { m_configure = std::move(configure); }
    void setDestination(TReportDest dest, const QString &fileName = {});

    virtual void ScanReportOptions() = 0;
    void ResetReportOptions() {}

    TReportDest OutputDestination() const { return m_dest; }
    const TThermoOptRec &reportOpts() const { return m_reportOpts; }
    const ReportOptionsSummary &summary() const { return m_summary; }
    const QStringList &slAllOptions() const { return m_summary.allOptions; }
    QString optionMemoryPath() const;

public Q_SLOTS:
    void btnViewOutputClick();
    void btnPrintOutputClick();
    void btnCancelClick();
    void btnDefaultClick();
    // Escape and the window's close button: no run.
    void reject() override;

protected:
    // The page and button controls every window's form has.
    struct Frame
    {
        QTabWidget *pages = nullptr;
        QListWidget *lstbxSelector = nullptr;
        QStackedWidget *stkCharacteristics = nullptr;
        QListWidget *lstbxLocation = nullptr;
        QPushButton *btnViewOutput = nullptr;
        QPushButton *btnPrintOutput = nullptr;
        QPushButton *btnCancel = nullptr;
        QPushButton *btnDefault = nullptr;
        QTextEdit *reditCurrOpts = nullptr;
    };

    OptionWindow(QWidget *AOwner, const QString &sFarmerName, TdmHdbClient *dmFarmInfo,
                 TdmKornstatDb *dmKornstatInfo, TdmOptionsDb *dmOptionInfo, int helpContext,
                 int characteristicsHelpContext);

    // Wires the pages and buttons once the form is set up; location is the
    // window's second page.
    void setUpFrame(const Frame &frame, LocationPage *location);

    // Whether the dialog can be shown at all (after prepareDialog); a
    // window that cannot says why itself.
    virtual bool canShow() { return true; }
    // Print and Preview close the dialog only with complete choices; an
    // incomplete one has said what is missing.
    virtual bool choicesComplete() { return true; }
    // Where Preview sends the report.
    virtual TReportDest previewDestination() const { return rdScreen; }
    // The "Default" button's choices.
    virtual void resetChoices() = 0;
    // The file name of the option memory in the personal folder.
    virtual QString defaultMemoryPath() const = 0;
    // Runs the comparison to the chosen destination.
    virtual Outcome runReport() = 0;

    // A comparison road with the window's seams set.
    Outcome runRoad(const std::function<ComparisonRequest()> &prepare, ComparisonRun::Hooks &hooks);
    // The request of the encoded choices, the summary and the destination.
    ComparisonRequest request() const;
    // Puts m_summary's box lines on the last page.
    void showSummary();

    LocationPage *location() const { return m_location; }

    QString m_farmerName;
    TdmHdbClient *m_tilloraHdb;
    TdmKornstatDb *m_kornstatInfo;
    TdmOptionsDb *m_optionInfo;
    TdmMSTFileClient *m_masterLists = nullptr;
    QString m_memoryPath;

    TThermoOptRec m_reportOpts;
    ReportOptionsSummary m_summary;
    TReportDest m_dest = rdNone;
    QString m_destFileName;

    ComparisonRun::WaitForLines m_wait;
    ComparisonRun::ConfigureReport m_configure;

private:
    void onPageChanged(int page);
    // Closes the dialog for a run to dest when the choices are complete.
    void choose(TReportDest dest);

    Frame m_frame;
    LocationPage *m_location = nullptr;
    int m_helpContext;
    int m_characteristicsHelpContext;
};
