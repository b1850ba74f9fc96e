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
class QFileDialog;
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
struct ReportWindowArgs
{
    QString farmerName;
    TdmHdbClient *farmInfo = nullptr;
    TdmKornstatDb *kornstatInfo = nullptr;
    TdmOptionsDb *optionInfo = nullptr;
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
    using ReportWindowRunner = std::function<void(QWidget *owner, const ReportWindowArgs &args)>;

    struct OpenDialogSetup
    {
        QString initialDir;
        QString filter;
        QString defaultSuffix;
    };
    // Asks the user for a farm file; empty when cancelled.
    using OpenFileChooser = std::function<QString(QWidget *parent, const OpenDialogSetup &setup)>;

    // The updater, started from the program folder.
    static QString updaterProgramName() { return QStringLiteral("KsSoftwareUpdt"); }

    TfrmMainApp(TmyKornstatProgramVars &kornstatVars, TTlProgramVars &tlVars, CommandLine commandLine,
                QWidget *parent = nullptr);
    ~TfrmMainApp() override;

    // The long-lived forms beside this window (borrowed). The about box and
    // the calculator may instead be made when first asked for: a maker is
    // called on each request and answers the same dialog every time.
    using DialogMaker = std::function<QDialog *()>;
    void setImages(const TfrmImages &images);
    void setAboutBox(QDialog *aboutBox) { m_aboutBox = dialogAnswering(aboutBox); }
    void setAboutBox(DialogMaker maker) { m_aboutBox = std::move(maker); }
    void setCalculator(QDialog *calculator) { m_calculator = dialogAnswering(calculator); }
    void setCalculator(DialogMaker maker) { m_calculator = std::move(maker); }
    // The report-option window of one kind. Until one is set, that report
    // action stays disabled.
    void setReportWindow(ReportKind kind, ReportWindowRunner runner);
    void setOpenFileChooser(OpenFileChooser chooser) { m_chooseFile = std::move(chooser); }

    // --- operations ------------------------------------------------------------
    // The options database module, created and opened on first call; false
    // (and no module) when it does not open. No message here.
    bool GetOptionsDbIsOpen();
    // Why the options database did not open (naming the file); empty otherwise.
    QString optionsDbError() const { return m_optionsDbError; }
    // The setup database of the Tillora side, opened when not yet connected.
    bool GetSetupDbIsOpen();
    void CloseAllForms();
    // Places a child window's toolbars on the toolbar panel after the main ones.
    void AssignChildToolbars(const QList<QToolBar *> &AList);
    int GetMainWorkAreaHeight() const;
    int GetMainWorkAreaWidth() const;

    // Opens a farm file in place of the open one. The file is checked first:
    // one that cannot be used is named with the reason and the open farm
    // stays open. See FarmFileSession.
    void LoadTlFile(const QString &sFileName);
    // Splits FullFileName into its folder and ShortName (cut at the first
    // Extension, any case). A folder other than the data folder becomes the
    // data folder and the current folder; false when that fails.
    bool SplitFarmFileName(const QString &FullFileName, const QString &Extension, QString &ShortName);
    void ShowProducerInfo();
    OpenDialogSetup openDialogSetup() const;

    // --- state -----------------------------------------------------------------
    TdmOptionsDb *dmOptionsDb() const { return m_dmOptionsDb.get(); }
    TdmKornstatDb *dmKornstatDb() const { return m_dmKornstatDb.get(); }
    TdmHdbClient *dmTilloraHdb() const { return m_session.historyClient(); }
    const FarmFileSession &farmFile() const { return m_session; }
    const QString &farmName() const { return m_farmName; }
    const QString &shortFileName() const { return m_shortFileName; }
    bool isFileClosed() const { return m_fileClosed; }
    bool isTerminating() const { return m_terminating; }
    bool isToolbarDimmed() const { return m_toolbarState.dimmed(); }
    MruList &mruFileList() const { return *m_mru; }
    QMdiArea *mdiArea() const;

public Q_SLOTS:
    // The window messages (posted ones arrive as MainAppEvent).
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

    // Keeps the minimum size inside a screen of the given logical size.
    void fitMinimumSizeTo(const QSize &available);
    // Sizes the Open dialog so that its detail columns fit.
    static void widenOpenDialog(QFileDialog &dialog);

Q_SIGNALS:
    // The program is to end (after the updater started); start-up quits the
    // application on it.
    void terminateRequested();

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // The one message for a file that could not be opened: its name and why.
    void showRefusedFile(const QString &sFileName, FarmFileSession::OpenResult result, const QString &reason);
    void bindMenuItem(QAction *item, QAction *action);
    void sizeToolbars();
    void rebuildMruMenu();
    void runReportWindow(ReportKind kind);
    void setReportActionsEnabled(bool enabled);
    void dispatchMessage(int message, int wParam);
    static DialogMaker dialogAnswering(QDialog *dialog)
    {
        return [guarded = QPointer<QDialog>(dialog)]() -> QDialog * { return guarded.data(); };
    }

    std::unique_ptr<Ui::frmMainApp> m_ui;
    TmyKornstatProgramVars &m_kornstatVars;
    TTlProgramVars &m_tlVars;
    CommandLine m_commandLine;
    MainToolbarState m_toolbarState;
    MruList *m_mru = nullptr; // child QObject
    QSize m_designedMinimumSize;
    QList<QAction *> m_mruActions;
    std::unique_ptr<TdmKornstatDb> m_dmKornstatDb;
    std::unique_ptr<TdmOptionsDb> m_dmOptionsDb;
    QString m_optionsDbError;
    FarmFileSession m_session;
    QString m_farmName;
    QString m_shortFileName;
    bool m_terminating = false;
    bool m_fileClosed = true;
    std::map<ReportKind, ReportWindowRunner> m_reportWindows;
    OpenFileChooser m_chooseFile;
    DialogMaker m_aboutBox;
    DialogMaker m_calculator;
};
