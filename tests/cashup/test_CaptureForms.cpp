// The cash-up capture forms driven through their own controls: a fresh capture empties the waiter's
// scratch rows, counts become values, empty edits become zero, the keypad saves the eight results, and
// the slip lists take the waiter's open card tenders and the petty-cash amounts.
#include "CashupDay.h"
#include "CashupFixture.h"
#include "backoffice/cashup/capture/formCashup.h"
#include "backoffice/foundation/DialogHook.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using namespace cashupday;

namespace {

// Each test starts with the capture variables reset, Anna as the waiter being cashed up, and pay
// types 3 to 6 set in System.
struct CaptureTest : CashupFixture {
    void SetUp() override
    {
        CashupFixture::SetUp();
        if (HasFatalFailure())
            return;
        CaptureVars::reset();
        GlobVars::CashupWaiter = QStringLiteral("Anna");
        // The pay type names are stored with blanks around them. The forms show them trimmed, as
        // EFT, and the all-blank fifth type gives an empty label, with both that label and its
        // edit disabled, as the first test checks.
        db().exec(QStringLiteral("UPDATE System SET PType3 = ?, PType4 = ?, PType5 = ?, PType6 = ?"),
                  {QStringLiteral(" EFT "), QStringLiteral("Voucher"), QStringLiteral("   "), QStringLiteral("Account")});
    }
    void TearDown() override
    {
        // The dialog hook's lambdas capture each test's locals, so the hook is dropped before the
        // fixture tears down.
        setDialogAnswerHook(nullptr);
        CashupFixture::TearDown();
    }
    // Showing the form and making it the active window lets the focusWidget checks and the
    // simulated keys reach it.
    template <typename Form> std::unique_ptr<Form> shown()
    {
        auto form = std::make_unique<Form>(db());
        form->show();
        QApplication::setActiveWindow(form.get());
        return form;
    }
    // Types into an edit as a person does: focus, text, and on to the next field.
    static void type(QLineEdit *edit, const QString &text)
    {
        edit->setFocus();
        edit->setText(text);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    // Writes a one-line sale on TILL1, paid in full by one tender of the given mode, then sets
    // that invoice's PayCsu. Null or 0 leaves the tender open and 1 marks it cashed up, which the
    // card-list tests rely on. Returns the invoice number.
    int cardTender(int invNo, const char *waiter, const char *mode, double amount, const QVariant &csu)
    {
        TillSimulator till(db(), quint32(invNo));
        till.writeSale(sale(invNo, waiter, "TILL1", {item("1001", "Beef Burger", 1, amount)}, {{QLatin1String(mode), amount, 0}}));
        db().exec(QStringLiteral("UPDATE InvTender SET PayCsu = ? WHERE PayInvNo = ?"), {csu, invNo});
        return invNo;
    }
};

} // namespace

// Seeds scratch rows for Anna and Ben on this station and for Anna on OFFICE2, plus a Work1 row
// and petty amounts on both stations. Opening the plain cash-up clears only this station's Anna
// rows, its Work1 rows and its petty amounts. CapWork therefore keeps Ben's row and then OFFICE2's
// Anna row, in WkId order.
TEST_F(CaptureTest, aFreshCaptureZeroesTheEditsNamesTheTypesAndEmptiesTheWaitersScratchRows)
{
    cardTender(2001, "Anna", "Card", 10, 0);
    cardTender(2002, "Ben", "Card", 10, 0);
    for (const char *waiter : {"Anna", "Ben"})
        CaptureWork(db()).loadCardTenders(QLatin1String(waiter));
    CaptureWork(db(), QStringLiteral("OFFICE2")).loadCardTenders(QStringLiteral("Anna")); // another station's capture
    db().insert(QStringLiteral("Work1"), {{QStringLiteral("Wk1Amt"), 1.0}});
    CaptureWork(db()).setPetty({2.0});
    CaptureWork(db(), QStringLiteral("OFFICE2")).setPetty({5.0}); // another station's capture

    auto cashup = shown<TfrmCashup>();
    // The cash edit starts as 0, while the card, petty and pay type edits start as 0.00.
    EXPECT_EQ(cashup->edtCash->text(), QStringLiteral("0"));
    EXPECT_EQ(cashup->edtCard->text(), QStringLiteral("0.00"));
    EXPECT_EQ(cashup->edtPetty->text(), QStringLiteral("0.00"));
    EXPECT_EQ(cashup->focusWidget(), cashup->edtCash);
    const QStringList names{"EFT", "Voucher", "", "Account"};
    // Index i of LblType and edtType is pay type i + 3, which is the number the failure message
    // prints.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(cashup->LblType[size_t(i)]->text(), names[i]);
        EXPECT_EQ(cashup->LblType[size_t(i)]->isEnabled(), !names[i].isEmpty()) << i + 3;
        EXPECT_EQ(cashup->edtType[size_t(i)]->isEnabled(), !names[i].isEmpty()) << i + 3;
        EXPECT_EQ(cashup->edtType[size_t(i)]->text(), QStringLiteral("0.00"));
    }
    EXPECT_EQ(column(QStringLiteral("SELECT WkWtr FROM CapWork ORDER BY WkId")), (QStringList{"Ben", "Anna"}));
    EXPECT_EQ(CaptureWork(db(), QStringLiteral("OFFICE2")).slips(QStringLiteral("Anna"), QStringLiteral("C")).size(), 1) << "the other station's slips are its own";
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Work1")), 0);
    EXPECT_TRUE(CaptureWork(db()).petty().isEmpty());
    EXPECT_EQ(CaptureWork(db(), QStringLiteral("OFFICE2")).petty(), QVector<double>{5.0}) << "the other station's amounts are its own";
    EXPECT_NE(cashup->capList, nullptr);
    EXPECT_NE(cashup->capPetty, nullptr);

    // The twelve count edits and value labels run from R200 at index 0 down to 5c at index 11; the
    // object names tie index 2 to edt50 and lbl5000, index 8 to edt50c and index 11 to lbl5.
    auto full = shown<TfrmFullCashup>();
    EXPECT_EQ(full->focusWidget(), full->countEdits[0]);
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(full->countEdits[size_t(i)]->text(), QStringLiteral("0"));
        EXPECT_EQ(full->valueLabels[size_t(i)]->text(), QStringLiteral("0.00"));
    }
    EXPECT_EQ(full->countEdits[2]->objectName(), QStringLiteral("edt50"));
    EXPECT_EQ(full->valueLabels[2]->objectName(), QStringLiteral("lbl5000"));
    EXPECT_EQ(full->countEdits[8]->objectName(), QStringLiteral("edt50c"));
    EXPECT_EQ(full->valueLabels[11]->objectName(), QStringLiteral("lbl5"));
}

TEST_F(CaptureTest, countsBecomeValuesEnterMovesOnAndEmptyEditsBecomeZero)
{
    auto full = shown<TfrmFullCashup>();
    // 3 notes at index 2 are worth 3 × 50 = 150.00.
    type(full->countEdits[2], QStringLiteral("3")); // R50
    EXPECT_EQ(full->valueLabels[2]->text(), QStringLiteral("150.00"));
    EXPECT_EQ(full->focusWidget(), full->countEdits[3]) << "Enter moves to the next edit";
    QTest::keyClick(full->countEdits[3], Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(full->focusWidget(), full->countEdits[2]) << "Shift+Enter moves back";

    // An edit left empty gets 0 written back into a count and 0.00 into an amount.
    type(full->countEdits[4], QString()); // R10 left empty
    EXPECT_EQ(full->countEdits[4]->text(), QStringLiteral("0"));
    EXPECT_EQ(full->valueLabels[4]->text(), QStringLiteral("0.00"));
    type(full->edtCard, QString());
    EXPECT_EQ(full->edtCard->text(), QStringLiteral("0.00"));
    // 99 999 coins at 5c: 99 999 × 0.05 = 4999.95.
    type(full->countEdits[11], QStringLiteral("99999")); // 5c
    EXPECT_EQ(full->valueLabels[11]->text(), QStringLiteral("4999.95"));
}

TEST_F(CaptureTest, theEnterKeyAsksAndSavesTheEightResults)
{
    auto full = shown<TfrmFullCashup>();
    // Cash is 2 × 200 + 3 × 5 + 1 × 0.05 = 415.05. The value after the pay types, 375.60, is card
    // 350 plus 20.10 and 5.5.
    full->countEdits[0]->setText(QStringLiteral("2"));  // R200
    full->countEdits[5]->setText(QStringLiteral("3"));  // R5
    full->countEdits[11]->setText(QStringLiteral("1")); // 5c
    full->edtCard->setText(QStringLiteral("350"));
    full->edtType[0]->setText(QStringLiteral("20.10"));
    full->edtType[1]->setText(QStringLiteral("5.5"));
    full->edtType[3]->setText(QString());
    full->edtPetty->setText(QStringLiteral("12"));

    // Answering no to the single question (kind 3) leaves the form open and
    // CaptureVars::FullCashup empty.
    answer = [](const NotifyRequest &) { return false; };
    full->NumKeyPad1->button(NumKeyPad::Enter)->click();
    EXPECT_TRUE(full->isVisible());
    EXPECT_EQ(CaptureVars::FullCashup, CaptureResults());
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices[0].text, QStringLiteral("Are you sure you want to save this cashup?"));
    EXPECT_EQ(notices[0].kind, 3);

    // Answering yes accepts the dialog and copies the results to CaptureVars::FullCashup; the
    // empty fourth pay type edit is written back as 0.00.
    answer = [](const NotifyRequest &) { return true; };
    full->NumKeyPad1->button(NumKeyPad::Enter)->click();
    EXPECT_EQ(full->result(), QDialog::Accepted);
    EXPECT_FALSE(full->isVisible());
    const CaptureResults expected{415.05, 350.0, {20.10, 5.5, 0, 0}, 375.60, 12.0};
    EXPECT_EQ(full->results, expected);
    EXPECT_EQ(CaptureVars::FullCashup, expected);
    EXPECT_EQ(full->edtType[3]->text(), QStringLiteral("0.00"));

    // Keys 1, 2, 3, point, 4 and 5 give 123.45. The 9 would be a third decimal and is dropped,
    // Back removes the 5, and 6 gives 123.46.
    auto cashup = shown<TfrmCashup>();
    // A third decimal is not taken; back space takes the last digit.
    for (int key : {1, 2, 3, int(NumKeyPad::Point), 4, 5, 9, int(NumKeyPad::Back), 6})
        cashup->NumKeyPad1->button(key)->click();
    EXPECT_EQ(cashup->edtCash->text(), QStringLiteral("123.46"));
    cashup->NumKeyPad1->button(NumKeyPad::Enter)->click();
    EXPECT_DOUBLE_EQ(cashup->results.cash, 123.46);
    EXPECT_EQ(CaptureVars::FullCashup, expected) << "the plain cash-up keeps its results to itself";
}

TEST_F(CaptureTest, theFullCardListHoldsTheWaitersOpenCardTendersAndCountsUnderTheWaiter)
{
    // Of these five tenders, only 2001 and 2002 are Anna's open card tenders: 2003 is cashed up,
    // 2004 is cash and 2005 is Ben's.
    cardTender(2001, "Anna", "Card", 200, QVariant(QMetaType(QMetaType::Int))); // not cashed up: null
    cardTender(2002, "Anna", "Card", 150, 0);
    cardTender(2003, "Anna", "Card", 99, 1);       // cashed up
    cardTender(2004, "Anna", "Cash", 50, 0);       // not a card
    cardTender(2005, "Ben", "Card", 70, 0);        // another waiter
    auto full = shown<TfrmFullCashup>();
    // Another name is set here so the check below can show that opening the list sets it to the
    // form's waiter.
    GlobVars::CapSlipWaiter = QStringLiteral("somebody else");

    QStringList invoices, title;
    // Stands in for the modal list: it records the title and the hidden invoice column, enters 200
    // and 145.50 as the captured amounts of the two rows, and presses the yes button.
    setDialogAnswerHook([&](QDialog &dialog) {
        auto &list = static_cast<TfrmCapList &>(dialog);
        title << list.TitlePanel->text();
        EXPECT_TRUE(list.grid->isColumnHidden(0));
        for (int row = 0; row < list.grid->rowCount(); ++row)
            invoices << list.grid->item(row, 0)->text();
        list.grid->item(0, 1)->setText(QStringLiteral("200"));
        list.grid->item(1, 1)->setText(QStringLiteral("145.50"));
        list.btnYes2->click();
        return list.result();
    });
    full->btnSCard->click();
    EXPECT_EQ(title, QStringList{"Credit Card Slips"});
    EXPECT_EQ(invoices, (QStringList{"2001", "2002"}));
    EXPECT_EQ(GlobVars::CapSlipWaiter, QStringLiteral("Anna"));
    // The card edit and CapSlipTotal take the captured amounts, 200 + 145.50 = 345.50, while WkAmt
    // in CapWork keeps the tender amounts, 200 and 150.
    EXPECT_EQ(full->edtCard->text(), QStringLiteral("345.50"));
    EXPECT_DOUBLE_EQ(CaptureVars::CapSlipTotal, 345.50);
    EXPECT_EQ(column(QStringLiteral("SELECT WkWtr || '/' || WkType FROM CapWork ORDER BY WkId")), (QStringList{"Anna/C", "Anna/C"}));
    EXPECT_EQ(column(QStringLiteral("SELECT WkAmt FROM CapWork ORDER BY WkId")), (QStringList{"200", "150"}));

    // Opening the list again starts from the tenders again.
    full->btnSCard->click();
    // The hook is still set, so the second click reopens and confirms the list; the two rows are
    // loaded afresh, not added a second time.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CapWork")), 2);
}

TEST_F(CaptureTest, theCardSlipsComeInTheOrderTheTillsWroteThem)
{
    // Written in another order than their numbers: the slips follow the tills' order.
    for (int invNo : {5003, 5001, 5002})
        cardTender(invNo, "Anna", "Card", 10, 0);
    cardTender(5004, "Anna", "Card", 10, 1); // cashed up: not a slip
    cardTender(5005, "Anna", "Cash", 10, 0);
    // The waiter is given in lower case, yet Anna's three open card tenders still load, in the
    // order they were written rather than by invoice number.
    CaptureWork(db()).loadCardTenders(QStringLiteral("anna"));
    QStringList invoices;
    for (const CapSlip &slip : CaptureWork(db()).slips(QStringLiteral("Anna"), QStringLiteral("C")))
        invoices << QString::number(slip.invoice);
    EXPECT_EQ(invoices, (QStringList{"5003", "5001", "5002"}));
}

// Ok pressed while an amount is still being typed (its editor open, the focus in it) takes the typed
// amount, in the slip list and in the petty-cash list.
TEST_F(CaptureTest, anAmountStillBeingTypedWhenOkIsPressedIsTheAmountTaken)
{
    cardTender(2001, "Anna", "Card", 200, 0);
    auto full = shown<TfrmFullCashup>();
    // The list's own window is the active one, as it is for the cashier; its cell opens as it becomes current.
    auto typeInto = [](QTableWidget *grid, int row, int column, const QString &text) {
        QApplication::setActiveWindow(grid->window());
        grid->setFocus();
        grid->setCurrentCell(row, column);
        // setCurrentCell may already have opened the cell's editor; only when it has not is the
        // editor opened by hand, so the focus is in an editor either way.
        if (!grid->viewport()->isAncestorOf(QApplication::focusWidget()))
            grid->editItem(grid->item(row, column));
        QWidget *editor = QApplication::focusWidget();
        ASSERT_NE(editor, nullptr);
        ASSERT_TRUE(grid->viewport()->isAncestorOf(editor)) << "the cell's editor has the focus";
        // Ctrl+A selects whatever the editor holds, so the typed text replaces it.
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, text);
    };
    setDialogAnswerHook([&](QDialog &dialog) {
        auto &list = static_cast<TfrmCapList &>(dialog);
        typeInto(list.grid, 0, 1, QStringLiteral("187.35"));
        // Ok is pressed while the editor is still open and its text not yet committed to the item,
        // and the typed 187.35 is still the amount taken.
        list.btnYes2->click();
        return list.result();
    });
    full->btnSCard->click();
    EXPECT_EQ(full->edtCard->text(), QStringLiteral("187.35"));
    EXPECT_DOUBLE_EQ(CaptureVars::CapSlipTotal, 187.35);

    setDialogAnswerHook([&](QDialog &dialog) {
        auto &petty = static_cast<TfrmCapPetty &>(dialog);
        typeInto(petty.grid, 0, 0, QStringLiteral("42.15"));
        petty.btnOk->click();
        return petty.result();
    });
    // The petty list gets the same treatment, in column 0, and the typed 42.15 becomes this
    // station's single petty amount.
    full->spdPetty->click();
    EXPECT_EQ(full->edtPetty->text(), QStringLiteral("42.15"));
    EXPECT_EQ(CaptureWork(db()).petty(), (QVector<double>{42.15}));
}

TEST_F(CaptureTest, keyFourteenLetsTheListsGoAndASlipButtonStillWorksKeyThirteenCancels)
{
    auto full = shown<TfrmFullCashup>();
    // The Release key sets capList and capPetty to null while the form stays open, and the slip
    // buttons below still open their lists.
    full->NumKeyPad1->button(NumKeyPad::Release)->click();
    EXPECT_TRUE(full->isVisible());
    EXPECT_EQ(full->capList, nullptr);
    EXPECT_EQ(full->capPetty, nullptr);

    setDialogAnswerHook([&](QDialog &dialog) {
        auto &petty = static_cast<TfrmCapPetty &>(dialog);
        // The petty grid starts with one empty row and adds another once a row gets an amount;
        // 12.50 + 7.25 = 19.75 is saved as two amounts.
        EXPECT_EQ(petty.grid->rowCount(), 1) << "a new row for the first amount";
        petty.grid->item(0, 0)->setText(QStringLiteral("12.50"));
        EXPECT_EQ(petty.grid->rowCount(), 2);
        petty.grid->item(1, 0)->setText(QStringLiteral("7.25"));
        petty.btnOk->click();
        return petty.result();
    });
    full->spdPetty->click();
    EXPECT_EQ(full->edtPetty->text(), QStringLiteral("19.75"));
    EXPECT_DOUBLE_EQ(CaptureVars::CapPettyTotal, 19.75);
    EXPECT_EQ(CaptureWork(db()).petty(), (QVector<double>{12.5, 7.25}));

    // The plain cash-up's petty-cash slips go through the slip list of the waiter.
    auto cashup = shown<TfrmCashup>();
    cashup->NumKeyPad1->button(NumKeyPad::Release)->click();
    QString title;
    setDialogAnswerHook([&](QDialog &dialog) {
        auto &list = static_cast<TfrmCapList &>(dialog);
        title = list.TitlePanel->text();
        list.btnYes2->click();
        return list.result();
    });
    // The plain cash-up's petty button opens TfrmCapList titled Petty Cash Slips; with no amount
    // entered, the edit stays 0.00.
    cashup->spdPetty->click();
    EXPECT_EQ(title, QStringLiteral("Petty Cash Slips"));
    EXPECT_EQ(cashup->edtPetty->text(), QStringLiteral("0.00"));

    // Cancel rejects and hides the form and leaves capList null.
    cashup->NumKeyPad1->button(NumKeyPad::Cancel)->click();
    EXPECT_EQ(cashup->result(), QDialog::Rejected);
    EXPECT_FALSE(cashup->isVisible());
    EXPECT_EQ(cashup->capList, nullptr);
}

// Two stations cashing up at once, each on its own connection: the other station's fresh capture and
// its petty-cash slips neither clear nor replace this station's, and each total is its own.
TEST_F(CaptureTest, anotherStationsCaptureNeitherClearsNorReplacesThisStationsPettyCash)
{
    CaptureWork ours(db(), QStringLiteral("OFFICE1"));
    ours.start(QStringLiteral("Anna"));
    ours.setPetty({12.5, 7.25});
    // A second connection to the same test database under the OFFICE2 station name.
    Database other;
    other.open(testDb.params(), QStringLiteral("OFFICE2"));
    CaptureWork theirs(other, QStringLiteral("OFFICE2"));
    // Starting OFFICE2's capture leaves OFFICE1's 12.5 and 7.25, and OFFICE2's later 3.0 is kept
    // apart, so the totals are 19.75 and 3.0.
    theirs.start(QStringLiteral("Ben"));
    EXPECT_EQ(ours.petty(), (QVector<double>{12.5, 7.25})) << "the other station's start";
    theirs.setPetty({3.0});
    EXPECT_EQ(ours.petty(), (QVector<double>{12.5, 7.25})) << "the other station's slips";
    EXPECT_DOUBLE_EQ(ours.pettyTotal(), 19.75);
    EXPECT_DOUBLE_EQ(theirs.pettyTotal(), 3.0);
    // A new start on OFFICE1 empties its own petty amounts and leaves OFFICE2's 3.0.
    ours.start(QStringLiteral("Anna"));
    EXPECT_TRUE(ours.petty().isEmpty());
    EXPECT_EQ(theirs.petty(), QVector<double>{3.0}) << "this station's fresh capture clears its own only";
}

// Two stations capturing the same waiter's cash-up at once, each on its own connection: each lists,
// captures and totals its own card slips, and the other's fresh capture or cleared list leaves them be.
TEST_F(CaptureTest, anotherStationsCaptureOfTheSameWaiterNeitherClearsNorCountsThisStationsCardSlips)
{
    cardTender(2001, "Anna", "Card", 200, 0);
    cardTender(2002, "Anna", "Card", 150, 0);
    const QString anna = QStringLiteral("Anna"), card = QStringLiteral("C");
    // Loads the waiter's open card tenders for one station, checks that its list holds exactly one
    // slip per amount given, and saves those amounts as captured.
    const auto capture = [&](CaptureWork &work, const QVector<double> &amounts) {
        work.loadCardTenders(anna);
        QVector<CapSlip> slips = work.slips(anna, card);
        ASSERT_EQ(slips.size(), amounts.size()) << "the station's list holds its own slips only";
        for (qsizetype i = 0; i < slips.size(); ++i)
            slips[i].captured = amounts[i];
        work.setCaptured(slips);
    };
    CaptureWork ours(db(), QStringLiteral("OFFICE1"));
    ours.start(anna);
    // OFFICE1 captures 200 + 145.5 = 345.5.
    capture(ours, {200, 145.5});

    Database other;
    other.open(testDb.params(), QStringLiteral("OFFICE2"));
    CaptureWork theirs(other, QStringLiteral("OFFICE2"));
    // Starting OFFICE2 with the name in upper case leaves OFFICE1's slips in place; OFFICE2 then
    // captures 190 + 150 = 340 on the same two tenders.
    theirs.start(QStringLiteral("ANNA"));
    EXPECT_DOUBLE_EQ(ours.slipTotal(anna, card), 345.5) << "the other station's start";
    capture(theirs, {190, 150});
    EXPECT_DOUBLE_EQ(ours.slipTotal(anna, card), 345.5) << "the other station's slips";
    EXPECT_DOUBLE_EQ(theirs.slipTotal(anna, card), 340);
    EXPECT_EQ(ours.slips(anna, card).size(), 2);

    ours.start(anna);
    EXPECT_TRUE(ours.slips(anna, card).isEmpty());
    EXPECT_DOUBLE_EQ(theirs.slipTotal(anna, card), 340) << "this station's fresh capture clears its own only";
    // OFFICE1's own start has already emptied its rows, so once OFFICE2 clears its list, CapWork
    // has no rows left.
    theirs.clearSlips(anna, card);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CapWork")), 0);
}

// A comma typed in an amount is its decimal point: "12,50" is twelve fifty, never 1250.
TEST_F(CaptureTest, aDecimalCommaTypedInAnAmountIsItsPointAndAnAmountBeyondTheFieldIsRefused)
{
    auto cashup = shown<TfrmCashup>();
    // Each edit is cleared and then typed into key by key, so its input rules apply: a comma is
    // taken as the decimal point, and the blank in 1 250,5 is not accepted.
    struct {
        QLineEdit *edit;
        const char *typed;
    } edits[] = {{cashup->edtCash, "12,50"}, {cashup->edtCard, "1 250,5"}, {cashup->edtType[0], "0,05"}, {cashup->edtPetty, "7,25"}};
    for (const auto &e : edits) {
        e.edit->clear();
        QTest::keyClicks(e.edit, QLatin1String(e.typed));
    }
    EXPECT_EQ(cashup->edtCard->text(), QStringLiteral("1250,5")) << "a blank is not typed";
    // Once saved, 12,50 is 12.5, 1250,5 is 1250.5, 0,05 is 0.05 and 7,25 is 7.25.
    cashup->NumKeyPad1->button(NumKeyPad::Enter)->click();
    EXPECT_EQ(cashup->results.cash, 12.5);
    EXPECT_EQ(cashup->results.card, 1250.5);
    EXPECT_EQ(cashup->results.types[0], 0.05);
    EXPECT_EQ(cashup->results.petty, 7.25);

    // What the keyboard cannot type may still be put there; it is refused, named, and nothing saved.
    auto again = shown<TfrmCashup>();
    // setText goes around the key rules. The eleven-digit card amount is refused with one message
    // naming the CR/DB Card field, before any question is asked, and the results stay empty.
    again->edtCard->setText(QStringLiteral("99999999999"));
    notices.clear();
    again->NumKeyPad1->button(NumKeyPad::Enter)->click();
    EXPECT_TRUE(again->isVisible());
    EXPECT_EQ(again->results, CaptureResults());
    ASSERT_EQ(notices.size(), 1) << "refused before the question";
    EXPECT_TRUE(notices[0].text.contains(QStringLiteral("\"CR/DB Card\""))) << notices[0].text.toStdString();

    // The slip list reads a comma the same way.
    cardTender(2001, "Anna", "Card", 200, 0);
    setDialogAnswerHook([&](QDialog &dialog) {
        auto &list = static_cast<TfrmCapList &>(dialog);
        // The slip grid reads 145,50 as 145.50.
        list.grid->item(0, 1)->setText(QStringLiteral("145,50"));
        list.btnYes2->click();
        return list.result();
    });
    auto full = shown<TfrmFullCashup>();
    full->btnSCard->click();
    EXPECT_EQ(full->edtCard->text(), QStringLiteral("145.50"));
}

// A note count is whole: "1,500" once passed the count's check and counted as 0.
TEST_F(CaptureTest, aCountWithACommaOrPointIsNeverCountedAsNothing)
{
    auto full = shown<TfrmFullCashup>();
    QLineEdit *twoHundreds = full->countEdits[0];
    twoHundreds->clear();
    // Typed keys are filtered to digits, so 1,500 becomes 1500, and 1500 × 200 = 300000.00.
    QTest::keyClicks(twoHundreds, QStringLiteral("1,500"));
    EXPECT_EQ(twoHundreds->text(), QStringLiteral("1500")) << "only digits are typed";
    EXPECT_EQ(full->valueLabels[0]->text(), QStringLiteral("300000.00"));
    // Put in with setText, a comma, a point or a count above 99 999 is each refused on Enter with
    // one message naming the R200 count, and no results are saved.
    for (const char *put : {"1,500", "1.5", "100000"}) {
        SCOPED_TRACE(put);
        twoHundreds->setText(QLatin1String(put));
        notices.clear();
        full->NumKeyPad1->button(NumKeyPad::Enter)->click();
        EXPECT_TRUE(full->isVisible());
        EXPECT_EQ(full->results, CaptureResults());
        ASSERT_EQ(notices.size(), 1) << "refused before the question";
        EXPECT_EQ(notices[0].text, QStringLiteral("Please enter a whole number from 0 to 99\u00a0999 in \"R200\""));
    }
}
