// The debtor pages in the real main window, offscreen, along what a manager clicks and types: the
// list and its edit page, the payment page in both modes, the history and statistics pages with their
// prints, the journal dialog, the take-on, and the account reports the menus reach.
#include "DebtorFixture.h"
#include "backoffice/foundation/DateSelect.h"
#include "backoffice/foundation/DialogHook.h"
#include "backoffice/app/BackOfficeWindow.h"
#include "backoffice/debtors/DBCreditNote.h"
#include "backoffice/debtors/DebtorEditPage.h"
#include "backoffice/debtors/DebtorHistoryPage.h"
#include "backoffice/debtors/DebtorListPage.h"
#include "backoffice/debtors/DebtorPages.h"
#include "backoffice/debtors/DebtorPaymentPage.h"
#include "backoffice/debtors/DebtorStatsPage.h"
#include "backoffice/debtors/EditDebtorBal.h"
#include "backoffice/reports/DateRange.h"
#include "backoffice/reports/QRPrev.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

namespace {

// Every test runs the real main window with debtors enabled and reaches the pages through menu
// commands and buttons, as a user does.
struct DebtorPagesTest : DebtorFixture {
    std::unique_ptr<TfrmMain> main;
    void SetUp() override
    {
        DebtorFixture::SetUp();
        if (HasFatalFailure())
            return;
        main = std::make_unique<BackOfficeWindow>(dm);
        main->setDebtorsEnabled(true);
        main->show();
    }
    void TearDown() override
    {
        // Clearing the hook keeps one test's dialog lambda from answering the next test's dialogs.
        setDialogAnswerHook(nullptr);
        // Report previews open as top-level widgets outside the main window. They are deleted here
        // before the window is destroyed.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<TQRStandardPreview *>(w))
                delete w;
        main.reset();
        DebtorFixture::TearDown();
    }
    DebtorPages *open(const char *command)
    {
        // Triggers the menu entry under "Master File/Debtors/" and returns the "Debtors" page. The
        // result is null if that page is not a DebtorPages.
        main->menuCommand(QStringLiteral("Master File/Debtors/") + QLatin1String(command))->trigger();
        return qobject_cast<DebtorPages *>(main->page(QStringLiteral("Debtors")));
    }
    static QList<TQRStandardPreview *> previews()
    {
        // Tests delete each preview after checking it, so this list starts empty again for the
        // next report.
        QList<TQRStandardPreview *> all;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *p = qobject_cast<TQRStandardPreview *>(w))
                all << p;
        return all;
    }
    // The texts of the document's first page, joined by "|" so a test can check for a substring.
    static QString pageText(const TQRStandardPreview *preview) { return preview->document().pageTexts(1).join(QLatin1Char('|')); }
};

TEST_F(DebtorPagesTest, manageListsTheDebtorsAndTheEditPageAddsOneAfterAnother)
{
    DebtorPages *pages = open("Manage");
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(main->currentPage(), pages);
    DebtorListPage *list = pages->list();
    EXPECT_EQ(pages->currentWidget(), list);
    EXPECT_EQ(list->model()->rowCount(), 2);
    EXPECT_TRUE(list->button(QStringLiteral("btnPayment"))->isEnabled());
    // The balance reads as money, its thousands separated.
    db().exec(QStringLiteral("UPDATE Debtors SET DbtBalance = 1234567.5 WHERE DbtAcc = 'ACC01'"));
    // After the update the page is shown again, so the model reloads the 1234567.5 balance, which
    // then reads as "1,234,567.50".
    list->showPage();
    // The balance is the model's last column. rowOfKey maps the debtor's DbtID to its row.
    const int balance = list->model()->columnCount() - 1;
    EXPECT_EQ(list->model()->index(list->model()->rowOfKey(db().scalar(QStringLiteral("SELECT DbtID FROM Debtors WHERE DbtAcc = 'ACC01'")).toLongLong()), balance)
                  .data()
                  .toString(),
              QStringLiteral("1,234,567.50"));

    list->button(QStringLiteral("btnNewClient"))->click();
    DebtorEditPage *edit = pages->edit();
    ASSERT_EQ(pages->currentWidget(), edit);
    EXPECT_TRUE(edit->edtAcc->isEnabled());
    // A new debtor starts with rdBlock checked and the account field open for typing.
    EXPECT_TRUE(edit->rdBlock->isChecked());
    edit->edtAcc->setText(QStringLiteral("ACC03"));
    edit->edtName->setText(QStringLiteral("Dune's Deli"));
    edit->cmbTerms->setCurrentIndex(edit->cmbTerms->findText(QStringLiteral("60")));
    edit->btnSaveClients->click();
    // Saving a new debtor shows one notice and keeps the edit page open with its fields cleared,
    // ready for the next one.
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Information saved")});
    // The next new debtor starts at once.
    EXPECT_EQ(pages->currentWidget(), edit);
    EXPECT_TRUE(edit->edtAcc->text().isEmpty());
    // The chosen terms of 60 are stored, and a new debtor's balance is 0.00.
    EXPECT_EQ(rows(QStringLiteral("SELECT DbtAcc, DbtCompany, DbtTerms, DbtBalance FROM Debtors WHERE DbtAcc = 'ACC03'")),
              QStringList{QStringLiteral("ACC03|Dune's Deli|60|0.00")});
    edit->btnCltExit->click();
    EXPECT_EQ(pages->currentWidget(), list);
    EXPECT_EQ(list->model()->rowCount(), 3);

    // Edit: the account stays fixed.
    list->grid()->selectRow(0);
    // Row 0 is ACC01, so the edit page opens with "O'Brien Catering" and a locked account field.
    list->btnEditCLientClick();
    ASSERT_EQ(pages->currentWidget(), edit);
    EXPECT_FALSE(edit->edtAcc->isEnabled());
    EXPECT_EQ(edit->edtName->text(), QStringLiteral("O'Brien Catering"));
    edit->edtTel->setText(QStringLiteral("0215550100"));
    notices.clear();
    edit->btnSaveClients->click();
    // Saving an edit goes back to the list, unlike saving a new debtor.
    EXPECT_EQ(pages->currentWidget(), list);
    EXPECT_EQ(rows(QStringLiteral("SELECT DbtTel FROM Debtors WHERE DbtAcc = 'ACC01'")), QStringList{QStringLiteral("0215550100")});

    // Delete asks first; No keeps the debtor.
    answer = [](const NotifyRequest &r) { return r.text != QLatin1String("Delete this record?"); };
    // The answer lambda refuses only "Delete this record?", so the first delete keeps the row
    // count at 3. The second, answered yes, brings it to 2.
    list->btnDelCLientClick();
    EXPECT_EQ(list->model()->rowCount(), 3);
    answer = [](const NotifyRequest &) { return true; };
    list->btnDelCLientClick();
    EXPECT_EQ(list->model()->rowCount(), 2);

    list->button(QStringLiteral("btnExitClient"))->click();
    EXPECT_TRUE(main->onHomePage());
}

TEST_F(DebtorPagesTest, withoutRightsOrDebtorsTheListOffersOnlyWhatIsAllowed)
{
    db().exec(QStringLiteral("DELETE FROM Debtors"));
    DebtorPages *pages = open("Manage");
    DebtorListPage *list = pages->list();
    // With no debtors only New and Exit remain enabled. Every button that needs a chosen debtor is
    // disabled.
    EXPECT_TRUE(list->button(QStringLiteral("btnNewClient"))->isEnabled());
    for (const char *b : {"btnEditCLient", "btnDelCLient", "btnPrint", "btnPayment", "btnDBTHist", "btnDBStats", "btnCrNote"})
        EXPECT_FALSE(list->button(QLatin1String(b))->isEnabled()) << b;
    EXPECT_TRUE(list->button(QStringLiteral("btnExitClient"))->isEnabled());
    // Calling the handler directly, past the disabled button, gives one notice and no edit page.
    list->btnEditCLientClick();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Debtor Master File is empty")});
}

TEST_F(DebtorPagesTest, aPaymentFromTheListPaysTheTypedAmountsAndGoesHome)
{
    // Two invoices on ACC01, of 100 and 80, raise its balance to 180.
    const int a = invoice("ACC01", 100), b = invoice("ACC01", 80);
    DebtorPages *pages = open("Manage");
    pages->list()->grid()->selectRow(0);
    pages->list()->button(QStringLiteral("btnPayment"))->click();
    DebtorPaymentPage *payment = pages->payment();
    ASSERT_EQ(pages->currentWidget(), payment);
    // Opened from the list for one debtor, the combo is locked to that debtor and the Debtor
    // column is hidden.
    EXPECT_FALSE(payment->cmbDebtors->isEnabled());
    EXPECT_EQ(payment->cmbDebtors->currentText(), QStringLiteral("O'Brien Catering"));
    EXPECT_EQ(payment->lblAccNo->text(), QStringLiteral("ACC01"));
    EXPECT_TRUE(payment->grdPayments->isColumnHidden(OpenInvoicesModel::Debtor));
    ASSERT_EQ(payment->model->rowCount(), 2);
    EXPECT_EQ(payment->PayModeName(), QStringLiteral("To Invoice"));

    OpenInvoicesModel *model = payment->model;
    // Text that is not a number is refused by setData. Its notice is the first one in the texts
    // checked after Save.
    EXPECT_FALSE(model->setData(model->index(0, OpenInvoicesModel::Tendered), QStringLiteral("abc")));
    EXPECT_TRUE(model->setData(model->index(0, OpenInvoicesModel::Tendered), QStringLiteral("100")));
    EXPECT_TRUE(model->setData(model->index(1, OpenInvoicesModel::Tendered), QStringLiteral("20.5")));
    EXPECT_FALSE(model->flags(model->index(0, OpenInvoicesModel::Balance)) & Qt::ItemIsEditable);
    // Amounts typed into the grid stay in the model until Save, so no InvTend in the database
    // changes yet.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT SUM(InvTend) FROM InvHead")).toDouble(), 0.0); // the typed amounts stay in the page
    // Save asks for confirmation, writes the payments and returns home. The balance falls from 180
    // by 100 and 20.5, to 59.5.
    payment->cxButton17->click();
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("Please enter a number from -999\u00a0999\u00a0999.99 to 999\u00a0999\u00a0999.99, with at most 2 decimals, in \"Tendered\""),
                                    QStringLiteral("You are updating invoice balances\r\rAre you sure you want to continue?"),
                                    QStringLiteral("Invoice payments updated"), QStringLiteral("Payments from Debtor(s) updated")}));
    EXPECT_TRUE(main->onHomePage());
    EXPECT_DOUBLE_EQ(paidOf(a), 100);
    EXPECT_DOUBLE_EQ(paidOf(b), 20.5);
    EXPECT_DOUBLE_EQ(balanceOf("ACC01"), 59.5);
}

// Save reached while "Tendered" is still being typed (a shortcut, a default button or click() leave the
// focus in the editor) stores what was typed, not what the cell held before.
TEST_F(DebtorPagesTest, saveStoresTheTenderedAmountStillBeingTyped)
{
    const int a = invoice("ACC01", 100), b = invoice("ACC01", 80);
    // Opens the payment page for row 0 (ACC01). The main window is made active so that the cell
    // editor can take keyboard focus.
    const auto openPayment = [&] {
        DebtorPages *pages = open("Manage");
        pages->list()->grid()->selectRow(0);
        pages->list()->button(QStringLiteral("btnPayment"))->click();
        EXPECT_EQ(pages->currentWidget(), pages->payment());
        QApplication::setActiveWindow(main.get());
        return pages->payment();
    };
    // Rows are found by invoice number rather than position. The result is -1 if the invoice is
    // not listed.
    const auto rowOf = [](DebtorPaymentPage *payment, int invNo) {
        for (int r = 0; r < payment->model->rowCount(); ++r)
            if (payment->model->invoices()[r].invNo == invNo)
                return r;
        return -1;
    };
    // Opens the invoice's "Tendered" editor and types over it as a keyboard does; Enter only when asked.
    const auto type = [](DebtorPaymentPage *payment, int row, const QString &text, bool enter) {
        // Ctrl+A selects what the editor already holds, so the typed text replaces it instead of
        // adding to it.
        QTableView *grid = payment->grdPayments;
        const QModelIndex cell = payment->model->index(row, OpenInvoicesModel::Tendered);
        grid->setCurrentIndex(cell);
        grid->edit(cell);
        QWidget *editor = QApplication::focusWidget();
        ASSERT_NE(editor, nullptr);
        ASSERT_TRUE(grid->viewport()->isAncestorOf(editor)) << "the cell's editor has the focus";
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, text);
        if (enter) {
            QTest::keyClick(editor, Qt::Key_Return);
            QCoreApplication::processEvents(); // the delegate commits and closes its editor queued
        }
    };

    // An amount entered, then typed over and left open: the typed one is stored.
    DebtorPaymentPage *payment = openPayment();
    // The first round commits 100 with Enter, then types 64.10 over it without Enter. The stored
    // amount is 64.10 and the balance goes from 180 to 115.90.
    ASSERT_EQ(payment->model->rowCount(), 2);
    type(payment, rowOf(payment, a), QStringLiteral("100"), true);
    ASSERT_DOUBLE_EQ(payment->model->invoices()[rowOf(payment, a)].tendered, 100);
    type(payment, rowOf(payment, a), QStringLiteral("64.10"), false);
    payment->cxButton17->click();
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("You are updating invoice balances\r\rAre you sure you want to continue?"),
                                    QStringLiteral("Invoice payments updated"), QStringLiteral("Payments from Debtor(s) updated")}));
    EXPECT_TRUE(main->onHomePage());
    EXPECT_DOUBLE_EQ(paidOf(a), 64.10);
    EXPECT_DOUBLE_EQ(paidOf(b), 0);
    EXPECT_DOUBLE_EQ(balanceOf("ACC01"), 115.90);

    // The only amount still in its editor: stored, not refused as missing.
    notices.clear();
    // The second round pays only b, with 27.35 still in its editor. The balance goes from 115.90
    // to 88.55 and a keeps its 64.10.
    payment = openPayment();
    ASSERT_EQ(payment->model->rowCount(), 2);
    type(payment, rowOf(payment, b), QStringLiteral("27.35"), false);
    payment->cxButton17->click();
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("You are updating invoice balances\r\rAre you sure you want to continue?"),
                                    QStringLiteral("Invoice payments updated"), QStringLiteral("Payments from Debtor(s) updated")}));
    EXPECT_DOUBLE_EQ(paidOf(a), 64.10);
    EXPECT_DOUBLE_EQ(paidOf(b), 27.35);
    EXPECT_DOUBLE_EQ(balanceOf("ACC01"), 88.55);
}

TEST_F(DebtorPagesTest, theBatchPaymentOffersEveryDebtorAndANoWritesNothing)
{
    // The "CASH" sale has no debtor, so it appears neither as a choice nor among All Debtors'
    // invoices.
    invoice("ACC01", 100);
    invoice("ACC02", 60);
    invoice("CASH", 30);
    DebtorPages *pages = open("Batch Payment");
    DebtorPaymentPage *payment = pages->payment();
    ASSERT_EQ(pages->currentWidget(), payment);
    EXPECT_TRUE(payment->cmbDebtors->isEnabled());
    EXPECT_EQ(payment->cmbDebtors->currentIndex(), -1);
    EXPECT_EQ(payment->lblAccNo->text(), QStringLiteral("<none>"));
    QStringList offered;
    for (int i = 0; i < payment->cmbDebtors->count(); ++i)
        offered << payment->cmbDebtors->itemText(i);
    EXPECT_EQ(offered, (QStringList{QStringLiteral("All Debtors"), QStringLiteral("O'Brien Catering"), QStringLiteral("Harbour Cafe")}));
    // Choosing "All Debtors" and closing the combo up loads the open invoices of ACC01 and ACC02,
    // which is two rows. It also shows the Debtor column.
    payment->cmbDebtors->setCurrentIndex(0);
    payment->cmbDebtorsPropertiesCloseUp();
    EXPECT_EQ(payment->model->rowCount(), 2);
    EXPECT_FALSE(payment->grdPayments->isColumnHidden(OpenInvoicesModel::Debtor));

    // Bulk mode enables the full-payment field and locks each invoice's Tendered cell.
    payment->rdMode1->click();
    EXPECT_EQ(payment->PayModeName(), QStringLiteral("Bulk Payment"));
    EXPECT_TRUE(payment->edtFullPay->isEnabled());
    EXPECT_FALSE(payment->model->flags(payment->model->index(0, OpenInvoicesModel::Tendered)) & Qt::ItemIsEditable);
    // A negative bulk amount is refused with a notice, and the page stays open.
    payment->edtFullPay->setText(QStringLiteral("-20"));
    payment->cxButton17->click();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Please enter a valid Amount")});
    EXPECT_EQ(pages->currentWidget(), payment);

    notices.clear();
    // Every question is answered No, so Save shows its one question, goes home and writes neither
    // history nor balance.
    answer = [](const NotifyRequest &) { return false; };
    payment->edtFullPay->setText(QStringLiteral("40"));
    payment->cxButton17->click();
    EXPECT_EQ(texts().size(), 1);
    EXPECT_TRUE(main->onHomePage());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM DbtHistory")), 0);
    EXPECT_DOUBLE_EQ(balanceOf("ACC01"), 100);

    // A debtor without unpaid invoices: the page says so and closes.
    answer = [](const NotifyRequest &) { return true; };
    // Marking every invoice paid leaves Harbour Cafe (index 2) with nothing to pay. The page says
    // so and closes.
    db().exec(QStringLiteral("UPDATE InvHead SET InvPaid = InvTotal"));
    pages = open("Batch Payment");
    notices.clear();
    pages->payment()->cmbDebtors->setCurrentIndex(2);
    pages->payment()->cmbDebtorsPropertiesCloseUp();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("No unpaid invoices found")});
    EXPECT_TRUE(main->onHomePage());
}

TEST_F(DebtorPagesTest, theHistoryPageListsThisMonthAndPrintsTheTabInView)
{
    // One invoice falls on 12/06/2026, inside June. The other falls on 06/05/2026, before the
    // page's default range.
    invoice("ACC01", 100, 3);
    invoice("ACC01", 70, 40); // last month
    db().insert(QStringLiteral("DbtHistory"), {{QStringLiteral("DbtHistDate"), QDateTime(QDate(2026, 6, 30), QTime(16, 0))},
                                               {QStringLiteral("DbtHistAccNo"), QStringLiteral("ACC01")},
                                               {QStringLiteral("DbtHistName"), QStringLiteral("O'Brien Catering")},
                                               {QStringLiteral("DbtHistAmount"), -25.0},
                                               {QStringLiteral("DbtHistInvNo"), QStringLiteral("7")},
                                               {QStringLiteral("DbtReceipt"), 4},
                                               {QStringLiteral("DbtType"), QStringLiteral("P")},
                                               {QStringLiteral("DbtMode"), QStringLiteral("To Invoice")}});
    DebtorPages *pages = open("Manage");
    pages->list()->grid()->selectRow(0);
    pages->list()->button(QStringLiteral("btnDBTHist"))->click();
    DebtorHistoryPage *history = pages->history();
    ASSERT_EQ(pages->currentWidget(), history);
    // The range defaults to the whole month of the clock, from 1 to 30 June.
    EXPECT_EQ(history->edtFrom->date(), QDate(2026, 6, 1));
    EXPECT_EQ(history->edtTo->date(), QDate(2026, 6, 30));
    EXPECT_EQ(history->lblAccount->text(), QStringLiteral("ACC01"));
    EXPECT_EQ(history->invoices->rowCount(), 1);
    // The payment stamped 30/06 at 16:00 is listed because the end date includes that whole day.
    // Its -25 shows as 25.00.
    EXPECT_EQ(history->payments->rowCount(), 1); // the last day counts whole
    EXPECT_EQ(history->payments->data(history->payments->index(0, 2)).toString(), QStringLiteral("25.00"));

    // Each tab prints its own report: tab 0 gives invoices, tab 1 payments and tab 2 credit notes.
    // Each preview is deleted within the loop.
    for (int tab = 0; tab < 3; ++tab) {
        history->tabs->setCurrentIndex(tab);
        TQRStandardPreview *preview = history->cxButton22Click();
        ASSERT_NE(preview, nullptr);
        const char *titles[] = {"Debtor Summary", "Debtor Payment History", "Debtor Payment History"};
        const char *headings[] = {"Invoices for period ", "Debtor Payments for period ", "Credit Notes for period "};
        EXPECT_EQ(preview->document().title, QLatin1String(titles[tab]));
        EXPECT_TRUE(pageText(preview).contains(QLatin1String(headings[tab]))) << tab;
        delete preview;
    }
    // cxButton21 leaves the history page and goes back to the list.
    history->cxButton21->click();
    EXPECT_EQ(pages->currentWidget(), pages->list());
}

TEST_F(DebtorPagesTest, theStatisticsPageShowsTheFiguresAndPrintsTheChosenInvoiceForTheDebtor)
{
    // Invoices of 100 from nine days ago and 50 from two days ago make a count of 2, a sum of
    // 150.00 and b as the last number.
    const int a = invoice("ACC01", 100, 9), b = invoice("ACC01", 50, 2);
    DebtorPages *pages = open("Manage");
    pages->list()->grid()->selectRow(0);
    pages->list()->button(QStringLiteral("btnDBStats"))->click();
    DebtorStatsPage *stats = pages->statistics();
    ASSERT_EQ(pages->currentWidget(), stats);
    EXPECT_EQ(stats->label(QStringLiteral("lblInvCount"))->text(), QStringLiteral("2"));
    EXPECT_EQ(stats->label(QStringLiteral("lblSumInvTotal"))->text(), QStringLiteral("150.00"));
    EXPECT_EQ(stats->label(QStringLiteral("lblInvLastNo"))->text(), QString::number(b));
    EXPECT_EQ(stats->label(QStringLiteral("lblPayAverage"))->text(), QStringLiteral("0.00"));
    EXPECT_EQ(stats->label(QStringLiteral("lblCrdLastNo"))->text(), QStringLiteral("<none>"));
    EXPECT_EQ(stats->qInvDets->rowCount(), 1);

    // Row 1 of the invoice grid holds the older invoice a, and that is the one printed.
    stats->grdInvoicesCellClick(1);
    EXPECT_EQ(stats->qDBInvoices->keyAt(1), a);
    QStringList printed;
    // Replacing printA4 collects the title band's texts instead of printing, so the copy mark, the
    // debtor's name and the invoice number can be checked.
    stats->printA4 = [&](const ReportDocument &doc) {
        for (const LaidRow &row : doc.rowsOf(BandKind::Title))
            printed << row.texts();
        return QString();
    };
    EXPECT_TRUE(stats->btnPrintInvClick());
    EXPECT_TRUE(printed.contains(QStringLiteral("*** COPY ***")));
    EXPECT_TRUE(printed.contains(QStringLiteral("O'Brien Catering")));
    EXPECT_TRUE(printed.contains(QString::number(a)));
}

TEST_F(DebtorPagesTest, theCreditNoteDialogPostsAJournalAndCanPreviewTheNote)
{
    DebtorPages *pages = open("Manage");
    // Row 1 is ACC02, so the dialog opens on Harbour Cafe with the clock's date.
    pages->list()->grid()->selectRow(1);
    QString shownAccount;
    setDialogAnswerHook([&](QDialog &d) {
        auto *note = qobject_cast<TfrmDBCreditNote *>(&d);
        EXPECT_NE(note, nullptr);
        if (!note)
            return int(QDialog::Rejected);
        shownAccount = note->edtAccount->text();
        EXPECT_EQ(note->edtDate->date(), QDate(2026, 6, 15));
        // A save with no journal type chosen only raises the notice asking for one, and the dialog
        // stays open.
        note->btnSave->click(); // no type yet
        note->rdCredit->click();
        note->edtReason->setText(QStringLiteral("Damaged tray"));
        // -12.5 is shown back as 12.50. As a credit it brings ACC02's balance from 0 to -12.5, and
        // the print box leaves one preview open.
        note->edtAmount->setText(QStringLiteral("-12.5"));
        note->chkPrint->setChecked(true);
        note->btnSave->click();
        EXPECT_EQ(note->edtAmount->text(), QStringLiteral("12.50"));
        return d.result();
    });
    pages->list()->button(QStringLiteral("btnCrNote"))->click();
    EXPECT_EQ(shownAccount, QStringLiteral("ACC02"));
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("Please select a Joutnal Type"), QStringLiteral("Journal adjustment saved")}));
    EXPECT_DOUBLE_EQ(balanceOf("ACC02"), -12.5);
    ASSERT_EQ(previews().size(), 1);
    const QString note = pageText(previews().first());
    for (const char *text : {"Marqueta Deli", "DEBTOR", "ACC02", "Harbour Cafe", "15/06/2026", "Damaged tray", "12.50"})
        EXPECT_TRUE(note.contains(QLatin1String(text))) << text;
}

TEST_F(DebtorPagesTest, theOpeningBalanceKeepsTypedBalancesUntilConfirmedAndRunsOnce)
{
    // Close leaves every account as it was.
    setDialogAnswerHook([](QDialog &d) {
        // The first run types 115 and closes the dialog, and every balance stays 0.
        auto *take = qobject_cast<TfrmEditDebtorBal *>(&d);
        EXPECT_NE(take, nullptr);
        if (take) {
            take->grid->item(0, 2)->setText(QStringLiteral("115"));
            take->btnCloseDbtBAl->click();
        }
        return d.result();
    });
    main->menuCommand(QStringLiteral("Master File/Debtors/Opening Balance"))->trigger();
    EXPECT_DOUBLE_EQ(balanceOf("ACC01"), 0);

    // A No to the second question writes nothing either.
    answer = [](const NotifyRequest &r) { return !r.text.startsWith(QLatin1String("*** Confirmation")); };
    // The confirmation question is answered No, so neither a balance nor a history row is written.
    setDialogAnswerHook([](QDialog &d) {
        auto *take = qobject_cast<TfrmEditDebtorBal *>(&d);
        take->grid->item(0, 2)->setText(QStringLiteral("115"));
        take->btnUIpdateStat->click();
        return d.result();
    });
    main->menuCommand(QStringLiteral("Master File/Debtors/Opening Balance"))->trigger();
    EXPECT_DOUBLE_EQ(balanceOf("ACC01"), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM DbtHistory")), 0);

    answer = [](const NotifyRequest &) { return true; };
    setDialogAnswerHook([](QDialog &d) {
        auto *take = qobject_cast<TfrmEditDebtorBal *>(&d);
        take->grid->item(0, 2)->setText(QStringLiteral("115"));
        // Text that is not a number turns back to 0.00 in the cell at once and adds the number
        // notice, which is the first of the three.
        take->grid->item(1, 2)->setText(QStringLiteral("not a number"));
        EXPECT_EQ(take->grid->item(1, 2)->text(), QStringLiteral("0.00"));
        take->btnUIpdateStat->click();
        return d.result();
    });
    notices.clear();
    main->menuCommand(QStringLiteral("Master File/Debtors/Opening Balance"))->trigger();
    EXPECT_EQ(texts().size(), 3);
    EXPECT_EQ(texts().value(0), QStringLiteral("Please enter a number from -999\u00a0999\u00a0999.99 to 999\u00a0999\u00a0999.99, with at most 2 decimals, in \"Balance\""));
    EXPECT_DOUBLE_EQ(balanceOf("ACC01"), 115);
    // The take-on writes one history row of type "I" holding the new balance.
    EXPECT_EQ(rows(QStringLiteral("SELECT DbtHistAccNo, DbtHistAmount, DbtType FROM DbtHistory")), QStringList{QStringLiteral("ACC01|115.00|I")});

    notices.clear();
    // After one run that wrote, opening the dialog again only shows a notice. The runs that were
    // closed or answered No before did not count.
    main->menuCommand(QStringLiteral("Master File/Debtors/Opening Balance"))->trigger();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Debtor take-on balances have already been captured")});
}

TEST_F(DebtorPagesTest, thePrintMenuAndTheMenusReachTheAccountReports)
{
    invoice("ACC02", 60);
    db().exec(QStringLiteral("INSERT INTO DbtHistory (DbtHistDate, DbtHistAccNo, DbtHistAmount, DbtHistInvNo, DbtType) VALUES (?, 'ACC02', 60, '1', 'I')"),
              {clock});
    DebtorPages *pages = open("Manage");
    // MenuItem44 on the list opens the debtor list report as a preview.
    pages->list()->MenuItem44->trigger();
    ASSERT_EQ(previews().size(), 1);
    EXPECT_EQ(previews().first()->document().title, QStringLiteral("Debtor List"));
    delete previews().first();

    // The date picker gets 1 June and every dialog is accepted. The statement is then run for
    // ACC02, the chosen row, which it stores in GlobVars::StatementAcc.
    setDialogAnswerHook([](QDialog &d) {
        if (auto *picker = qobject_cast<TfrmDateSelect *>(&d))
            picker->dateNavigator()->setSelectedDate(QDate(2026, 6, 1));
        return int(QDialog::Accepted);
    });
    pages->list()->grid()->selectRow(1);
    pages->list()->MenuItem53->trigger();
    EXPECT_EQ(GlobVars::StatementAcc, QStringLiteral("ACC02"));
    ASSERT_EQ(previews().size(), 1);
    EXPECT_EQ(previews().first()->document().title, QStringLiteral("Client Statement"));
    EXPECT_TRUE(pageText(previews().first()).contains(QStringLiteral("Harbour Cafe")));
    delete previews().first();

    // After leaving the debtor pages, the creditor and VAT reports are still reached from the main
    // window's own menus.
    pages->list()->button(QStringLiteral("btnExitClient"))->click();
    main->menuCommand(QStringLiteral("Master File/Creditors/Balance Status"))->trigger();
    ASSERT_EQ(previews().size(), 1);
    EXPECT_EQ(previews().first()->document().title, QStringLiteral("Creditor Invoice Summary"));
    delete previews().first();

    // The range picker is accepted as shown, so the Purchases VAT report runs on its default
    // dates.
    setDialogAnswerHook([](QDialog &d) {
        auto *picker = qobject_cast<TfrmDateRange *>(&d);
        EXPECT_NE(picker, nullptr);
        return int(QDialog::Accepted);
    });
    main->menuCommand(QStringLiteral("Reports/VAT Return/Purchases VAT"))->trigger();
    ASSERT_EQ(previews().size(), 1);
    EXPECT_EQ(previews().first()->document().title, QStringLiteral("Purchases Summary"));
}

} // namespace
