// Every edit bound to a text column takes no more than the column holds, so nothing typed is cut on its
// way to the database: line edits of the pages and the text cells of their grids.
#include "backoffice/carcass/CarcassDialogs.h"
#include "backoffice/catalogue/DeptEdit.h"
#include "backoffice/catalogue/ItemEditPage.h"
#include "backoffice/catalogue/QuickEditPage.h"
#include "backoffice/debtors/DBCreditNote.h"
#include "backoffice/debtors/DebtorEditPage.h"
#include "backoffice/modifiers/GlobalInstructionsPage.h"
#include "backoffice/modifiers/ModifiersPage.h"
#include "backoffice/modifiers/NewModHead.h"
#include "backoffice/parameters/ParamsPage.h"
#include "backoffice/purchases/GrvPages.h"
#include "backoffice/purchases/SupplierPages.h"
#include "backoffice/sms/SmsPages.h"
#include "backoffice/stock/StockCountPage.h"
#include "backoffice/stock/WriteOffPages.h"
#include "backoffice/system/NotePadPage.h"
#include "backoffice/touchscreen/TouchKeys.h"
#include "backoffice/users/ProfilesPage.h"
#include "backoffice/users/UsersPage.h"
#include "common/Utils.h"
#include "common/ColumnEdits.h"
#include "tests/support/BackOfficeFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <functional>

namespace {

using ColumnEditsTest = BackOfficeFixture;

TEST_F(ColumnEditsTest, aLineEditBoundToATextColumnTakesNoMoreThanTheColumnHolds)
{
    DebtorEditPage debtor(db());
    SupplierFormPage supplier(db());
    TfrmDeptEdit dept(db());
    UsersPage users(db());
    TfrmDBCreditNote journal(dm, QStringLiteral("ACC01"), QStringLiteral("O'Brien Catering"));
    ItemEditPage item(db());
    StockCountPage count(db());
    // Gives null when the page has no line edit of that name, and the assertion in the loop
    // catches that.
    const auto named = [](QWidget &page, const char *name) { return page.findChild<QLineEdit *>(QLatin1String(name)); };
    struct {
        QLineEdit *edit;
        const char *table, *column;
        int width; // as the schema gives it
    } cases[] = {
        {named(debtor, "edtName"), "Debtors", "DbtCompany", 30},       {named(debtor, "edtAcc"), "Debtors", "DbtAcc", 15},
        {named(debtor, "edtContact"), "Debtors", "DbtCntact", 20},     {named(debtor, "edtEmail"), "Debtors", "DbtEmail", 50},
        {named(supplier, "edtSuppCompany"), "Supplier", "SuppCompany", 30}, {named(supplier, "edtSuppAdd1"), "Supplier", "SuppAdd1", 30},
        {dept.nameEdit(), "Dept", "DeptName", 20},                     {users.edtUName, "Users", "Name", 20},
        {journal.edtCompany, "Debtors", "DbtCompany", 30},             {journal.edtReason, "DbtHistory", "DbtReason", 30},
        {item.descEdit(), "Stock", "StkDesc", 50},
        {count.countName(), "StkTakeHead", "StMDept", 20},             {count.countedBy(), "StkTakeHead", "StMCountBy", 15},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.column);
        ASSERT_NE(c.edit, nullptr);
        // Checking the schema width first means a changed schema shows up as a width mismatch, not
        // only as a wrong limit on the edit.
        EXPECT_EQ(textColumnWidth(QString::fromLatin1(c.table), QString::fromLatin1(c.column)), c.width);
        EXPECT_EQ(c.edit->maxLength(), c.width);
        // A disabled or read-only edit does not take typed keys, so for such an edit only its
        // limit is checked.
        if (!c.edit->isEnabled() || c.edit->isReadOnly())
            continue; // filled by the page, not typed into
        c.edit->clear();
        // The test types ten characters more than the column holds. For DbtAcc that is 25 'x'
        // characters, of which only 15 may remain.
        QTest::keyClicks(c.edit, QString(c.width + 10, QLatin1Char('x')));
        EXPECT_EQ(c.edit->text().size(), c.width) << "what is typed past the column is not taken";
    }
}

TEST_F(ColumnEditsTest, aGridsTextCellTakesNoMoreThanItsColumnHolds)
{
    ModifiersPage modifiers(db());
    GlobalInstructionsPage instructions(db());
    QuickEditPage prices(db(), QuickEditModel::Kind::Prices);
    // The prices grid is read only after the page is shown.
    prices.showPage();
    DeliveryAreaPage areas(db());
    struct {
        QAbstractItemView *view;
        int column, width;
    } cases[] = {{modifiers.entryGrid(), 0, 25}, {instructions.instructionGrid(), 0, 25}, {prices.grid(), 0, 50}, {areas.grdAreaDel, 0, 30}};
    for (const auto &c : cases) {
        // qobject_cast gives null for any delegate that is not a ColumnTextDelegate, and the
        // assertion names the view.
        auto *delegate = qobject_cast<ColumnTextDelegate *>(c.view->itemDelegateForColumn(c.column));
        ASSERT_NE(delegate, nullptr) << c.view->objectName().toStdString();
        EXPECT_EQ(delegate->width(), c.width);
        // A one-cell model gives createEditor an index to work on. The editor has no parent and is
        // owned by the unique_ptr, so it is deleted at the end of each pass.
        QStandardItemModel model(1, 1);
        QStyleOptionViewItem option;
        std::unique_ptr<QWidget> editor(delegate->createEditor(nullptr, option, model.index(0, 0)));
        auto *line = qobject_cast<QLineEdit *>(editor.get());
        ASSERT_NE(line, nullptr);
        // The editor's limit must match the delegate's width, so a cell takes no more than the
        // width the delegate reports.
        EXPECT_EQ(line->maxLength(), c.width);
    }
    // textColumnWidth gives 0 both for a column that is not text and for a table that does not
    // exist.
    EXPECT_EQ(textColumnWidth(u"Stock", u"StkCost"), 0) << "a number column has no width";
    EXPECT_EQ(textColumnWidth(u"NoSuchTable", u"X"), 0);
}

// Every edit of the back office bound to a text column, page by page: each takes no more than its
// column holds, and where the page gives a shorter limit of its own, that one. (The item code is left
// out: typing stops at the code's length and Save names a longer pasted code, as its page test shows.)
TEST_F(ColumnEditsTest, everyEditBoundToATextColumnTakesNoMoreThanItsColumnHolds)
{
    DebtorEditPage debtor(db());
    SupplierFormPage supplier(db());
    TfrmDeptEdit dept(db());
    UsersPage users(db());
    ProfilesPage profiles(db());
    TfrmDBCreditNote journal(dm, QStringLiteral("ACC01"), QStringLiteral("O'Brien Catering"));
    ItemEditPage item(db());
    StockCountPage count(db());
    GrvCapturePage grv(db());
    WriteOffPage writeOff(db());
    TfrmNewNote note;
    GlobalInstructionsPage instructions(db());
    TfrmRenameButton rename(QStringLiteral("COLA"));
    // Braces are needed here: with parentheses and QString() the line would declare a function,
    // not build a dialog.
    TfrmNewCarcHead carcass{QString()};
    TfrmNewModHead modifiers{QString()};
    ParamsPage params(dm);
    // A combo box of that name wins over a line edit. Its lineEdit() is null when the combo is not
    // editable, and the loop's assertion then fails.
    const auto named = [](QWidget &page, const char *name) -> QLineEdit * {
        if (auto *combo = page.findChild<QComboBox *>(QLatin1String(name)))
            return combo->lineEdit(); // a list that takes a typed name
        return page.findChild<QLineEdit *>(QLatin1String(name));
    };
    // Finds an edit by the exact caption of its label, through the label's buddy. It gives null
    // when no caption matches or when the buddy is not a line edit.
    const auto labelled = [](QWidget &page, const char *caption) -> QLineEdit * {
        for (const QLabel *label : page.findChildren<QLabel *>())
            if (label->text() == QLatin1String(caption))
                return qobject_cast<QLineEdit *>(label->buddy());
        return nullptr;
    };
    struct {
        const char *page;
        QLineEdit *edit;
        const char *table, *column;
        int limit; // what the edit takes: the column's width or the page's own shorter limit
    } cases[] = {
        {"Debtor", named(debtor, "edtAcc"), "Debtors", "DbtAcc", 15},
        {"Debtor", named(debtor, "edtName"), "Debtors", "DbtCompany", 30},
        {"Debtor", named(debtor, "edtAdd1"), "Debtors", "DbtAdd1", 30},
        {"Debtor", named(debtor, "edtAdd2"), "Debtors", "DbtAdd2", 30},
        {"Debtor", named(debtor, "edtAdd3"), "Debtors", "DbtAdd3", 30},
        {"Debtor", named(debtor, "edtPAdd"), "Debtors", "DbtPAdd", 4},
        {"Debtor", named(debtor, "edtTel"), "Debtors", "DbtTel", 10},
        {"Debtor", named(debtor, "edtMobile"), "Debtors", "DbtMobile", 10},
        {"Debtor", named(debtor, "edtFax"), "Debtors", "DbtFax", 10},
        {"Debtor", named(debtor, "edtContact"), "Debtors", "DbtCntact", 20},
        {"Debtor", named(debtor, "edtEmail"), "Debtors", "DbtEmail", 50},
        {"Supplier", named(supplier, "edtSuppAcc"), "Supplier", "SuppAcc", 15},
        {"Supplier", named(supplier, "edtSuppCompany"), "Supplier", "SuppCompany", 30},
        {"Supplier", named(supplier, "edtSuppContact"), "Supplier", "SuppContact", 20},
        {"Supplier", named(supplier, "edtSuppAdd1"), "Supplier", "SuppAdd1", 30},
        {"Supplier", named(supplier, "edtSuppAdd2"), "Supplier", "SuppAdd2", 30},
        {"Supplier", named(supplier, "edtSuppAdd3"), "Supplier", "SuppAdd3", 30},
        {"Supplier", named(supplier, "edtSuppPAdd"), "Supplier", "SuppPAdd", 4},
        {"Supplier", named(supplier, "edtSuppTel"), "Supplier", "SuppTel", 10},
        {"Supplier", named(supplier, "edtSuppMobile"), "Supplier", "SuppMobile", 10},
        {"Supplier", named(supplier, "edtSuppFax"), "Supplier", "SuppFax", 10},
        {"Supplier", named(supplier, "edtSuppEmail"), "Supplier", "SuppEmail", 50},
        {"Department", dept.nameEdit(), "Dept", "DeptName", 20},
        {"Users", users.edtUName, "Users", "Name", 20},
        {"Users", users.edtPinNo, "Users", "Pin", 10},
        {"Profiles", profiles.edtProfile, "UserProfile", "Name", 20},
        {"Debtor journal", journal.edtCompany, "Debtors", "DbtCompany", 30},
        {"Debtor journal", journal.edtAccount, "Debtors", "DbtAcc", 15},
        {"Debtor journal", journal.edtReason, "DbtHistory", "DbtReason", 30},
        {"Item", item.barcodeEdit(), "Stock", "StkBarCode", 16},
        {"Item", item.descEdit(), "Stock", "StkDesc", 50},
        {"Item", labelled(item, "Bin/Location"), "Stock", "StkBinLoc", 50},
        {"Stock count", count.countName(), "StkTakeHead", "StMDept", 20},
        {"Stock count", count.countedBy(), "StkTakeHead", "StMCountBy", 15},
        {"GRV capture", grv.numberField(), "PurHead", "PurNo", 20},
        {"Write-off", writeOff.reason(), "WriteOff", "WO_Reason", 50},
        {"Notepad", note.edtModName, "NotePad", "NoteName", 30},
        {"Global instructions", instructions.line(1), "GoInstr", "GOL1", 30},
        {"Touch screen", rename.edtNewName, "QTSelect", "QTDesc", 40},
        {"Carcass group", carcass.nameEdit(), "CarcGroup", "CarcName", 30},
        {"Modifier group", modifiers.nameEdit(), "ModHead", "ModName", 20},
        {"Parameters", named(params, "cmbBCPrinter"), "System", "BCPrinter", 30},
        {"Parameters", named(params, "cmbSlipPrinter"), "System", "SlipPrinter", 30},
        {"Parameters", named(params, "edtDirectory"), "System", "BackupFolder", 40},
        {"Parameters", named(params, "edtDirectory2"), "System", "BackupFolder2", 40},
        {"Parameters", named(params, "edtDirectory3"), "System", "BackupFolder3", 40},
        {"Parameters", named(params, "edtFpPath"), "AdmCfg", "AdmFpPath", 10},
        {"Parameters", named(params, "edtScaleDir"), "System", "ScaleDir", 40},
        {"Parameters", named(params, "edtPrefix"), "System", "SysPrefix", 10},
        {"Parameters", named(params, "edtPoleL1"), "System", "PoleMsg1", 20},
        {"Parameters", named(params, "edtPoleL2"), "System", "PoleMsg2", 20},
        {"Parameters", named(params, "edtBackStock"), "System", "BackPoint", 15},
        {"Parameters", named(params, "edSpoint1"), "System", "SPoint1", 15},
        {"Parameters", named(params, "edSpoint5"), "System", "SPoint5", 15},
        {"Parameters", named(params, "edtEFT"), "System", "PType3", 10},
        {"Parameters", named(params, "edtPT4"), "System", "PType4", 10},
        {"Parameters", named(params, "edtPT5"), "System", "PType5", 10},
        {"Parameters", named(params, "edtPT6"), "System", "PType6", 10},
        {"Parameters", named(params, "edtPrSect1"), "System", "KitchenPrinter", 10},
        {"Parameters", named(params, "edtPrSect2"), "System", "BarPrinter", 10},
        {"Parameters", named(params, "edtPrSect6"), "System", "Printer6", 10},
        {"Parameters", named(params, "edtBtn1Txt"), "System", "BtnTA", 10},
        {"Parameters", named(params, "edtBtn4Txt"), "System", "BtnPik", 10},
        {"Parameters", named(params, "edtTendBtnName"), "System", "TendBtnName", 10},
        {"Parameters", named(params, "edtSMTPName"), "System", "SMTP", 40},
        {"Parameters", named(params, "edtMailUserName"), "System", "MailUser", 40},
        {"Parameters", named(params, "edtMailPassword"), "System", "MailPW", 40},
        {"Parameters", named(params, "edtSMSUser"), "System", "SMSUserName", 40},
        {"Parameters", named(params, "edtSMSPassword"), "System", "SMSPassword", 40},
        {"Parameters", named(params, "edtCompany1"), "System", "CompLine1", 50},
        {"Parameters", named(params, "edtCompany5"), "System", "CompLine5", 50},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.page) + ", " + c.column);
        ASSERT_NE(c.edit, nullptr);
        // The width comes from the schema, not from the case, so each case is tied to the real
        // column.
        const int width = textColumnWidth(QString::fromLatin1(c.table), QString::fromLatin1(c.column));
        // A zero width would mean the column is not text or was not found, and the case would
        // check nothing.
        ASSERT_GT(width, 0) << "a text column with a width";
        // A page may set a shorter limit of its own, but never a longer one than its column holds.
        EXPECT_LE(c.limit, width);
        EXPECT_EQ(c.edit->maxLength(), c.limit);
    }
}

// What the supplier's Telephone and Mobile show as they are typed is what Save stores, and a printer
// name typed into the parameters' list stops where its column ends.
TEST_F(ColumnEditsTest, whatIsTypedPastTheColumnIsNotTakenSoTheScreenShowsWhatIsStored)
{
    SupplierFormPage supplier(db());
    // The qualified call uses QWidget's show, not any show the page class declares itself.
    supplier.QWidget::show();
    // Keys go to the focus widget, and focus only lands on an edit inside the active window, so
    // the page is made active first.
    QApplication::setActiveWindow(&supplier);
    // The later row count expects this Save to add exactly one Supplier row.
    supplier.startNew();
    const struct {
        const char *name, *typed;
        QString column;
    } fields[] = {{"edtSuppAcc", "FRESH01", QStringLiteral("SuppAcc")},
                  {"edtSuppCompany", "Fresh Farms", QStringLiteral("SuppCompany")},
                  {"edtSuppContact", "Thandi", QStringLiteral("SuppContact")},
                  {"edtSuppTel", "021 555 0101", QStringLiteral("SuppTel")},
                  {"edtSuppMobile", "082 555 01234", QStringLiteral("SuppMobile")}};
    for (const auto &f : fields) {
        auto *edit = supplier.findChild<QLineEdit *>(QLatin1String(f.name));
        ASSERT_NE(edit, nullptr);
        edit->setFocus();
        // Typing goes to whatever holds focus, so focus that fails to reach the edit shows up as a
        // wrong text below.
        QTest::keyClicks(QApplication::focusWidget(), QLatin1String(f.typed));
    }
    // "021 555 0101" is 12 characters and SuppTel holds 10, so "021 555 01" stays. Likewise the 13
    // characters of "082 555 01234" become "082 555 01".
    EXPECT_EQ(supplier.findChild<QLineEdit *>(QStringLiteral("edtSuppTel"))->text(), QStringLiteral("021 555 01"));
    EXPECT_EQ(supplier.findChild<QLineEdit *>(QStringLiteral("edtSuppMobile"))->text(), QStringLiteral("082 555 01"));
    QTest::mouseClick(supplier.findChild<QPushButton *>(QStringLiteral("clientSave")), Qt::LeftButton);
    // If Save stored nothing, the texts the page showed are printed.
    ASSERT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Supplier")), 1) << texts().join(QLatin1Char('|')).toStdString();
    for (const auto &f : fields) {
        SCOPED_TRACE(f.name);
        // Each stored value must equal what its edit shows, including the two cut numbers.
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT ") + f.column + QStringLiteral(" FROM Supplier")).toString(),
                  supplier.findChild<QLineEdit *>(QLatin1String(f.name))->text());
    }

    Utils::TerminalName = QStringLiteral("OFFICE1");
    ParamsPage params(dm);
    // Swapping in a fixed one-name list means the test, not the machine, decides the names the
    // printer combo lists.
    params.printerNames = [] { return QStringList{QStringLiteral("Invoices")}; };
    params.show();
    QApplication::setActiveWindow(&params);
    params.ParametersClick();
    // The control is looked up only after ParametersClick.
    auto *printer = params.control<QComboBox>(QStringLiteral("cmbSlipPrinter"));
    ASSERT_TRUE(printer->isEditable());
    printer->lineEdit()->setFocus();
    // Selecting all first makes the typed name replace any current text instead of being added to
    // it.
    printer->lineEdit()->selectAll();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Kitchen-Receipts-Ground-Floor-Left"));
    // The typed name has 34 characters and SlipPrinter holds 30. Typing stops after "Floor-", the
    // 30th character.
    EXPECT_EQ(printer->currentText(), QStringLiteral("Kitchen-Receipts-Ground-Floor-"));
}

} // namespace
