#include "frmReconcileError.h"

#include "ClientDataSet.h"
#include "DelphiFormat.h"
#include "KornstatText.h"
#include "Messenger.h"
#include "ZephUtils.h"
#include "frmPleaseWait.h"
#include "ui_frmReconcileError.h"

#include <QApplication>
#include <QButtonGroup>
#include <QHeaderView>
#include <QMainWindow>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>

namespace {

QWidget *mainWindow()
{
    const auto widgets = QApplication::topLevelWidgets();
    for (QWidget *widget : widgets) {
        if (qobject_cast<QMainWindow *>(widget))
            return widget;
    }
    return nullptr;
}

constexpr int kNoRecordRole = -1;

} // namespace

TfrmReconcileError::TfrmReconcileError(ReconcileError &error, ReconcileModel::Flavour flavour,
                                       QWidget *parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::frmReconcileError>()), m_model(error, flavour)
{
    m_ui->setupUi(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    m_ui->IconImage->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));

    if (flavour == ReconcileModel::Flavour::ClientModule) {
        setObjectName(QStringLiteral("frmReconcileError"));
        QPalette pal = palette();
        pal.setColor(QPalette::Window, StandardFormColor());
        pal.setColor(QPalette::Base, StandardFormColor()); // the memo takes the window's colour
        setPalette(pal);
        setAutoFillBackground(true);
    } else {
        setObjectName(QStringLiteral("ReconcileErrorForm"));
    }

    setWindowTitle(m_model.caption());
    m_ui->UpdateType->setText(m_model.updateTypeText());
    m_ui->ErrorMsg->setPlainText(m_model.errorText());

    const QStringList columns = m_model.columns();
    m_ui->UpdateData->setColumnCount(int(columns.size()));
    m_ui->UpdateData->setHorizontalHeaderLabels(columns);
    m_ui->UpdateData->verticalHeader()->setVisible(false);
    m_ui->UpdateData->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_ui->UpdateData->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 7);

    m_ui->ConflictsOnly->setEnabled(m_model.conflictsOnlyEnabled());
    m_ui->ConflictsOnly->setChecked(m_model.conflictsOnlyInitiallyChecked());
    m_ui->ChangedOnly->setEnabled(m_model.changedOnlyEnabled());

    m_actions = new QButtonGroup(this);
    const auto actions = m_model.actions();
    auto *grid = static_cast<QGridLayout *>(m_ui->ActionGroup->layout());
    for (int i = 0; i < actions.size(); ++i) {
        auto *radio = new QRadioButton(ReconcileModel::actionText(actions.at(i)), m_ui->ActionGroup);
        radio->setObjectName(QStringLiteral("Action") + QString::number(int(actions.at(i))));
        m_actions->addButton(radio, int(actions.at(i)));
        grid->addWidget(radio, i % 3, i / 3);
    }
    selectAction(m_model.initialAction());

    connect(m_actions, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked)
            DisplayFieldValues();
    });
    connect(m_ui->ConflictsOnly, &QCheckBox::toggled, this, &TfrmReconcileError::DisplayFieldValues);
    connect(m_ui->ChangedOnly, &QCheckBox::toggled, this, &TfrmReconcileError::DisplayFieldValues);
    connect(m_ui->UpdateData, &QTableWidget::cellChanged, this, &TfrmReconcileError::UpdateDataSetEditText);
}

TfrmReconcileError::~TfrmReconcileError() = default;

ReconcileAction TfrmReconcileError::selectedAction() const
{
    const int id = m_actions->checkedId();
    return id < 0 ? ReconcileAction::Skip : static_cast<ReconcileAction>(id);
}

void TfrmReconcileError::selectAction(ReconcileAction action)
{
    if (QAbstractButton *button = m_actions->button(int(action)))
        button->setChecked(true);
}

void TfrmReconcileError::DisplayFieldValues()
{
    if (!isVisible())
        return;
    m_filling = true;
    const ReconcileAction action = selectedAction();
    const auto rows = m_model.rows(action, m_ui->ConflictsOnly->isChecked(), m_ui->ChangedOnly->isChecked());
    QTableWidget *grid = m_ui->UpdateData;
    grid->clearContents();
    grid->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < rows.at(r).cells.size(); ++c) {
            auto *item = new QTableWidgetItem(rows.at(r).cells.at(c));
            item->setData(Qt::UserRole, rows.at(r).record < 0 ? kNoRecordRole : rows.at(r).record);
            Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
            // Only new values can be changed, and only to correct the row.
            if (rows.at(r).record >= 0 && m_model.canEdit(c, action))
                flags |= Qt::ItemIsEditable;
            item->setFlags(flags);
            grid->setItem(r, c, item);
        }
    }
    grid->setEditTriggers(action == ReconcileAction::Correct ? QAbstractItemView::AllEditTriggers
                                                             : QAbstractItemView::NoEditTriggers);
    const int columns = grid->columnCount();
    if (columns > 1) {
        const int width = (grid->viewport()->width() - grid->columnWidth(0)) / (columns - 1) - 1;
        for (int c = 1; c < columns; ++c)
            grid->setColumnWidth(c, qMax(40, width));
    }
    if (grid->rowCount() > 0 && columns > 1)
        grid->setCurrentCell(0, 1);
    m_filling = false;
}

void TfrmReconcileError::UpdateDataSetEditText(int row, int column)
{
    if (m_filling)
        return;
    QTableWidgetItem *item = m_ui->UpdateData->item(row, column);
    if (!item || !m_model.canEdit(column, selectedAction()))
        return;
    const int record = item->data(Qt::UserRole).toInt();
    if (record != kNoRecordRole)
        m_model.setEditText(record, item->text());
}

void TfrmReconcileError::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    DisplayFieldValues();
}

ReconcileAction TfrmReconcileError::run()
{
    const bool accepted = exec() == QDialog::Accepted;
    return m_model.finish(accepted, selectedAction());
}

TReconcileErrorForm::TReconcileErrorForm(ReconcileError &error, QWidget *parent)
    : TfrmReconcileError(error, ReconcileModel::Flavour::ServiceClient, parent)
{}

namespace {

void nameDataSet(ClientDataSet &dataSet, ReconcileError &error)
{
    if (error.dataSetName.isEmpty())
        error.dataSetName = dataSet.objectName();
}

} // namespace

ReconcileAction ShowReconcileErrorDialog(ClientDataSet &dataSet, UpdateKind updateKind, ReconcileError &error)
{
    nameDataSet(dataSet, error);
    error.updateKind = updateKind;
    // Parented to the main window so that it opens centred on it.
    TfrmReconcileError form(error, ReconcileModel::Flavour::ClientModule, mainWindow());
    HidePleaseWait(true);
    if (ReconcileModel::isUnspecifiedError(error.message)) {
        const QString text =
            KornstatText::tr("A problem was detected with some behind-the-scenes data, an attempt will be "
                             "made to correct it.") +
            QStringLiteral("\n\n") + KornstatText::tr("Please try to save the data again.") +
            QStringLiteral("\n\n") +
            dformat(KornstatText::tr("(Problem was detected in the \"%s\" dataset.)"), {error.dataSetName});
        Messenger::current().warning(text);
        return form.model().repairUnspecifiedError();
    }
    return form.run();
}

ReconcileAction ShowReconcileError(ClientDataSet &dataSet, UpdateKind updateKind, ReconcileError &error)
{
    nameDataSet(dataSet, error);
    error.updateKind = updateKind;
    TReconcileErrorForm form(error);
    return form.run();
}
