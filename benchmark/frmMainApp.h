#pragma once

#include "CommandLine.h"
#include "FarmFileSession.h"
#include "MainToolbarState.h"

#include <QDialog>
#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <map>
#include <memory>

class MruList;
class QAction;
class QMdiArea;
class QToolBar;
class TTlProgramVars;
class TdmHdbClient;
class TdmKornstatDb;
class TdmOptionsDb;
class TfrmImages;
class TmyKornstatProgramVars;

namespace Ui {
class frmMainApp;
}

// What a report-option window is started with: the producer's name and the
// three modules it borrows (none of them is freed by the window).
struct TReportWindowArgs
{
    QString sFarmerName;
    TdmHdbClient *dmFarmInfo = nullptr;
    TdmKornstatDb *dmKornstatInfo = nullptr;
    TdmOptionsDb *dmOptionInfo = nullptr;
};

// The main window: toolbar, menus, the recently-used farm files and the
// centred panel with the report buttons and the producer of the open farm
// file. It owns the benchmark service client and the options database for
// the whole run and, while a farm file is open, that file's connection,
// server-module list and history client. Every close goes through the farm
// file's close first.
class TfrmMainApp : public QMainWindow
{
    Q_OBJECT
public:
    enum class ReportKind { Farm, Crop, Livestock };
    // Creates, runs (modally) and frees one report-option window.
    using ReportWindowRunner = std::function<void(QWidget *owner, const TReportWindowArgs &args)>;

    struct TOpenDialogSetup
    {
        QString initialDir;
        QString filter;
        QString defaultSuffix;
    };
    // Asks the user for a farm file; empty when cancelled.
    using OpenFileChooser = std::function<QString(QWidget *parent, const TOpenDialogSetup &setup)>;

    // The updater, started from the program folder.
    static QString UpdaterProgramName() { return QStringLiteral("KsSoftwareUpdt"); }

    TfrmMainApp(TmyKornstatProgramVars &kornstatVars, TTlProgramVars &tlVars, CommandLine commandLine,
                QWidget *parent = nullptr);
    ~TfrmMainApp() override;

    // The long-lived forms made at start-up beside this window (borrowed).
    void setImages(const TfrmImages &images);
    void setAboutBox(QDialog *aboutBox) { m_aboutBox = aboutBox; }
    void setCalculator(QDialog *calculator) { m_calculator = calculator; }
    // The report-option window of one kind. Until one is set, that report
    // action stays disabled.
    void setReportWindow(ReportKind kind, ReportWindowRunner runner);
    void setOpenFileChooser(OpenFileChooser chooser) { m_chooseFile = std::move(chooser); }

    // --- operations ------------------------------------------------------------
    // The options database module, created and opened on first call; false
    // (and no module) when it does not open. No message here.
    bool GetOptionsDbIsOpen();
    // Why the options database did not open (naming the file); empty otherwise.
    QString OptionsDbError() const { return m_optionsDbError; }
    // The setup database of the Tillora side, opened when not yet connected.
    bool GetSetupDbIsOpen();
    void CloseAllForms();
    // Places a child window's toolbars on the toolbar panel after the main ones.
    void AssignChildToolbars(const QList<QToolBar *> &AList);
    int GetMainWorkAreaHeight() const;
    int GetMainWorkAreaWidth() const;

    // Opens a farm file (closing the open one first); see TFarmFileSession.
    void LoadTlFile(const QString &sFileName);
    // Splits FullFileName into its folder and ShortName (cut at the first
    // Extension, any case). A folder other than the data folder becomes the
    // data folder and the current folder; false when that fails.
    bool SplitFarmFileName(const QString &FullFileName, const QString &Extension, QString &ShortName);
    void ShowProducerInfo();
    TOpenDialogSetup OpenDialogSetup() const;

    // --- state -----------------------------------------------------------------
    TdmOptionsDb *dmOptionsDb() const { return m_dmOptionsDb.get(); }
    TdmKornstatDb *dmKornstatDb() const { return m_dmKornstatDb.get(); }
    TdmHdbClient *dmTilloraHdb() const { return m_session.HistoryClient(); }
    const TFarmFileSession &FarmFile() const { return m_session; }
    const QString &FsFarmName() const { return m_sFarmName; }
    const QString &FsShortFileName() const { return m_sShortFileName; }
    bool FbFileClosed() const { return m_bFileClosed; }
    bool FbTerminating() const { return m_bTerminating; }
    bool FbToolbarDimmed() const { return m_toolbarState.dimmed(); }
    MruList &mruFileList() const { return *m_mru; }
    QMdiArea *mdiArea() const;

public Q_SLOTS:
    // The window messages (posted ones arrive as TMainAppEvent).
    void WMClose();
    void restoreFromMinimised();
    void showCalculator();
    void dimToolbar();
    void restoreToolbar();
    // 0: no farm file; 1: a farm file is open; anything else: no change.
    void setMenuState(int wParam);
    void printResults();

    // The actions and menu items.
    void acFileOpenExecute();
    void acFileCloseExecute();
    void mruFileListClick(const QString &fileName);
    void softwareUpdatesClick();
    void showHelpContext(int context);
    void aboutClick();
    void contactClick();
    void webClick();

Q_SIGNALS:
    // The program is to end (after the updater started); start-up quits the
    // application on it.
    void terminateRequested();

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void bindMenuItem(QAction *item, QAction *action);
    void sizeToolbars();
    void rebuildMruMenu();
    void runReportWindow(ReportKind kind);
    void setReportActionsEnabled(bool enabled);
    void dispatchMessage(int message, int wParam);

    std::unique_ptr<Ui::frmMainApp> ui;
    TmyKornstatProgramVars &m_kornstatVars;
    TTlProgramVars &m_tlVars;
    CommandLine m_commandLine;
    MainToolbarState m_toolbarState;
    MruList *m_mru = nullptr; // child QObject
    QList<QAction *> m_mruActions;
    std::unique_ptr<TdmKornstatDb> m_dmKornstatDb;
    std::unique_ptr<TdmOptionsDb> m_dmOptionsDb;
    QString m_optionsDbError;
    TFarmFileSession m_session;
    QString m_sFarmName;
    QString m_sShortFileName;
    bool m_bTerminating = false;
    bool m_bFileClosed = true;
    std::map<ReportKind, ReportWindowRunner> m_reportWindows;
    OpenFileChooser m_chooseFile;
    QPointer<QDialog> m_aboutBox;
    QPointer<QDialog> m_calculator;
};
