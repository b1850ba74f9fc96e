/*
 * Runs the main window: it opens and closes one farm file at a time and switches the menus, title
 * and producer panel to match. A file chosen in the dialog or the recent list goes through
 * LoadTlFile, which checks it, closes the old file, opens the new one in m_session and ends in
 * setMenuState(1); acFileCloseExecute is the way back to setMenuState(0). Report windows are
 * supplied from outside through setReportWindow and run only while a session is open. Other parts
 * of the program reach the window by posted events, which event() hands to dispatchMessage.
 */
#include "frmMainApp.h"
#include "ui_frmMainApp.h"

#include "ClientDataSet.h"
#include "DelphiFormat.h"
#include "KornstatText.h"
#include "MainAppEvent.h"
#include "Messenger.h"
#include "MruList.h"
#include "Paths.h"
#include "ProcessLauncher.h"
#include "TlProgramSettings.h"
#include "TlProgramVars.h"
#include "VersionInfo.h"
#include "dmHdbClient.h"
#include "dmKornstatDb.h"
#include "dmMSTFileClient.h"
#include "dmOptionsDb.h"
#include "dmTlSetFileServer.h"
#include "frmContact.h"
#include "frmImages.h"
#include "myKornstatProgramVars.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QScopeGuard>
#include <QScreen>
#include <QSqlRecord>
#include <QToolButton>

namespace {

// The help context of the window and of every help item.
constexpr int kHelpContext = 1;
// In logical pixels; shared by the main toolbars and the child toolbars so that they line up in
// one panel.
constexpr int kToolbarHeight = 30;
constexpr int kButtonSpacing = 4;

} // namespace

TfrmMainApp::TfrmMainApp(TmyKornstatProgramVars &kornstatVars, TTlProgramVars &tlVars,
                         CommandLine commandLine, QWidget *parent)
    : QMainWindow(parent), m_ui(std::make_unique<Ui::frmMainApp>()), m_kornstatVars(kornstatVars),
      m_tlVars(tlVars), m_commandLine(std::move(commandLine))
{
    m_ui->setupUi(this);
    // Kept because fitMinimumSizeTo may lower the window's minimum on a small screen and must
    // start from the designed size each time, not from an already reduced one.
    m_designedMinimumSize = minimumSize();
    // The same key as the program's other values of the user: one settings location.
    m_mru = new MruList(MruList::programKeyPath(), this);

    // The empty first sequence is the one a menu would display, so the item shows no shortcut
    // while the equals key still triggers it.
    m_ui->acCalculator->setShortcuts({QKeySequence(), QKeySequence(Qt::Key_Equal)});
    // With a default action the button takes over its text, enabled state and trigger, so
    // setMenuState only has to deal with the actions.
    m_ui->btnFarmRep->setDefaultAction(m_ui->acFarmRep);
    m_ui->btnCropRep->setDefaultAction(m_ui->acCropRep);
    m_ui->btnLvstRep->setDefaultAction(m_ui->acLvstRep);
    m_ui->btnCloseFile->setDefaultAction(m_ui->acFileClose);
    bindMenuItem(m_ui->mnuPrintReportResults, m_ui->acPrintResults);
    bindMenuItem(m_ui->mnuPrintReportOptions, m_ui->acPrintOptions);
    bindMenuItem(m_ui->mnuCompareMyFarm, m_ui->acFarmRep);
    bindMenuItem(m_ui->mnuCompareMyCrops, m_ui->acCropRep);
    bindMenuItem(m_ui->mnuCompareMyLivestock, m_ui->acLvstRep);

    connect(m_ui->acFileOpen, &QAction::triggered, this, &TfrmMainApp::acFileOpenExecute);
    connect(m_ui->acFileClose, &QAction::triggered, this, &TfrmMainApp::acFileCloseExecute);
    for (QAction *help :
         {m_ui->acHelpContents, m_ui->mnuHowDoI, m_ui->mnuGettingStarted, m_ui->mnuHiddenHelp})
        connect(help, &QAction::triggered, this, [this] { showHelpContext(kHelpContext); });
    // Exit takes the same path as the window's close button: WMClose calls close(), and closeEvent
    // closes the farm file first.
    connect(m_ui->acFileExit, &QAction::triggered, this, &TfrmMainApp::WMClose);
    // Posted rather than called, so the calculator's modal loop starts from the event loop after
    // the menu or key handling has returned.
    connect(m_ui->acCalculator, &QAction::triggered, this,
            [this] { QCoreApplication::postEvent(this, new MainAppEvent(MainAppMessage::PopCalc)); });
    connect(m_ui->acFarmRep, &QAction::triggered, this, [this] { runReportWindow(ReportKind::Farm); });
    connect(m_ui->acCropRep, &QAction::triggered, this, [this] { runReportWindow(ReportKind::Crop); });
    connect(m_ui->acLvstRep, &QAction::triggered, this, [this] { runReportWindow(ReportKind::Livestock); });
    connect(m_ui->mnuSoftwareUpdates, &QAction::triggered, this, &TfrmMainApp::softwareUpdatesClick);
    connect(m_ui->mnuAbout, &QAction::triggered, this, &TfrmMainApp::aboutClick);
    connect(m_ui->mnuContact, &QAction::triggered, this, &TfrmMainApp::contactClick);
    connect(m_ui->mnuWeb, &QAction::triggered, this, &TfrmMainApp::webClick);
    // Print Results, Print Options, Tools Options and Bug Report have no effect.
    // Hidden Help is in no menu, but F1 reaches it anywhere in the window.
    addAction(m_ui->mnuHiddenHelp);

    // The starting state has no file open. The menu items bound above follow the actions changed
    // here.
    setMenuState(0);
    // Without the B switch the Bug Report item is hidden, together with a separator directly
    // before it, which would otherwise be left with nothing to set apart. The test for at > 0
    // covers both an item that is not found (-1) and one that comes first.
    if (!m_commandLine.hasSwitch(QStringLiteral("B"))) {
        m_ui->mnuBugReport->setVisible(false);
        const QList<QAction *> help = m_ui->mnuHelp->actions();
        const qsizetype at = help.indexOf(m_ui->mnuBugReport);
        if (at > 0 && help.at(at - 1)->isSeparator())
            help.at(at - 1)->setVisible(false);
    }
    m_toolbarState.setPanel(m_ui->pnlToolbar);
    sizeToolbars();
    m_dmKornstatDb = std::make_unique<TdmKornstatDb>();

    // The file dialog sits behind a function member, so the choice of a file can be replaced
    // without touching acFileOpenExecute. An empty string means that the user cancelled.
    m_chooseFile = [](QWidget *owner, const OpenDialogSetup &setup) {
        QFileDialog dialog(owner, QString(), setup.initialDir, setup.filter);
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setDefaultSuffix(setup.defaultSuffix);
        widenOpenDialog(dialog);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        return dialog.selectedFiles().constFirst();
    };
    // Connected before load(), so that a change signalled while loading already fills the menu.
    connect(m_mru, &MruList::changed, this, &TfrmMainApp::rebuildMruMenu);
    m_mru->load();
}

// The farm session is closed first, then the options database, and the Kornstat module goes last.
// Doing this by hand keeps the order independent of how the members are declared.
TfrmMainApp::~TfrmMainApp()
{
    m_session.close();
    if (m_dmOptionsDb)
        m_dmOptionsDb->CloseOptionsDb();
    m_dmOptionsDb.reset();
    m_dmKornstatDb.reset();
}

QMdiArea *TfrmMainApp::mdiArea() const
{
    return m_ui->mdiArea;
}

// Ties a menu item to an action in both directions: state flows from the action to the item, and a
// click on the item triggers the action, so whatever is connected to the action runs once for
// either.
void TfrmMainApp::bindMenuItem(QAction *item, QAction *action)
{
    // The menu item has its own caption but follows the action's state.
    const auto follow = [item, action] {
        item->setEnabled(action->isEnabled());
        item->setVisible(action->isVisible());
    };
    // QAction::changed reports only later changes, so the present state has to be copied once
    // here.
    follow();
    connect(action, &QAction::changed, item, follow);
    connect(item, &QAction::triggered, action, [action] { action->trigger(); });
}

void TfrmMainApp::setImages(const TfrmImages &images)
{
    m_ui->acFileOpen->setIcon(images.icon(TfrmImages::imgOpen));
    m_ui->acPrintResults->setIcon(images.icon(TfrmImages::imgPrint));
    m_ui->acHelpContents->setIcon(images.icon(TfrmImages::imgHelp));
    m_ui->acCalculator->setIcon(images.icon(TfrmImages::imgCalculator));
    m_ui->acPrintOptions->setIcon(images.icon(TfrmImages::imgPrintOptions));
    // Run again after the constructor's call because the buttons now carry pictures; the widths
    // set must leave room for them beside the text.
    sizeToolbars();
}

void TfrmMainApp::sizeToolbars()
{
    for (QToolBar *bar : {m_ui->tlbarMain, m_ui->tlbLoanCalc, m_ui->tlbCalc}) {
        bar->setFixedHeight(kToolbarHeight);
        const QList<QAction *> actions = bar->actions();
        for (QAction *action : actions) {
            // Separators and other widgets give no tool button, and a button without text keeps
            // its natural width.
            auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(action));
            if (!button || button->text().isEmpty())
                continue;
            const int textWidth = bar->fontMetrics().horizontalAdvance(button->text());
            // A caption 40 pixels wide gives a minimum of 40 + 4 + 25 = 69 pixels.
            button->setMinimumWidth(textWidth + kButtonSpacing + 25);
        }
    }
}

// An empty runner removes the report, so that the map holds only callable entries and a lookup by
// kind is enough to decide whether the action may be enabled.
void TfrmMainApp::setReportWindow(ReportKind kind, ReportWindowRunner runner)
{
    if (runner)
        m_reportWindows[kind] = std::move(runner);
    else
        m_reportWindows.erase(kind);
    // With a file open the report actions are already set, so they are worked out again to take in
    // the new or removed window.
    if (m_session.isOpen())
        setMenuState(1);
}

// --- the window messages ----------------------------------------------------------

bool TfrmMainApp::event(QEvent *event)
{
    // Message numbers are event types counted from QEvent::User, so User + 0 is message 0. The
    // range from 0 up to, but not including, Last is handled here and does not reach QMainWindow;
    // an event in it that is not a MainAppEvent counts as having parameter 0.
    const int offset = int(event->type()) - int(QEvent::User);
    if (offset >= 0 && offset < MainAppMessage::Last) {
        const auto *message = dynamic_cast<MainAppEvent *>(event);
        dispatchMessage(offset, message ? message->param() : 0);
        return true;
    }
    return QMainWindow::event(event);
}

void TfrmMainApp::dispatchMessage(int message, int wParam)
{
    switch (message) {
    case MainAppMessage::Restore: restoreFromMinimised(); break;
    case MainAppMessage::PopCalc: showCalculator(); break;
    case MainAppMessage::DimToolbar: dimToolbar(); break;
    case MainAppMessage::LiteToolbar: restoreToolbar(); break;
    case MainAppMessage::SetMenuProp: setMenuState(wParam); break;
    case MainAppMessage::Print: printResults(); break;
    default: break; // Preview, PreviewOptions, DataEntry and the rest: accepted, no effect
    }
}

void TfrmMainApp::WMClose()
{
    close();
}

// Closing the window closes the farm file first. m_fileClosed is set near the end of
// acFileCloseExecute, and the window may go only if that point was reached.
void TfrmMainApp::closeEvent(QCloseEvent *event)
{
    m_terminating = true;
    acFileCloseExecute();
    if (m_fileClosed)
        event->accept();
    else
        event->ignore();
}

void TfrmMainApp::restoreFromMinimised()
{
    // showNormal() is limited to the minimised case because it would also undo a maximised window.
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
}

void TfrmMainApp::showCalculator()
{
    // Either the function or the dialog it returns may be null, and then nothing happens. The
    // dialog is not deleted here, so it stays with whoever supplied it.
    if (QDialog *dialog = m_calculator ? m_calculator() : nullptr)
        dialog->exec();
}

void TfrmMainApp::dimToolbar()
{
    // Repainting is held back so that the toolbar changes appear in one step instead of flickering
    // one by one.
    setUpdatesEnabled(false);
    m_toolbarState.dim();
    setUpdatesEnabled(true);
}

void TfrmMainApp::restoreToolbar()
{
    setUpdatesEnabled(false);
    m_toolbarState.restore();
    setUpdatesEnabled(true);
}

// State 0 means no file is open and state 1 means one is; other values change nothing. Opening
// stays possible in both, since LoadTlFile closes the current file itself.
void TfrmMainApp::setMenuState(int wParam)
{
    if (wParam == 0) {
        setWindowTitle(QStringLiteral("myKornstat"));
        setReportActionsEnabled(false);
        m_ui->acPrintResults->setEnabled(false);
        m_ui->acPrintOptions->setEnabled(false);
        m_ui->acFileOpen->setEnabled(true);
        m_ui->acFileClose->setEnabled(false);
        m_ui->pnlMainInfo->setVisible(false);
    } else if (wParam == 1) {
        // Without a farm file in the session the title is left as it was. m_shortFileName must be
        // set before this call, as LoadTlFile does.
        if (m_session.farmFile())
            setWindowTitle(QStringLiteral("myKornstat [") + m_shortFileName + QLatin1Char(']'));
        setReportActionsEnabled(true);
        m_ui->acPrintResults->setEnabled(false);
        m_ui->acPrintOptions->setEnabled(false);
        m_ui->acFileOpen->setEnabled(true);
        m_ui->acFileClose->setEnabled(true);
        m_ui->pnlMainInfo->setVisible(true);
    }
}

void TfrmMainApp::printResults()
{
    m_ui->acPrintResults->trigger();
}

// --- report windows -----------------------------------------------------------------

void TfrmMainApp::setReportActionsEnabled(bool enabled)
{
    // A report action without its window stays disabled.
    m_ui->acFarmRep->setEnabled(enabled && m_reportWindows.count(ReportKind::Farm));
    m_ui->acCropRep->setEnabled(enabled && m_reportWindows.count(ReportKind::Crop));
    m_ui->acLvstRep->setEnabled(enabled && m_reportWindows.count(ReportKind::Livestock));
}

// Runs the supplied window for one kind of report and returns when it is done. Without a runner or
// an open session it does nothing, whatever state the action was in.
void TfrmMainApp::runReportWindow(ReportKind kind)
{
    const auto found = m_reportWindows.find(kind);
    if (found == m_reportWindows.end() || !m_session.isOpen())
        return;
    // No second report while one runs: the window is modal, the actions off.
    setReportActionsEnabled(false);
    // The pointers are lent for the duration of the call and stay owned by this window and its
    // session. The options module is null until GetOptionsDbIsOpen has succeeded.
    const ReportWindowArgs args{m_farmName, m_session.historyClient(), m_dmKornstatDb.get(),
                                m_dmOptionsDb.get()};
    // A copy, because setReportWindow may replace or erase the map entry while the runner is still
    // executing.
    const ReportWindowRunner runner = found->second;
    // The guard switches the actions on again on each way out, including an exception from the
    // runner.
    const auto enableAgain = qScopeGuard([this] { setReportActionsEnabled(true); });
    runner(this, args);
}

// --- databases -------------------------------------------------------------------------

bool TfrmMainApp::GetOptionsDbIsOpen()
{
    // The database is opened on first need and then kept, so later calls return at once.
    if (m_dmOptionsDb)
        return true;
    m_optionsDbError.clear();
    try {
        auto module = std::make_unique<TdmOptionsDb>();
        const QString fileName =
            Paths::findCaseInsensitive(m_kornstatVars.Settings()->ProgDir, TdmOptionsDb::fileName());
        if (!module->OpenOptionsDb(fileName)) {
            m_optionsDbError = module->lastError();
            return false;
        }
        // Stored only after a successful open. A failed attempt leaves the member null, so the
        // next call tries again, and m_optionsDbError holds the reason.
        m_dmOptionsDb = std::move(module);
        return true;
    } catch (const std::exception &error) {
        m_optionsDbError = QString::fromLocal8Bit(error.what());
        return false;
    }
}

bool TfrmMainApp::GetSetupDbIsOpen()
{
    try {
        // A connection that is already up is reused. Exceptions on the way are answered with
        // false, so callers have a single failure case to handle.
        if (m_tlVars.SetupDBServer() && m_tlVars.SetupDBServer()->Connected())
            return true;
        return m_tlVars.OpenSetupDB(
            Paths::findCaseInsensitive(m_kornstatVars.Settings()->ProgDir, QStringLiteral("TlSetup.MST")),
            false);
    } catch (const std::exception &) {
        return false;
    }
}

void TfrmMainApp::CloseAllForms()
{
    QList<QMdiSubWindow *> children = m_ui->mdiArea->subWindowList(QMdiArea::CreationOrder);
    // Goes from the newest window to the oldest, over a list taken beforehand, so removing windows
    // from the area does not disturb the loop.
    for (auto it = children.crbegin(); it != children.crend(); ++it) {
        QMdiSubWindow *child = *it;
        child->hide();
        // Once removed, the window no longer belongs to the area and has to be deleted here.
        // deleteLater() puts that off until the event loop, in case one of the window's own
        // handlers is still running.
        m_ui->mdiArea->removeSubWindow(child);
        child->deleteLater();
    }
    // Lets the screen catch up with the hidden windows while clicks and keys wait.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TfrmMainApp::AssignChildToolbars(const QList<QToolBar *> &AList)
{
    // The panel must have a box layout whose last entry is the filler. With three toolbars and the
    // filler, count() is 4 and the next toolbar goes in at index 3, so the list keeps its order.
    auto *layout = qobject_cast<QBoxLayout *>(m_ui->pnlToolbar->layout());
    for (QToolBar *bar : AList) {
        // After the main toolbars and the child toolbars placed before, ahead of the filler.
        layout->insertWidget(layout->count() - 1, bar, 0, Qt::AlignLeft);
        bar->setFixedHeight(kToolbarHeight);
        bar->setVisible(true);
    }
}

// The child windows' share of the central widget: its height without the toolbar panel. The width
// needs no such deduction.
int TfrmMainApp::GetMainWorkAreaHeight() const
{
    return m_ui->centralwidget->height() - m_ui->pnlToolbar->height();
}

int TfrmMainApp::GetMainWorkAreaWidth() const
{
    return m_ui->centralwidget->width();
}

void TfrmMainApp::showEvent(QShowEvent *event)
{
    m_ui->lblBuild->setText(VersionInfo::currentVersion());
    // Done at each show, before the base class, because the window may come up on a different
    // screen than last time.
    if (const QScreen *shownOn = screen())
        fitMinimumSizeTo(shownOn->availableSize());
    QMainWindow::showEvent(event);
}

void TfrmMainApp::fitMinimumSizeTo(const QSize &available)
{
    // The designed minimum is in logical pixels; at a high scale factor a
    // small screen has fewer of them, and a window taller than the screen
    // hides its bottom edge and buttons. Where the window manager's frame
    // is known, it must fit as well.
    const QSize frame = isVisible() ? frameGeometry().size() - geometry().size() : QSize(0, 0);
    // Each direction is limited on its own: a designed 1000 by 700 on an available 960 by 540 with
    // a frame of 2 by 30 becomes 958 by 510.
    setMinimumSize(m_designedMinimumSize.boundedTo(available - frame));
}

void TfrmMainApp::widenOpenDialog(QFileDialog &dialog)
{
    // Qt's own dialog opens at a width where the name, size, type and date
    // columns of the detail view do not all fit.
    constexpr int kOpenDialogChars = 130;
    dialog.setViewMode(QFileDialog::Detail);
    const QSize hint = dialog.sizeHint();
    // With an average character of 7 pixels this asks for 910 pixels; a size hint wider than that
    // wins, so the dialog is never made narrower than Qt suggests.
    const int wanted = dialog.fontMetrics().averageCharWidth() * kOpenDialogChars;
    dialog.resize(qMax(hint.width(), wanted), hint.height());
}

// --- farm file ----------------------------------------------------------------------

TfrmMainApp::OpenDialogSetup TfrmMainApp::openDialogSetup() const
{
    OpenDialogSetup setup;
    setup.initialDir = m_tlVars.Settings()->GetDataDir(true);
    // Files copied from Windows may carry the extension in either case.
    setup.filter = KornstatText::tr("Tillora files") + QStringLiteral(" (*.TLD *.tld)");
    setup.defaultSuffix = QStringLiteral("TLD");
    return setup;
}

void TfrmMainApp::acFileOpenExecute()
{
    const QString fileName = m_chooseFile(this, openDialogSetup());
    if (!fileName.isEmpty())
        LoadTlFile(fileName);
}

void TfrmMainApp::mruFileListClick(const QString &fileName)
{
    // The recent-file items do not follow the Open action's state, so it is checked here before a
    // file is loaded.
    if (!m_ui->acFileOpen->isEnabled())
        return;
    LoadTlFile(fileName);
    m_mru->add(fileName);
}

void TfrmMainApp::LoadTlFile(const QString &sFileName)
{
    ClientDataSet *masterLists = m_tlVars.MasterListsDB()->cdsTlMasterLists;
    // Fields are read from the current record, so the data set is first placed on its first one.
    masterLists->first();
    const int minVersion = masterLists->fieldByName(QStringLiteral("VersionTlPlacera")).asInteger();
    const QString provider = m_tlVars.Settings()->DBProvider;
    // The new file is looked at before the open farm is given up, so a file
    // that will not do (a letter, another program's file, an old farm file)
    // leaves the user where they were.
    if (const auto found = FarmFileSession::check(sFileName, provider, minVersion);
        found.result != FarmFileSession::OpenResult::Opened) {
        showRefusedFile(sFileName, found.result, found.reason);
        return;
    }
    // From here on the old farm is gone. If a later step fails, the window stays in the state
    // without a file that this call sets.
    acFileCloseExecute();
    QString shortName;
    // This may also change the working directory and the stored data folder, so it comes after the
    // check and before the open.
    if (!SplitFarmFileName(sFileName, QStringLiteral(".TLD"), shortName)) {
        showRefusedFile(sFileName, FarmFileSession::OpenResult::NotOpened,
                        KornstatText::tr("Its folder cannot be entered."));
        return;
    }
    // Opening can still fail after a successful check, so the result is tested again and the
    // session's own error is shown.
    const auto result = m_session.open(sFileName, shortName, provider, minVersion);
    if (result != FarmFileSession::OpenResult::Opened) {
        showRefusedFile(sFileName, result, m_session.lastError());
        return;
    }
    // Set before ShowProducerInfo, which uses it for the producer text and, through setMenuState,
    // for the window title.
    m_shortFileName = shortName;
    ShowProducerInfo();
    m_mru->add(sFileName);
}

void TfrmMainApp::showRefusedFile(const QString &sFileName, FarmFileSession::OpenResult result,
                                  const QString &reason)
{
    // A wrong version gets its own message, since the file was recognised but cannot be used; the
    // other results share the general text, with the reason added when there is one.
    if (result == FarmFileSession::OpenResult::WrongVersion) {
        Messenger::current().warning(KornstatText::tr("Unable to work with this Tillora file version.") +
                                     QStringLiteral("\n\n") + reason);
        return;
    }
    QString text = dformat(KornstatText::tr("Unable to open %s."), {sFileName});
    if (!reason.isEmpty())
        text += QStringLiteral("\n\n") + reason;
    Messenger::current().warning(text);
}

// Makes the file's folder the current one and yields the name without its extension:
// /data/farms/Hill.tld with the extension .TLD gives Hill. False means that the folder could not
// be entered.
bool TfrmMainApp::SplitFarmFileName(const QString &FullFileName, const QString &Extension, QString &ShortName)
{
    const QFileInfo info(FullFileName);
    const QString folder = info.absolutePath();
    ShortName = info.fileName();
    // Folders differing only in letter case are different folders here.
    if (QDir::cleanPath(folder) != QDir::cleanPath(m_tlVars.Settings()->GetDataDir(true))) {
        // The session is closed before the working directory moves. The data folder is stored only
        // once the move has worked, so a failure leaves the setting as it was.
        m_session.close();
        if (!QDir::setCurrent(folder))
            return false;
        m_tlVars.Settings()->SetDataDir(Paths::withTrailingSlash(folder));
    }
    // Both sides are put in upper case, so the extension is found in either spelling while the
    // name itself keeps its own.
    const qsizetype at = ShortName.toUpper().indexOf(Extension.toUpper());
    if (!Extension.isEmpty() && at >= 0)
        ShortName.truncate(at);
    return true;
}

void TfrmMainApp::ShowProducerInfo()
{
    m_ui->mmoProducerInfo->clear();
    QSqlRecord customer;
    m_session.readCustomerInfo(customer);
    QString businessType;
    int code = 0;
    // Without a usable code the description stays empty and buildProducerInfo gets an empty
    // string.
    if (customerBusinessType(customer, code)) {
        businessType = m_tlVars.MasterListsDB()
                           ->cdsBusinessType
                           ->lookup(QStringLiteral("BusinessTypeCode"), code, QStringLiteral("Description"))
                           .toString();
    }
    const ProducerInfo info = buildProducerInfo(customer, businessType, m_shortFileName);
    // Kept for runReportWindow, which passes the farm name on to the report windows.
    m_farmName = info.farmName;
    m_ui->mmoProducerInfo->setPlainText(info.lines.join(QLatin1Char('\n')));
    // User input is left waiting here, so no click is handled before setMenuState(1) has switched
    // the actions.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    setMenuState(1);
}

// Also called when no file is open, by LoadTlFile and closeEvent among others. The child windows
// are taken away before the session is closed, and the menus change last.
void TfrmMainApp::acFileCloseExecute()
{
    m_fileClosed = false;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    CloseAllForms();
    m_session.close();
    m_fileClosed = true;
    setMenuState(0);
}

void TfrmMainApp::rebuildMruMenu()
{
    for (QAction *action : std::as_const(m_mruActions)) {
        m_ui->mnuFile->removeAction(action);
        // A click on one of these actions can itself lead here, through mruFileListClick and the
        // list's change signal, so the action must outlive its own handler.
        action->deleteLater();
    }
    m_mruActions.clear();
    const QStringList items = m_mru->items();
    for (int i = 0; i < items.size(); ++i) {
        const QString fileName = items.at(i);
        QString caption = fileName;
        // A single ampersand would be taken as a shortcut mark: a file named R&D.TLD is written
        // R&&D.TLD so that it shows correctly.
        caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
        // The caption is filled in last, so a percent sign and digit in a file name are not taken
        // for a placeholder. The first entry reads "&1" and the name, which makes the digit its
        // menu key.
        auto *action = new QAction(QStringLiteral("&%1 %2").arg(i + 1).arg(caption), this);
        action->setObjectName(QStringLiteral("mruFileList%1").arg(i));
        action->setData(fileName);
        // The name is captured by value because the list is local to this function, and the
        // original name is needed rather than the caption.
        connect(action, &QAction::triggered, this, [this, fileName] { mruFileListClick(fileName); });
        // Each item goes directly before Exit, so the items end up in list order.
        m_ui->mnuFile->insertAction(m_ui->acFileExit, action);
        m_mruActions.append(action);
    }
    if (!items.isEmpty()) {
        QAction *separator = new QAction(this);
        separator->setSeparator(true);
        m_ui->mnuFile->insertAction(m_ui->acFileExit, separator);
        // The separator is kept with the items so that the next rebuild removes it too.
        m_mruActions.append(separator);
    }
}

// --- help and the updater ----------------------------------------------------------

void TfrmMainApp::showHelpContext(int context)
{
    Q_UNUSED(context); // the help file opens at its start: there are no topics to jump to
    const QString helpFile = m_kornstatVars.Settings()->HelpFile;
    // Checked first so that a missing help file and a missing program to show it get different
    // messages.
    if (!QFileInfo(helpFile).isFile()) {
        Messenger::current().warning(dformat(
            KornstatText::tr("The help file \"%s\" was not found. You may need to re-install the software."),
            {helpFile}));
        return;
    }
    if (!ProcessLauncher::current().openDocument(helpFile))
        Messenger::current().warning(
            dformat(KornstatText::tr("There is no program on this computer to show the help file \"%s\"."),
                    {helpFile}));
}

void TfrmMainApp::aboutClick()
{
    if (QDialog *dialog = m_aboutBox ? m_aboutBox() : nullptr)
        dialog->exec();
}

void TfrmMainApp::contactClick()
{
    // The box lives on the stack: exec() returns when it is closed, and it is destroyed with this
    // function.
    TfrmContact contact(this);
    contact.exec();
}

void TfrmMainApp::webClick()
{
    ProcessLauncher::current().openDocument(TfrmContact::webAddress());
}

void TfrmMainApp::softwareUpdatesClick()
{
    const QString progDir = m_kornstatVars.Settings()->ProgDir;
    const QString updater = Paths::findCaseInsensitive(progDir, updaterProgramName());
    if (QFileInfo(updater).isFile()) {
        // The farm file is closed before the updater starts, so that no file is open when the
        // program is asked to end.
        acFileCloseExecute();
        if (!m_fileClosed)
            return;
        // Ending only once the updater runs: otherwise the user would be
        // left with nothing at all.
        if (ProcessLauncher::current().startDetached(updater, {}, progDir)) {
            Q_EMIT terminateRequested();
            return;
        }
    }
    // Reached when the updater is not there or does not start. In the second case the program
    // keeps running, but the farm file has already been closed.
    Messenger::current().warning(
        KornstatText::tr("Unable to start update process.  Please check the Zeph web site for updates."));
}
