// The supplier, GRV and payment pages in the real main window, offscreen, along a manager's main paths.
#include "PurchaseFixture.h"
#include "backoffice/app/BackOfficeWindow.h"
#include "backoffice/catalogue/CataloguePages.h"
#include "backoffice/catalogue/ItemListPage.h"
#include "backoffice/purchases/GrvPages.h"
#include "backoffice/purchases/ItemPurchHistPage.h"
#include "backoffice/purchases/PaymentPages.h"
#include "backoffice/purchases/SupplierPages.h"
#include "backoffice/purchases/SupplierPayments.h"
#include "tests/support/MenuCommands.h"
#include "backoffice/reports/QRPrev.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QTest>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

namespace {

// Grants full rights, builds the real back-office window and shows it; each test opens its page
// through a menu path with run.
struct PurchasePagesTest : PurchaseFixture {
    std::unique_ptr<TfrmMain> window;
    void SetUp() override
    {
        PurchaseFixture::SetUp();
        // Set before the window exists, so anything it reads when built or in EnButtons already
        // sees full rights.
        GlobVars::UserRights.RAdd = GlobVars::UserRights.REdit = GlobVars::UserRights.RDel = GlobVars::UserRights.RPrnt = true;
        GlobVars::UserRights.MMasterFl = GlobVars::UserRights.MPurchases = true;
        window = std::make_unique<BackOfficeWindow>(dm);
        // Shown because the tests rely on visible widgets, focus and keys sent to the window
        // handle.
        window->show();
        window->EnButtons();
    }
    void TearDown() override
    {
        // Print previews are separate top-level windows, so they are deleted here. A preview left
        // from one test would otherwise feed the next test's previewTexts.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<TQRStandardPreview *>(w))
                delete w;
        window.reset();
        PurchaseFixture::TearDown();
    }
    static QStringList previewTexts()
    {
        // Gathers the first page's text of every open preview, in top-level widget order.
        QStringList texts;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *preview = qobject_cast<TQRStandardPreview *>(w))
                texts << preview->document().pageTexts(1);
        return texts;
    }
    template <typename Page> Page *run(const char *path) { return openFromMenu<Page>(*window, path); }
};

// Covers the supplier list end to end. A new supplier is refused without a mobile number, then
// saved. Its account cannot be changed on edit. It is paid 60 against one GRV from the list's
// payment button.
TEST_F(PurchasePagesTest, aSupplierIsAddedEditedAndPaidFromTheSupplierList)
{
    auto *list = run<SupplierListPage>("Master File/Creditors/Manage");
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(list->editButton()->isEnabled()) << "no supplier yet";
    list->addButton()->click();
    auto *form = qobject_cast<SupplierFormPage *>(window->currentPage());
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->field(SupplierFormPage::Acc)->isEnabled());
    form->field(SupplierFormPage::Acc)->setText(QStringLiteral("MILL01"));
    form->field(SupplierFormPage::Company)->setText(QStringLiteral("Millers"));
    form->saveButton()->click();
    // The refused save stays on the form, so the same form can be completed and saved again.
    EXPECT_EQ(texts().last(), QStringLiteral("Please enter a Mobile Number"));
    EXPECT_EQ(window->currentPage(), form);
    form->field(SupplierFormPage::Mobile)->setText(QStringLiteral("0821234567"));
    form->field(SupplierFormPage::Contact)->setText(QStringLiteral("Jo"));
    form->saveButton()->click();
    ASSERT_EQ(window->currentPage(), list);
    ASSERT_EQ(list->model()->rowCount(), 1);
    EXPECT_TRUE(list->editButton()->isEnabled());
    list->editButton()->click();
    ASSERT_EQ(window->currentPage(), form);
    EXPECT_FALSE(form->field(SupplierFormPage::Acc)->isEnabled()) << "the account is fixed";
    form->ClientCancelClick();

    // Inserted after the form closes, so the payment page below finds one unpaid GRV for MILL01.
    grv(QStringLiteral("G1"), QStringLiteral("MILL01"), 100, 0);
    list->grid()->selectRow(0);
    list->paymentButton()->click();
    auto *pay = qobject_cast<PaymentPage *>(window->currentPage());
    ASSERT_NE(pay, nullptr);
    // Opened from a selected supplier, the page is fixed to that account: its supplier list is
    // disabled and its supplier column hidden.
    EXPECT_EQ(pay->mode(), SupplierPayments::Mode::Fixed);
    EXPECT_FALSE(pay->supplierList()->isEnabled());
    EXPECT_EQ(pay->accountLabel()->text(), QStringLiteral("MILL01"));
    ASSERT_EQ(pay->model()->rowCount(), 1);
    EXPECT_TRUE(pay->grid()->isColumnHidden(PaymentPage::SupplierColumn));
    // The tender is typed as text into the model; saving it sets PurPaid on the one GRV, 0 + 60 =
    // 60.
    EXPECT_TRUE(pay->model()->setData(pay->model()->index(0, PaymentPage::TenderColumn), QStringLiteral("60")));
    pay->saveButton()->click();
    EXPECT_EQ(window->currentPage(), list);
    EXPECT_EQ(rows(QStringLiteral("SELECT PurPaid FROM PurHead")), QStringList{QStringLiteral("60")});
}

// With "All Suppliers" chosen and no GRV on file, the page reports it and returns to the home
// page.
TEST_F(PurchasePagesTest, theBatchPaymentListsAllSuppliersAndGoesHomeWhenNothingIsOwed)
{
    supplier(QStringLiteral("MILL01"), QStringLiteral("Millers"));
    auto *pay = run<PaymentPage>("Master File/Creditors/Batch Payment");
    ASSERT_NE(pay, nullptr);
    EXPECT_EQ(pay->supplierList()->itemText(0), QStringLiteral("All Suppliers"));
    EXPECT_EQ(pay->supplierList()->currentIndex(), -1);
    EXPECT_EQ(pay->accountLabel()->text(), QStringLiteral("<none>"));
    pay->supplierList()->setCurrentIndex(0);
    // setCurrentIndex does not emit activated, which Qt sends only on a user's choice, so the test
    // emits it as the choice would.
    emit pay->supplierList()->activated(0);
    EXPECT_EQ(texts().last(), QStringLiteral("No unpaid invoices found"));
    EXPECT_TRUE(window->onHomePage());
}

// "Batch Payment" offers no Save before GRVs are listed; a Save with no tender typed says so, stays on
// the page and stores nothing.
TEST_F(PurchasePagesTest, aBatchPaymentWithNothingToPayIsNotOfferedOrSaysSo)
{
    supplier(QStringLiteral("MILL01"), QStringLiteral("Millers"));
    grv(QStringLiteral("G1"), QStringLiteral("MILL01"), 100, 0);
    auto *pay = run<PaymentPage>("Master File/Creditors/Batch Payment");
    ASSERT_NE(pay, nullptr);
    notices.clear();
    pay->saveButton()->click();
    // QAbstractButton::click does nothing on a disabled button, so the click above reached no
    // handler.
    EXPECT_FALSE(pay->saveButton()->isEnabled()) << "no supplier chosen";
    EXPECT_TRUE(notices.isEmpty()) << texts().join(QLatin1Char('/')).toStdString();
    EXPECT_EQ(window->currentPage(), pay);

    const int millers = pay->supplierList()->findText(QStringLiteral("Millers"));
    pay->supplierList()->setCurrentIndex(millers);
    // Choosing Millers lists its one unpaid GRV, which enables Save.
    emit pay->supplierList()->activated(millers);
    ASSERT_EQ(pay->model()->rowCount(), 1);
    EXPECT_TRUE(pay->saveButton()->isEnabled());
    pay->saveButton()->click();
    // Exactly one message: the page refuses a save with no tender typed.
    EXPECT_EQ(texts(), QStringList{QStringLiteral("No payments have been captured")});
    EXPECT_EQ(window->currentPage(), pay);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM PayHistory")), 0);
    // PurPaid is still 0 and PayHistory still empty after the refusal.
    EXPECT_EQ(rows(QStringLiteral("SELECT PurPaid FROM PurHead")), QStringList{QStringLiteral("0")});
}

// Captures one GRV line for Flour, bought in cases of 12. It checks the figures derived from the
// line before the save, then checks the stock level and cost after the save.
TEST_F(PurchasePagesTest, aGrvIsCapturedLineByLineSavedAndListedFirst)
{
    supplier(QStringLiteral("MILL01"), QStringLiteral("Millers"));
    buyable(QStringLiteral("FLOUR"), QStringLiteral("Flour"), 10, 12, 0);
    auto *list = run<GrvListPage>("General/GRV Capture");
    ASSERT_NE(list, nullptr);
    list->addButton()->click();
    auto *capture = qobject_cast<GrvCapturePage *>(window->currentPage());
    ASSERT_NE(capture, nullptr);
    EXPECT_EQ(capture->dateField()->date(), QDate::currentDate());
    // The cost rule starts at its first item, with the average rule third.
    EXPECT_EQ(capture->costRule()->currentText(), QStringLiteral("Do not update Cost Price"));
    EXPECT_EQ(capture->costRule()->itemText(2), QStringLiteral("Average current & new cost"));
    capture->numberField()->setText(QStringLiteral("INV-7"));
    // Leaving the invoice number field must succeed before lines are captured; it leaves one blank
    // line ready.
    ASSERT_TRUE(capture->edtInvoiceExit());
    GrvLinesModel *lines = capture->model();
    ASSERT_EQ(lines->rowCount(), 1) << "a new line";
    ASSERT_TRUE(lines->setData(lines->index(0, GrvLinesModel::DescColumn), QStringLiteral("Flour")));
    // Choosing the item fills Pack Cost from its cost on file, 10.
    EXPECT_EQ(lines->data(lines->index(0, GrvLinesModel::PackCostColumn)).toString(), QStringLiteral("10.00"));
    ASSERT_TRUE(lines->setData(lines->index(0, GrvLinesModel::PacksColumn), QStringLiteral("3")));
    ASSERT_TRUE(lines->setData(lines->index(0, GrvLinesModel::PackCostColumn), QStringLiteral("12")));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM PurDets")), 0) << "nothing stored before the line is entered";
    ASSERT_TRUE(lines->enterLine(0));
    EXPECT_EQ(lines->rowCount(), 2) << "stored, and the next line appended";
    EXPECT_EQ(lines->data(lines->index(0, GrvLinesModel::PackNameColumn)).toString(), QStringLiteral("Case"));
    // Total units is packs × units per pack, 3 × 12 = 36; unit cost is pack cost ÷ units, 12 ÷ 12
    // = 1.00.
    EXPECT_EQ(lines->data(lines->index(0, GrvLinesModel::TotalUnitsColumn)).toString(), QStringLiteral("36"));
    EXPECT_EQ(lines->data(lines->index(0, GrvLinesModel::UnitCostColumn)).toString(), QStringLiteral("1.00"));
    capture->supplierList()->setCurrentIndex(capture->supplierList()->findText(QStringLiteral("Millers")));
    // The enum value is used as the combo index, so the enum order must match the combo's items.
    capture->costRule()->setCurrentIndex(int(Purchases::CostRule::Overwrite));
    capture->saveButton()->click();
    ASSERT_EQ(window->currentPage(), list) << texts().join(QLatin1Char('/')).toStdString();
    EXPECT_EQ(list->grvs()->valueAt(0, QStringLiteral("PurNo")).toString(), QStringLiteral("INV-7"));
    EXPECT_EQ(list->lines()->rowCount(), 1);
    EXPECT_EQ(list->lines()->valueAt(0, QStringLiteral("UOMName")).toString(), QStringLiteral("Case"));
    EXPECT_DOUBLE_EQ(level(QStringLiteral("StkBLevel"), QStringLiteral("FLOUR")), 36.0);
    // Overwrite books the pack cost, 12, as StkCost, not the unit cost of 1.00; the level rises by
    // the 36 units.
    EXPECT_DOUBLE_EQ(level(QStringLiteral("StkCost"), QStringLiteral("FLOUR")), 12.0);
    EXPECT_FALSE(list->editInvoiceButton()->isEnabled()) << "not staged";
}

// Typed into the capture grid as a user types: each cell's own editor, then Enter.
void typeInto(QTableView *grid, int row, int column, const QString &text)
{
    // Makes the cell current before editing, as a user clicking it would.
    const QModelIndex at = grid->model()->index(row, column);
    grid->setCurrentIndex(at);
    grid->edit(at);
    QWidget *editor = nullptr;
    // The delegate opens its editor as a direct child of the viewport; the last visible one found
    // is taken as the open editor.
    for (QWidget *w : grid->viewport()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (w->isVisible())
            editor = w;
    ASSERT_NE(editor, nullptr) << "no editor on " << row << "/" << column;
    // A combo cell is set by its item text; if the text is not there, findText gives -1 and no
    // item is chosen.
    if (auto *box = qobject_cast<QComboBox *>(editor))
        box->setCurrentIndex(box->findText(text));
    else if (auto *number = qobject_cast<QDoubleSpinBox *>(editor))
        number->setValue(text.toDouble());
    else if (auto *line = qobject_cast<QLineEdit *>(editor)) // a number cell edits its text
        line->setText(text);
    else
        FAIL() << editor->metaObject()->className();
    // Return commits the editor; the event passes let the commit, the editor's closing and the
    // model's reaction to the line all run before the next cell.
    QTest::keyClick(editor, Qt::Key_Return);
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// Types four lines through the cell editors, but Yeast gets no cost and so is never entered. Only
// the three entered lines reach PurDets, the GRV total and the stock levels.
TEST_F(PurchasePagesTest, aLineTypedButNotEnteredIsLeftOutOfTheSavedGrv)
{
    supplier(QStringLiteral("MILL01"), QStringLiteral("Millers"));
    const struct {
        const char *code, *desc;
        double packs, cost;
    } bought[] = {{"FLOUR", "Flour", 2, 100}, {"SUGAR", "Sugar", 4, 50}, {"SALT", "Salt", 4, 14}, {"YEAST", "Yeast", 2, 8}};
    for (const auto &b : bought)
        buyable(QLatin1String(b.code), QLatin1String(b.desc), b.cost);
    auto *list = run<GrvListPage>("General/GRV Capture");
    ASSERT_NE(list, nullptr);
    list->addButton()->click();
    auto *capture = qobject_cast<GrvCapturePage *>(window->currentPage());
    ASSERT_NE(capture, nullptr);
    capture->supplierList()->setCurrentIndex(capture->supplierList()->findText(QStringLiteral("Millers")));
    capture->numberField()->setText(QStringLiteral("INV-9"));
    ASSERT_TRUE(capture->edtInvoiceExit());
    GrvLinesModel *lines = capture->model();
    for (const auto &b : bought) {
        // newRow gives the blank line to fill next; a line is stored when its Pack Cost is
        // entered.
        const int row = lines->newRow();
        typeInto(capture->grid(), row, GrvLinesModel::DescColumn, QLatin1String(b.desc));
        typeInto(capture->grid(), row, GrvLinesModel::PacksColumn, QString::number(b.packs));
        if (b.code == QLatin1String("YEAST"))
            break; // chosen and counted, never entered
        typeInto(capture->grid(), row, GrvLinesModel::PackCostColumn, QString::number(b.cost));
    }
    // Lines are written to PurDets as each is entered, so three rows exist before Save.
    EXPECT_EQ(lines->storedLines(), 3);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM PurDets")), 3);
    capture->saveButton()->click();
    ASSERT_EQ(window->currentPage(), list) << texts().join(QLatin1Char('/')).toStdString();
    // 2 × 100 + 4 × 50 + 4 × 14 = 456; Yeast's 2 packs add nothing.
    EXPECT_EQ(rows(QStringLiteral("SELECT PurTotal FROM PurHead WHERE PurNo = 'INV-9'")), QStringList{QStringLiteral("456")});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM PurDets")), 3);
    EXPECT_DOUBLE_EQ(level(QStringLiteral("StkBLevel"), QStringLiteral("SALT")), 4.0);
    // Each item is bought per single unit, so Salt's level is its 4 packs, while Yeast's stays 0.
    EXPECT_DOUBLE_EQ(level(QStringLiteral("StkBLevel"), QStringLiteral("YEAST")), 0.0);
}

// The keyboard: each key goes to the main window, which hands it to the widget with the focus (an open
// cell editor, or the grid) and on to its parents, as a key pressed by a person does.
void press(QWidget *window, Qt::Key key)
{
    // Sent to the window handle, so the window's own focus handling routes the key, unlike a click
    // sent to one widget.
    QTest::keyClick(window->windowHandle(), key);
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}
void typeKeys(QWidget *window, const QString &text)
{
    for (const QChar c : text)
        QTest::keyClick(window->windowHandle(), c.toLatin1());
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// The item's name typed in "Description" and Enter; the first Enter closes the completer's list when it shows.
void chooseByKeys(QWidget *window, const QString &name)
{
    typeKeys(window, name);
    // An open popup is the completer's list, which takes the first Return; the second one enters
    // the description.
    if (QApplication::activePopupWidget())
        press(window, Qt::Key_Return);
    press(window, Qt::Key_Return);
}

// Each line typed as a keyboard does: the item's name in "Description" and Enter, the packs and Tab to
// "Pack Cost", whose preset cost the typed one replaces, and Enter. Every cost typed differs from the
// item's preset cost, so a line stored at the preset cost shows in every total and cost rule.
TEST_F(PurchasePagesTest, aPackCostTypedAndEnteredIsTheCostTheGrvBooks)
{
    supplier(QStringLiteral("MILL01"), QStringLiteral("Millers"));
    const struct {
        const char *code, *desc;
        double preset, packs, typedCost;
        const char *typedPacks, *typed;
    } bought[] = {{"FLOUR", "Flour", 8.00, 4, 9.50, "4", "9.50"}, {"SUGAR", "Sugar", 20.00, 10, 22.00, "10", "22.00"}, {"COLA", "Cola", 6.00, 3, 66.00, "3", "66.00"}};
    for (const auto &b : bought) {
        buyable(QLatin1String(b.code), QLatin1String(b.desc), b.preset);
        // Each item is also a recipe component of BURGER, so the save's cost update can be checked
        // on RMComps as well.
        recipeLine(QStringLiteral("BURGER"), QLatin1String(b.code), 1, b.preset);
    }
    // 4 × 9.50 + 10 × 22.00 + 3 × 66.00 = 38 + 220 + 198.
    const double total = 4 * 9.50 + 10 * 22.00 + 3 * 66.00;
    ASSERT_DOUBLE_EQ(total, 456.00);
    const struct {
        Purchases::CostRule rule;
        const char *number;
        double flour, sugar, cola; // the items' costs after the save
    } rules[] = {{Purchases::CostRule::Keep, "KB-1", 8.00, 20.00, 6.00},
                 {Purchases::CostRule::Overwrite, "KB-2", 9.50, 22.00, 66.00},
                 {Purchases::CostRule::Average, "KB-3", 8.75, 21.00, 36.00}};
    auto *list = run<GrvListPage>("General/GRV Capture");
    ASSERT_NE(list, nullptr);
    // Keys go to the window handle only reach the focus widget of the active window, so the main
    // window is made active.
    QApplication::setActiveWindow(window.get());
    // Counts GRVs saved so far; each adds its packs to StkBLevel, so after KB-2 Flour holds 2 × 4
    // = 8.
    double levels = 0;
    for (const auto &r : rules) {
        SCOPED_TRACE(r.number);
        // Costs are reset because the previous rule's save has changed them.
        for (const auto &b : bought) // each rule starts from the preset costs
            db().exec(QStringLiteral("UPDATE Stock SET StkCost = ? WHERE StkCode = ?"), {b.preset, QLatin1String(b.code)});
        list->addButton()->click();
        auto *capture = qobject_cast<GrvCapturePage *>(window->currentPage());
        ASSERT_NE(capture, nullptr);
        capture->supplierList()->setCurrentIndex(capture->supplierList()->findText(QStringLiteral("Millers")));
        capture->costRule()->setCurrentIndex(int(r.rule));
        capture->numberField()->setText(QLatin1String(r.number));
        ASSERT_TRUE(capture->edtInvoiceExit());
        GrvLinesModel *lines = capture->model();
        for (const auto &b : bought) {
            SCOPED_TRACE(b.code);
            const int row = lines->newRow();
            // A new line starts with the focus on its description cell.
            ASSERT_EQ(capture->grid()->currentIndex(), lines->index(row, GrvLinesModel::DescColumn));
            chooseByKeys(window.get(), QLatin1String(b.desc));
            ASSERT_EQ(lines->lines()[row].code, QLatin1String(b.code));
            ASSERT_EQ(capture->grid()->currentIndex(), lines->index(row, GrvLinesModel::PacksColumn)) << "on to the packs";
            typeKeys(window.get(), QLatin1String(b.typedPacks));
            press(window.get(), Qt::Key_Tab);
            ASSERT_EQ(capture->grid()->currentIndex(), lines->index(row, GrvLinesModel::PackCostColumn));
            typeKeys(window.get(), QLatin1String(b.typed));
            press(window.get(), Qt::Key_Return);
            // The parsed typed cost must match exactly, not the preset left in the cell.
            EXPECT_EQ(lines->lines()[row].price, b.typedCost);
            // One Return stores the line once; storedLines counts entered lines, so a second store
            // would show as row + 2.
            EXPECT_EQ(lines->storedLines(), row + 1) << "entered once";
            QSqlQuery stored = db().exec(QStringLiteral("SELECT PurDetPrice, PurDetQty, PurDetTotal, PurDetVAT FROM PurDets WHERE PurDetInvNo = ? AND PurDetStkCode = ?"),
                                         {QLatin1String(r.number), QLatin1String(b.code)});
            ASSERT_TRUE(stored.next());
            EXPECT_DOUBLE_EQ(stored.value(0).toDouble(), b.typedCost);
            EXPECT_DOUBLE_EQ(stored.value(1).toDouble(), b.packs);
            EXPECT_DOUBLE_EQ(stored.value(2).toDouble(), b.typedCost * b.packs);
            // VAT is inside the price at 15%: line total × 15 / 115, e.g. 38 × 15 / 115 ≈ 4.957.
            EXPECT_NEAR(stored.value(3).toDouble(), b.typedCost * b.packs * 15 / 115, 1e-9);
            EXPECT_FALSE(stored.next()) << "one line";
            EXPECT_EQ(capture->grid()->currentIndex(), lines->index(lines->newRow(), GrvLinesModel::DescColumn)) << "on to the next line";
        }
        EXPECT_TRUE(texts().isEmpty()) << texts().join(QLatin1Char('/')).toStdString();
        capture->saveButton()->click();
        ASSERT_EQ(window->currentPage(), list) << texts().join(QLatin1Char('/')).toStdString();
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM PurDets WHERE PurDetInvNo = ?"), {QLatin1String(r.number)}), 3);
        EXPECT_DOUBLE_EQ(db().scalar(QStringLiteral("SELECT PurTotal FROM PurHead WHERE PurNo = ?"), {QLatin1String(r.number)}).toDouble(), total);
        EXPECT_NEAR(db().scalar(QStringLiteral("SELECT PurVAT FROM PurHead WHERE PurNo = ?"), {QLatin1String(r.number)}).toDouble(), total * 15 / 115, 1e-9);
        // What the supplier is owed for this GRV, as the payment page lists it.
        const std::optional<SupplierPayments::Listing> owed = SupplierPayments(db()).choose(QStringLiteral("Millers"));
        ASSERT_TRUE(owed.has_value());
        double balance = 0;
        for (QSqlQuery q = db().exec(owed->grvs.sql, owed->grvs.values); q.next();)
            if (q.value(QStringLiteral("PurNo")).toString() == QLatin1String(r.number))
                balance += q.value(QStringLiteral("Balance")).toDouble();
        EXPECT_DOUBLE_EQ(balance, total);
        levels += 1;
        const double costs[] = {r.flour, r.sugar, r.cola};
        for (int i = 0; i < 3; ++i) {
            const QString code = QLatin1String(bought[i].code);
            EXPECT_DOUBLE_EQ(level(QStringLiteral("StkCost"), code), costs[i]) << bought[i].code;
            EXPECT_DOUBLE_EQ(level(QStringLiteral("StkBLevel"), code), levels * bought[i].packs) << bought[i].code;
            // The recipe line's unit cost follows StkCost under each of the three rules.
            EXPECT_DOUBLE_EQ(db().scalar(QStringLiteral("SELECT RMUnitCost FROM RMComps WHERE RMRawItem = ?"), {code}).toDouble(), costs[i]) << bought[i].code;
        }
        // Cleared so the next rule's check that no message was shown starts empty.
        notices.clear();
    }
}

// A cost refused, then a line whose item went from the file while it was typed: one Enter, one refusal,
// nothing stored, and the focus back on its description.
TEST_F(PurchasePagesTest, oneEnterOnALineOfAnItemNoLongerOnFileRefusesItOnce)
{
    supplier(QStringLiteral("MILL01"), QStringLiteral("Millers"));
    buyable(QStringLiteral("COLA"), QStringLiteral("Cola"), 6.00);
    auto *list = run<GrvListPage>("General/GRV Capture");
    ASSERT_NE(list, nullptr);
    QApplication::setActiveWindow(window.get());
    list->addButton()->click();
    auto *capture = qobject_cast<GrvCapturePage *>(window->currentPage());
    ASSERT_NE(capture, nullptr);
    capture->numberField()->setText(QStringLiteral("KB-9"));
    ASSERT_TRUE(capture->edtInvoiceExit());
    chooseByKeys(window.get(), QStringLiteral("Cola"));
    typeKeys(window.get(), QStringLiteral("3"));
    press(window.get(), Qt::Key_Tab);
    // A cost the field does not take: said once, the line not entered at the preset cost.
    notices.clear();
    // Text the cost field cannot parse: one message, no row stored, and the line not entered at
    // the preset cost either.
    typeKeys(window.get(), QStringLiteral("6x"));
    press(window.get(), Qt::Key_Return);
    EXPECT_EQ(texts().size(), 1) << texts().join(QLatin1Char('/')).toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM PurDets")), 0);
    ASSERT_EQ(capture->grid()->currentIndex(), capture->model()->index(0, GrvLinesModel::PackCostColumn));
    // The refusal left the cell current but closed; edit reopens it so the next keys go into its
    // editor.
    capture->grid()->edit(capture->grid()->currentIndex());
    // The item is deleted while its line is being edited, so the next Enter finds it gone.
    db().exec(QStringLiteral("DELETE FROM Stock WHERE StkCode = 'COLA'"));
    notices.clear();
    typeKeys(window.get(), QStringLiteral("66.00"));
    press(window.get(), Qt::Key_Return);
    // Exactly one refusal from a single Return, not one per event the key passes through.
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Please enter an existing Inventory code")});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM PurDets")), 0);
    EXPECT_EQ(capture->model()->lines()[0].price, 66.00) << "the typed cost is kept on the line";
    // The focus returns to the description, so another item can be chosen for the same line.
    EXPECT_EQ(capture->grid()->currentIndex(), capture->model()->index(0, GrvLinesModel::DescColumn));
}

// Checks a staged GRV on the list. Its lines are read-only until Edit Invoice, and an edited
// quantity is what unstaging books to stock. Printing with no GRV selected is refused.
TEST_F(PurchasePagesTest, aStagedGrvIsCorrectedAndUnstagedFromTheList)
{
    buyable(QStringLiteral("FLOUR"), QStringLiteral("Flour"), 10, 12, 0);
    grv(QStringLiteral("T-1"), QStringLiteral("MILL01"), 200, 0, true);
    grvLine(QStringLiteral("T-1"), QStringLiteral("FLOUR"), 2, 100);
    grv(QStringLiteral("G-2"), QStringLiteral("MILL01"), 5, 0);
    auto *list = run<GrvListPage>("Purchases/GRV/Purchases");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->grvs()->valueAt(0, QStringLiteral("PurNo")).toString(), QStringLiteral("G-2"));
    // The first row, G-2, is not staged, so Unstage stays disabled.
    EXPECT_FALSE(list->unstageButton()->isEnabled());
    list->selectGrv(1);
    EXPECT_TRUE(list->editInvoiceButton()->isEnabled());
    EXPECT_TRUE(list->unstageButton()->isEnabled());
    EditableRowsModel *lines = list->lines();
    EXPECT_FALSE(lines->setData(lines->index(0, GrvListPage::LineQty), QStringLiteral("3"))) << "read-only until Edit Invoice";
    list->editInvoiceButton()->click();
    EXPECT_TRUE(lines->setData(lines->index(0, GrvListPage::LineQty), QStringLiteral("3")));
    // 3 packs × 100 = 300.00, recalculated on the edited line.
    EXPECT_EQ(lines->data(lines->index(0, GrvListPage::LineTotal)).toString(), QStringLiteral("300.00"));
    list->unstageButton()->click();
    // Unstaging books the edited quantity, not the stored 2: 3 packs × 12 units = 36.
    EXPECT_DOUBLE_EQ(level(QStringLiteral("StkBLevel"), QStringLiteral("FLOUR")), 36.0);
    EXPECT_FALSE(list->unstageButton()->isEnabled());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM PurHead WHERE PurStaged <> 0")), 0);

    list->grvGrid()->clearSelection();
    list->printButton()->click();
    EXPECT_EQ(texts().last(), QStringLiteral("Please select 1 or more GRVs to print"));
}

// The item's purchase history opens on the current month and lists a GRV dated today. A to-date
// before the from-date is refused.
TEST_F(PurchasePagesTest, theStockPagesPurchasesHistoryShowsThisMonthsPurchasesOfTheItem)
{
    buyable(QStringLiteral("FLOUR"), QStringLiteral("Flour"), 10);
    grv(QStringLiteral("G1"), QStringLiteral("MILL01"), 5, 0, false, QDate::currentDate());
    grvLine(QStringLiteral("G1"), QStringLiteral("FLOUR"), 2, 2.5);
    // The page is requested as a plain QWidget and cast afterwards, since the stock pages come as
    // one ItemPages widget.
    run<QWidget>("Master File/Inventory/Manage Inventory");
    auto *stock = qobject_cast<ItemPages *>(window->currentPage());
    ASSERT_NE(stock, nullptr);
    stock->list()->list()->selectRow(0);
    ASSERT_TRUE(stock->list()->purchasesHistoryButton()->isVisible());
    stock->list()->purchasesHistoryButton()->click();
    auto *history = qobject_cast<ItemPurchHistPage *>(window->currentPage());
    ASSERT_NE(history, nullptr);
    EXPECT_EQ(history->fromDate()->date().day(), 1);
    ASSERT_EQ(history->model()->rowCount(), 1);
    EXPECT_EQ(history->model()->valueAt(0, QStringLiteral("PurNo")).toString(), QStringLiteral("G1"));
    // One day before the from-date, so the range runs backwards.
    history->toDate()->setDate(history->fromDate()->date().addDays(-1));
    notices.clear();
    history->btnPHExecClick();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Invalid date sequence")});
}

// Opens history and statistics for the selected supplier. Printing the history puts the heading
// and the GRV number in the preview. Payment and debit totals are kept separate on the statistics
// page.
TEST_F(PurchasePagesTest, theHistoryAndStatisticsPagesShowTheCurrentSupplier)
{
    supplier(QStringLiteral("MILL01"), QStringLiteral("Millers"));
    grv(QStringLiteral("G1"), QStringLiteral("MILL01"), 40, 0, false, QDate::currentDate());
    grvLine(QStringLiteral("G1"), QStringLiteral("FLOUR"), 2, 20);
    auto *list = run<SupplierListPage>("Master File/Creditors/Manage");
    ASSERT_NE(list, nullptr);
    list->historyButton()->click();
    auto *history = qobject_cast<SupplierHistoryPage *>(window->currentPage());
    ASSERT_NE(history, nullptr);
    EXPECT_EQ(history->tabs()->currentIndex(), 0);
    EXPECT_EQ(history->purchases()->rowCount(), 1);
    // Printing opens a preview window; previewTexts reads its first page.
    history->printButton()->click();
    const QStringList printed = previewTexts();
    EXPECT_TRUE(printed.contains(SupplierPayments::purchasesHeading(history->fromDate()->date(), history->toDate()->date())))
        << printed.join(QLatin1Char('/')).toStdString();
    EXPECT_TRUE(printed.contains(QStringLiteral("G1")));
    // Going back to the list returns to the same list page object.
    history->exitRequested();
    ASSERT_EQ(window->currentPage(), list);
    list->statisticsButton()->click();
    auto *stats = qobject_cast<SupplierStatsPage *>(window->currentPage());
    ASSERT_NE(stats, nullptr);
    EXPECT_EQ(stats->shown(0, QStringLiteral("# GRV's:")), QStringLiteral("1"));
    EXPECT_EQ(stats->shown(0, QStringLiteral("Total Spend:")), QStringLiteral("40.00"));
    EXPECT_EQ(stats->shown(0, QStringLiteral("Last GRV #:")), QStringLiteral("G1"));
    // No payment yet, so the last payment is blank and the averages and totals are 0.00.
    EXPECT_EQ(stats->shown(0, QStringLiteral("Last Payment:")), QString());
    EXPECT_EQ(stats->shown(0, QStringLiteral("Avg Paid:")), QStringLiteral("0.00"));
    EXPECT_EQ(stats->shown(0, QStringLiteral("Total Amount:"), QStringLiteral("Payment Statistics")), QStringLiteral("0.00"));
    EXPECT_EQ(stats->grvLines()->rowCount(), 1);

    // Payments and a debit note: each block's "Total Amount:" is its own.
    for (const auto &[amount, type] : {std::pair{100.0, "P"}, {50.0, "P"}, {-20.0, "C"}})
        db().insert(QStringLiteral("PayHistory"), {{QStringLiteral("PayHistDate"), QDate::currentDate()}, {QStringLiteral("PayHistSupplier"), QStringLiteral("MILL01")},
                                                   {QStringLiteral("PayHistSuppName"), QStringLiteral("Millers")}, {QStringLiteral("PayHistAmount"), amount},
                                                   {QStringLiteral("PayHistInvNo"), QStringLiteral("G1")}, {QStringLiteral("PayType"), QLatin1String(type)}});
    stats->exitRequested();
    // Reopened so the figures are read again after the inserts. The same stats pointer is still
    // used, so the statistics page object is reused.
    list->statisticsButton()->click();
    EXPECT_EQ(stats->shown(0, QStringLiteral("Total Amount:"), QStringLiteral("Payment Statistics")), QStringLiteral("150.00"));
    // Only P rows count as payments: (100 + 50) / 2 = 75.00.
    EXPECT_EQ(stats->shown(0, QStringLiteral("Avg Paid:")), QStringLiteral("75.00"));
    // The C row's -20 shows as a positive 20.00 in the debit block, apart from the payment block's
    // 150.00.
    EXPECT_EQ(stats->shown(0, QStringLiteral("Total Amount:"), QStringLiteral("Debit/Return Statistics")), QStringLiteral("20.00"));
    EXPECT_EQ(stats->shown(2, QStringLiteral("Total Amount:")), QStringLiteral("150.00"));
    EXPECT_EQ(stats->shown(3, QStringLiteral("Total Amount:")), QStringLiteral("20.00"));
}

// Leaves the payment page three ways: Save answered yes, Save answered no, and Exit. Each must
// return to the supplier list with the top buttons enabled again. Only the first Save stores the
// tender.
TEST_F(PurchasePagesTest, thePaymentPageHandsBackToTheSupplierListWithTheTopBarUsable)
{
    supplier(QStringLiteral("MILL01"), QStringLiteral("Millers"));
    grv(QStringLiteral("G1"), QStringLiteral("MILL01"), 100, 0);
    const struct {
        const char *how;
        bool answer;
    } leaves[] = {{"Save", true}, {"Save", false}, {"Exit", true}};
    for (const auto &leave : leaves) {
        auto *list = run<SupplierListPage>("Master File/Creditors/Manage");
        ASSERT_NE(list, nullptr);
        list->grid()->selectRow(0);
        list->paymentButton()->click();
        auto *pay = qobject_cast<PaymentPage *>(window->currentPage());
        ASSERT_NE(pay, nullptr);
        // The Master File button is disabled while the payment page is open, so each leaving way
        // must enable it again.
        EXPECT_FALSE(window->topButton(QStringLiteral("btnMASterFile"))->isEnabled()) << "shut while paying";
        pay->model()->setData(pay->model()->index(0, PaymentPage::TenderColumn), QStringLiteral("10"));
        // The fixture's answer field sets the reply given to the question the page asks when
        // leaving.
        answer = leave.answer;
        pay->findChild<QPushButton *>(leave.how == QLatin1String("Save") ? QStringLiteral("btnGrvPaySave") : QStringLiteral("btnGrvSaveExit"))->click();
        EXPECT_EQ(window->currentPage(), list) << leave.how << leave.answer;
        for (const char *button : {"btnMASterFile", "btnPurchases"})
            EXPECT_TRUE(window->topButton(QLatin1String(button))->isEnabled()) << button << " after " << leave.how << " " << leave.answer;
        // Every round types a tender of 10, but PurPaid stays 10: the refused Save and the Exit
        // store nothing more.
        EXPECT_EQ(rows(QStringLiteral("SELECT PurPaid FROM PurHead")), QStringList{QStringLiteral("10")}) << "paid once, by the first Save";
    }
}

} // namespace
