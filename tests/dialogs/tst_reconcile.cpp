/*
 * Checks how a failed database update is presented and settled, first on the model alone and then
 * through the modal dialogs. One helper builds a fixed four-field error, which a test adapts and
 * hands over. Edits stay pending until the answer is accepted, and the tests then read the outcome
 * from the same error object. Dialog tests queue a zero timer before the blocking call, so their
 * checks and clicks run inside the dialog's event loop. Fields are addressed by position, so their
 * order in the helper matters.
 */
#include "ClientDataSet.h"
#include "Messenger.h"
#include "ReconcileModel.h"
#include "frmPleaseWait.h"
#include "frmReconcileError.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

namespace {

ReconcileField field(const QString &name, FieldType type, const QVariant &newValue, bool hasNew,
                     const QVariant &oldValue, const QVariant &current = {}, bool hasCurrent = false)
{
    ReconcileField f;
    f.name = name;
    f.type = type;
    f.newValue = newValue;
    f.hasNewValue = hasNew;
    f.oldValue = oldValue;
    f.currentValue = current;
    f.hasCurrentValue = hasCurrent;
    // A difference counts only when a new value is present. Name on a modify has North against
    // South and gives true; FarmGuid has {A} on both sides and gives false.
    f.changed = hasNew && newValue != oldValue;
    return f;
}

// Builds the same four fields for each kind; conflict decides whether FarmGuid and Name also carry
// a current database value. Acres and Photo never get one, so a conflict filter leaves two rows of
// the four.
ReconcileError makeError(UpdateKind kind, bool conflict)
{
    ReconcileError error;
    error.message = QStringLiteral("UNIQUE constraint failed: Farms.Name");
    error.context = QStringLiteral("UPDATE Farms");
    error.errorCode = 2067;
    error.updateKind = kind;
    error.dataSetName = QStringLiteral("cdsFarms");
    const bool hasNew = kind != UpdateKind::Delete;
    // Name is the one field whose new, old and current values all differ (North, South, East), so
    // a cell taken from the wrong source is noticed. Acres has a new value only on an insert.
    error.fields << field(QStringLiteral("FarmGuid"), FieldType::Guid, QStringLiteral("{A}"), hasNew,
                          QStringLiteral("{A}"), QStringLiteral("{A}"), conflict)
                 << field(QStringLiteral("Name"), FieldType::String, QStringLiteral("North"), hasNew,
                          QStringLiteral("South"), QStringLiteral("East"), conflict)
                 << field(QStringLiteral("Acres"), FieldType::Float, 12.5,
                          hasNew && kind == UpdateKind::Insert, 12.5)
                 << field(QStringLiteral("Photo"), FieldType::Blob, QByteArray("x"), hasNew, QByteArray("x"));
    return error;
}

} // namespace

class TestReconcile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void columnsAndChecks_data();
    void columnsAndChecks();
    void actionsOffered();
    void valueTexts();
    void rowsFollowActionAndFilters();
    void correctWritesEditsOnOk();
    void unspecifiedErrorIsRepairedWithoutDialog();
    void dialogShowsRowAndAnswers();
    void cancellingTheDialogAborts();
};

void TestReconcile::cleanup()
{
    // Runs after each test and each data row, even when a failed check returned early. Otherwise
    // nested ShowPleaseWait calls from one test could still count in the next.
    HidePleaseWait(true);
}

void TestReconcile::columnsAndChecks_data()
{
    // The kind is stored as int and cast back in columnsAndChecks, so the enum need not be
    // registered with Qt's metatype system.
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("conflict");
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<bool>("conflictsOnly");
    QTest::addColumn<bool>("changedOnly");

    QTest::newRow("insert") << int(UpdateKind::Insert) << false << QStringList{"Field Name", "Inserted Value"}
                            << false << true;
    // A conflict puts its column right after the new value, ahead of Original Value where there is
    // one, and makes the conflict filter available.
    QTest::newRow("insert with conflict")
        << int(UpdateKind::Insert) << true << QStringList{"Field Name", "Inserted Value", "Conflicting Value"}
        << true << true;
    QTest::newRow("modify") << int(UpdateKind::Modify) << false
                            << QStringList{"Field Name", "Modified Value", "Original Value"} << false << true;
    QTest::newRow("modify with conflict")
        << int(UpdateKind::Modify) << true
        << QStringList{"Field Name", "Modified Value", "Conflicting Value", "Original Value"} << true << true;
    // A delete has no new values for the changed filter to select, so it is the one kind expected
    // to have it disabled.
    QTest::newRow("delete") << int(UpdateKind::Delete) << false << QStringList{"Field Name", "Original Value"}
                            << false << false;
}

void TestReconcile::columnsAndChecks()
{
    QFETCH(int, kind);
    QFETCH(bool, conflict);
    QFETCH(QStringList, columns);
    QFETCH(bool, conflictsOnly);
    QFETCH(bool, changedOnly);
    ReconcileError error = makeError(UpdateKind(kind), conflict);
    ReconcileModel model(error, ReconcileModel::Flavour::ClientModule);
    QCOMPARE(model.columns(), columns);
    QCOMPARE(model.conflictsOnlyEnabled(), conflictsOnly);
    QCOMPARE(model.conflictsOnlyInitiallyChecked(), conflictsOnly);
    QCOMPARE(model.changedOnlyEnabled(), changedOnly);
    QCOMPARE(model.caption(), QStringLiteral("Update Error - cdsFarms"));
}

void TestReconcile::actionsOffered()
{
    // Without a current database value there is nothing to refresh from or merge with, so just
    // three actions are offered.
    ReconcileError plain = makeError(UpdateKind::Modify, false);
    ReconcileModel without(plain, ReconcileModel::Flavour::ClientModule);
    QCOMPARE(without.actions(), (QList<ReconcileAction>{ReconcileAction::Skip, ReconcileAction::Cancel,
                                                        ReconcileAction::Correct}));
    QCOMPARE(without.initialAction(), ReconcileAction::Skip);

    ReconcileError conflict = makeError(UpdateKind::Modify, true);
    ReconcileModel with(conflict, ReconcileModel::Flavour::ClientModule);
    QCOMPARE(with.actions(),
             (QList<ReconcileAction>{ReconcileAction::Skip, ReconcileAction::Cancel, ReconcileAction::Correct,
                                     ReconcileAction::Refresh, ReconcileAction::Merge}));
    // Only the client modules' dialog shows the error code.
    QCOMPARE(with.errorText(),
             QStringLiteral("UNIQUE constraint failed: Farms.Name\nUPDATE Farms\nError code: 2067"));
    ReconcileModel service(conflict, ReconcileModel::Flavour::ServiceClient);
    QCOMPARE(service.errorText(), QStringLiteral("UNIQUE constraint failed: Farms.Name\nUPDATE Farms"));
}

void TestReconcile::valueTexts()
{
    // The last argument says whether the value is present. When it is false the x is ignored; a
    // present but null value gives an empty text instead.
    ReconcileField f = field(QStringLiteral("F"), FieldType::String, {}, true, {});
    QCOMPARE(ReconcileModel::valueText(f, QStringLiteral("x"), false), QStringLiteral("<Unchanged>"));
    QCOMPARE(ReconcileModel::valueText(f, QVariant(), true), QString());
    f.type = FieldType::Blob;
    QCOMPARE(ReconcileModel::valueText(f, QByteArray("\x01"), true), QStringLiteral("(Binary)"));
    f.type = FieldType::Boolean;
    QCOMPARE(ReconcileModel::valueText(f, true, true), QStringLiteral("True"));
    f.type = FieldType::DateTime;
    QCOMPARE(ReconcileModel::valueText(f, QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5), Qt::UTC), true),
             QStringLiteral("2024-01-02 03:04:05"));
}

void TestReconcile::rowsFollowActionAndFilters()
{
    ReconcileError error = makeError(UpdateKind::Modify, true);
    ReconcileModel model(error, ReconcileModel::Flavour::ClientModule);
    QCOMPARE(model.newColumn(), 1);
    QCOMPARE(model.currentColumn(), 2);
    QCOMPARE(model.originalColumn(), 3);

    auto rows = model.rows(ReconcileAction::Skip, false, false);
    QCOMPARE(rows.size(), 4);
    QCOMPARE(rows.at(1).cells, (QStringList{"Name", "North", "East", "South"}));
    QCOMPARE(rows.at(2).cells, (QStringList{"Acres", "<Unchanged>", "<Unchanged>", "12.5"}));
    QCOMPARE(rows.at(3).cells.at(1), QStringLiteral("(Binary)"));

    // Merge and Refresh show the database's value as the original; Refresh and
    // Cancel drop the new value.
    rows = model.rows(ReconcileAction::Refresh, false, false);
    QCOMPARE(rows.at(1).cells, (QStringList{"Name", "<Unchanged>", "East", "East"}));
    rows = model.rows(ReconcileAction::Merge, false, false);
    QCOMPARE(rows.at(1).cells, (QStringList{"Name", "North", "East", "East"}));

    // Conflicting fields only.
    rows = model.rows(ReconcileAction::Skip, true, false);
    // FarmGuid is listed although its current value equals the new and old ones, so this filter
    // looks for the presence of a current value, not for a difference.
    QCOMPARE(rows.size(), 2);
    // Changed only drops the unchanged Acres.
    rows = model.rows(ReconcileAction::Skip, false, true);
    // FarmGuid and Photo stay although their new and old values are equal, so the filter goes by
    // hasNewValue and not by a comparison.
    QCOMPARE(rows.size(), 3);

    ReconcileError quiet = makeError(UpdateKind::Modify, false);
    for (auto &f : quiet.fields)
        f.hasNewValue = false;
    ReconcileModel nothing(quiet, ReconcileModel::Flavour::ClientModule);
    rows = nothing.rows(ReconcileAction::Skip, false, true);
    QCOMPARE(rows.size(), 1);
    // An empty result comes back as one placeholder row. Its record of -1 refers to no field and
    // must not be used as an index.
    QCOMPARE(rows.at(0).record, -1);
    QCOMPARE(rows.at(0).cells, (QStringList{"<No Records>", QString(), QString()}));
}

void TestReconcile::correctWritesEditsOnOk()
{
    ReconcileError error = makeError(UpdateKind::Modify, false);
    {
        // The block ends the model's life before the final checks, so the edits must have been
        // stored in the error object itself.
        ReconcileModel model(error, ReconcileModel::Flavour::ClientModule);
        QVERIFY(model.canEdit(model.newColumn(), ReconcileAction::Correct));
        QVERIFY(!model.canEdit(model.newColumn(), ReconcileAction::Skip));
        QVERIFY(!model.canEdit(model.originalColumn(), ReconcileAction::Correct));
        model.setEditText(1, QStringLiteral("West"));
        model.setEditText(2, QStringLiteral("40.25"));
        QCOMPARE(model.rows(ReconcileAction::Correct, false, false).at(1).cells.at(1),
                 QStringLiteral("West"));
        // A refused finish answers Abort whatever action is passed and leaves the error untouched.
        // The pending edits survive it, since the accepted call that follows still writes West.
        QCOMPARE(model.finish(false, ReconcileAction::Correct), ReconcileAction::Abort);
        QCOMPARE(error.fields.at(1).newValue.toString(), QStringLiteral("North"));
        QCOMPARE(model.finish(true, ReconcileAction::Correct), ReconcileAction::Correct);
    }
    QCOMPARE(error.fields.at(1).newValue.toString(), QStringLiteral("West"));
    // Acres had no new value before, so writing the edit must also set hasNewValue. The text is
    // converted to a number to suit the Float field.
    QCOMPARE(error.fields.at(2).newValue, QVariant(40.25));
    QVERIFY(error.fields.at(2).hasNewValue);
    QCOMPARE(error.fields.at(0).newValue.toString(), QStringLiteral("{A}"));
}

void TestReconcile::unspecifiedErrorIsRepairedWithoutDialog()
{
    RecordingMessenger messenger;
    MessengerScope scope(messenger);
    // Two nested calls are made because a single hide would leave one level open; the nesting must
    // still be zero afterwards.
    ShowPleaseWait();
    ShowPleaseWait();

    ClientDataSet dataSet;
    dataSet.setObjectName(QStringLiteral("cdsGroups"));
    ReconcileError error = makeError(UpdateKind::Insert, false);
    error.message = QStringLiteral("unspecified ERROR");
    error.dataSetName.clear();
    // The GUID is missing in two forms, an empty string in field 0 and a null QVariant in field 4;
    // both must be replaced.
    error.fields[0].newValue = QString();
    error.fields << field(QStringLiteral("GroupGuid"), FieldType::Guid, QVariant(), true, QVariant())
                 << field(QStringLiteral("Remark"), FieldType::String, QString(), true, QVariant());

    // No timer is queued to answer a dialog, so this call can return only if none is opened.
    const ReconcileAction action = ShowReconcileErrorDialog(dataSet, UpdateKind::Insert, error);
    QCOMPARE(action, ReconcileAction::Correct);
    QCOMPARE(pleaseWaitNesting(), 0);
    QCOMPARE(messenger.messages().size(), 1);
    QCOMPARE(messenger.messages().constFirst().icon, Messenger::Icon::Warning);
    QCOMPARE(
        messenger.messages().constFirst().text,
        QStringLiteral("A problem was detected with some behind-the-scenes data, an attempt will be made "
                       "to correct it.\n\nPlease try to save the data again.\n\n(Problem was detected in "
                       "the \"cdsGroups\" dataset.)"));
    QCOMPARE(error.fields.at(0).newValue.toString(), ReconcileModel::kAllGroupsGuid);
    QCOMPARE(error.fields.at(4).newValue.toString(), ReconcileModel::kAllGroupsGuid);
    // Only GUID fields are touched.
    QCOMPARE(error.fields.at(5).newValue.toString(), QString());
    QCOMPARE(error.fields.at(1).newValue.toString(), QStringLiteral("North"));
}

void TestReconcile::dialogShowsRowAndAnswers()
{
    RecordingMessenger messenger;
    MessengerScope scope(messenger);
    ClientDataSet dataSet;
    dataSet.setObjectName(QStringLiteral("cdsFarms"));
    ReconcileError error = makeError(UpdateKind::Modify, true);

    // A failing check inside the lambda leaves just the lambda, not the test. The flag is set
    // after the checks and before the click that closes the dialog, so it shows that they all
    // passed.
    bool checked = false;
    QTimer::singleShot(0, this, [&] {
        auto *form = qobject_cast<TfrmReconcileError *>(QApplication::activeModalWidget());
        QVERIFY(form);
        QCOMPARE(form->windowTitle(), QStringLiteral("Update Error - cdsFarms"));
        QCOMPARE(form->findChild<QLabel *>(QStringLiteral("UpdateType"))->text(), QStringLiteral("Modified"));
        QVERIFY(form->findChild<QPlainTextEdit *>(QStringLiteral("ErrorMsg"))
                    ->toPlainText()
                    .contains(QStringLiteral("Error code: 2067")));
        auto *grid = form->findChild<QTableWidget *>(QStringLiteral("UpdateData"));
        auto *conflicts = form->findChild<QCheckBox *>(QStringLiteral("ConflictsOnly"));
        QVERIFY(conflicts->isEnabled() && conflicts->isChecked());
        QCOMPARE(grid->rowCount(), 2);
        conflicts->setChecked(false);
        QCOMPARE(grid->rowCount(), 4);
        QCOMPARE(form->selectedAction(), ReconcileAction::Skip);
        QVERIFY(!(grid->item(1, 1)->flags() & Qt::ItemIsEditable));

        // Correct opens the new value column for editing, while the conflicting value in column 2
        // stays read-only.
        form->selectAction(ReconcileAction::Correct);
        QVERIFY(grid->item(1, 1)->flags() & Qt::ItemIsEditable);
        QVERIFY(!(grid->item(1, 2)->flags() & Qt::ItemIsEditable));
        grid->item(1, 1)->setText(QStringLiteral("Corrected"));
        checked = true;
        form->findChild<QPushButton *>(QStringLiteral("OKBtn"))->click();
    });
    const ReconcileAction action = ShowReconcileErrorDialog(dataSet, UpdateKind::Modify, error);
    QVERIFY(checked);
    QCOMPARE(action, ReconcileAction::Correct);
    QCOMPARE(error.fields.at(1).newValue.toString(), QStringLiteral("Corrected"));
    QVERIFY(messenger.messages().isEmpty());
}

void TestReconcile::cancellingTheDialogAborts()
{
    ClientDataSet dataSet;
    dataSet.setObjectName(QStringLiteral("cdsRequest"));
    ReconcileError error = makeError(UpdateKind::Delete, false);
    bool checked = false;
    QTimer::singleShot(0, this, [&] {
        auto *form = qobject_cast<TReconcileErrorForm *>(QApplication::activeModalWidget());
        QVERIFY(form);
        QVERIFY(!form->findChild<QCheckBox *>(QStringLiteral("ChangedOnly"))->isEnabled());
        // The Cancel action and the Cancel button are different things. The action is selected
        // first to show that the button overrides it: the answer is Abort, not Cancel.
        form->selectAction(ReconcileAction::Cancel);
        checked = true;
        form->findChild<QPushButton *>(QStringLiteral("CancelBtn"))->click();
    });
    QCOMPARE(ShowReconcileError(dataSet, UpdateKind::Delete, error), ReconcileAction::Abort);
    QVERIFY(checked);
}

// The dialogs are widgets and need the QApplication that this macro creates before running the
// tests.
QTEST_MAIN(TestReconcile)
#include "tst_reconcile.moc"
