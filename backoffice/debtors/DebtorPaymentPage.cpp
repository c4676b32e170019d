/*
 * Records payments against a debtor's unpaid invoices in one of two modes: amounts typed into each
 * invoice's Tendered cell, or a single lump sum. OpenInvoicesModel holds the open invoices and
 * their tendered amounts, with only Tendered editable and only in per-invoice mode; the page fills
 * it through DebtorPayments and hands it back to PayToInvoice or PayToBalance on Save. The page
 * opens either from the list for one fixed debtor or from the menu with a choice of each debtor or
 * all of them, and m_fromList decides whether leaving emits backToList or finished.
 */
#include "DebtorPaymentPage.h"

#include "DebtorPageParts.h"
#include "backoffice/foundation/DModule.h"
#include "backoffice/widgets/GridCells.h"
#include "backoffice/widgets/GridEditing.h"
#include "common/NumberFormat.h"
#include "common/ShowDbError.h"
#include "common/formNotify.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {
// Item data roles on cmbDebtors entries: AccountRole holds the debtor's account number, AllRole
// whether the entry stands for all debtors.
const int AccountRole = Qt::UserRole;
const int AllRole = Qt::UserRole + 1;
} // namespace

void OpenInvoicesModel::setInvoices(QVector<OpenInvoice> invoices)
{
    // A full reset, since the number of rows changes.
    beginResetModel();
    m_rows = std::move(invoices);
    endResetModel();
}

void OpenInvoicesModel::setEditable(bool on)
{
    m_editable = on;
    // Signals a change over the whole Tendered column, first row to last; skipped when there are
    // no rows, as that range would not exist.
    if (!m_rows.isEmpty())
        emit dataChanged(index(0, Tendered), index(int(m_rows.size()) - 1, Tendered));
}

QVariant OpenInvoicesModel::data(const QModelIndex &index, int role) const
{
    // Rows beyond the list give nothing.
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const OpenInvoice &i = m_rows[index.row()];
    if (role == Qt::TextAlignmentRole)
        return index.column() >= Total ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
    if (role == Qt::EditRole && index.column() == Tendered)
        return QString::number(i.tendered, 'f', 2);
    if (role != Qt::DisplayRole)
        return {};
    const QString money = QStringLiteral("###,##0.00");
    switch (index.column()) {
    case InvoiceNo: return i.invNo;
    case Date: return i.date.isValid() ? DateText::dayText(i.date) : QString();
    case Debtor: return i.name;
    case Total: return FormatFloat(money, i.total);
    case Paid: return FormatFloat(money, i.paid);
    // Balance is worked out by OpenInvoice::balance() rather than stored in the row.
    case Balance: return FormatFloat(money, i.balance());
    case Tendered: return FormatFloat(money, i.tendered);
    default: return {};
    }
}

QVariant OpenInvoicesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    static const char *headings[] = {"Invoice No", "Date", "Debtor", "Total", "Paid", "Balance", "Tendered"};
    // Headings follow the column order; any other request goes to the base class.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < ColumnCount)
        return QLatin1String(headings[section]);
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags OpenInvoicesModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // Tendered is editable only while the model is in per-invoice mode.
    if (index.column() == Tendered && m_editable)
        f |= Qt::ItemIsEditable;
    return f;
}

bool OpenInvoicesModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Only Tendered edits in per-invoice mode are taken; every other write is refused.
    if (role != Qt::EditRole || index.column() != Tendered || index.row() >= m_rows.size() || !m_editable)
        return false;
    // The typed value is checked against the tendered field; anything it does not hold is refused.
    const std::optional<double> amount = typedNumber(value, DebtorPayments::tenderedField());
    if (!amount)
        return false; // refused: the cell keeps what it had
    m_rows[index.row()].tendered = *amount;
    emit dataChanged(index, index);
    return true;
}

DebtorPaymentPage::DebtorPaymentPage(TDM &dm, QWidget *parent) : QWidget(parent), m_dm(dm), m_payments(dm)
{
    setObjectName(QStringLiteral("DebtorPaymentPage"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pageTitle(QStringLiteral("Debtor Payment"), QStringLiteral("Capture and record payments made to a Debtor invoice/account"), this));

    auto *top = new QGridLayout;
    cmbDebtors = new QComboBox(this);
    cmbDebtors->setObjectName(QStringLiteral("cmbDebtors"));
    cmbDebtors->setMinimumWidth(260);
    lblAdd1 = new QLabel(this);
    lblAdd2 = new QLabel(this);
    lblAdd3 = new QLabel(this);
    lblAccNo = new QLabel(this);
    lblAccNo->setObjectName(QStringLiteral("lblAccNo"));
    top->addWidget(new QLabel(QStringLiteral("Debtor"), this), 0, 0);
    top->addWidget(cmbDebtors, 0, 1);
    top->addWidget(new QLabel(QStringLiteral("Acc No"), this), 0, 2);
    top->addWidget(lblAccNo, 0, 3);
    top->addWidget(lblAdd1, 1, 1);
    top->addWidget(lblAdd2, 2, 1);
    top->addWidget(lblAdd3, 3, 1);
    top->setColumnStretch(4, 1);
    layout->addLayout(top);

    model = new OpenInvoicesModel(this);
    grdPayments = new QTableView(this);
    grdPayments->setObjectName(QStringLiteral("grdPayments"));
    grdPayments->setModel(model);
    grdPayments->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdPayments->setSelectionMode(QAbstractItemView::SingleSelection);
    // Starts editable; rdPayModePropertiesChange switches this with the mode.
    grdPayments->setEditTriggers(QAbstractItemView::AllEditTriggers);
    grdPayments->verticalHeader()->hide();
    // The debtor column takes the spare width; it is hidden unless all debtors were chosen.
    grdPayments->horizontalHeader()->setSectionResizeMode(OpenInvoicesModel::Debtor, QHeaderView::Stretch);
    layout->addWidget(grdPayments, 1);

    auto *mode = new QHBoxLayout;
    rdMode0 = new QRadioButton(QStringLiteral("Pay each invoice individually"), this);
    rdMode1 = new QRadioButton(QStringLiteral("Pay a lump sum amount and reconcile with invoices oldest to newest"), this);
    rdPayMode = new QButtonGroup(this);
    rdPayMode->addButton(rdMode0, 0);
    rdPayMode->addButton(rdMode1, 1);
    auto *modeBox = new QVBoxLayout;
    modeBox->addWidget(new QLabel(QStringLiteral("<b>Payment Mode</b>"), this));
    modeBox->addWidget(rdMode0);
    modeBox->addWidget(rdMode1);
    mode->addLayout(modeBox);
    mode->addStretch(1);
    edtFullPay = new QLineEdit(this);
    edtFullPay->setObjectName(QStringLiteral("edtFullPay"));
    edtFullPay->setMaximumWidth(140);
    edtFullPay->setAlignment(Qt::AlignRight);
    mode->addWidget(new QLabel(QStringLiteral("Payment Amount"), this));
    mode->addWidget(edtFullPay);
    layout->addLayout(mode);

    cxButton17 = new QPushButton(QStringLiteral("Save"), this);
    cxButton17->setObjectName(QStringLiteral("cxButton17"));
    btnDbtPayExit = new QPushButton(QStringLiteral("Exit"), this);
    btnDbtPayExit->setObjectName(QStringLiteral("btnDbtPayExit"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cxButton17);
    buttons->addWidget(btnDbtPayExit);
    layout->addLayout(buttons);

    // activated fires only on a user's choice, so openForDebtor calls the slot itself after
    // setting the index.
    connect(cmbDebtors, &QComboBox::activated, this, &DebtorPaymentPage::cmbDebtorsPropertiesCloseUp);
    connect(rdPayMode, &QButtonGroup::idClicked, this, &DebtorPaymentPage::rdPayModePropertiesChange);
    connect(cxButton17, &QPushButton::clicked, this, &DebtorPaymentPage::cxButton17Click);
    connect(btnDbtPayExit, &QPushButton::clicked, this, &DebtorPaymentPage::btnDbtPayExitClick);
}

DebtorPayments::Mode DebtorPaymentPage::payMode() const
{
    // Lump sum only when its button is checked; with neither checked the page works per invoice.
    return rdMode1->isChecked() ? DebtorPayments::Mode::ToBalance : DebtorPayments::Mode::ToInvoice;
}

void DebtorPaymentPage::rdPayModePropertiesChange()
{
    // Per invoice: Tendered cells editable and the lump-sum box off; lump sum: the reverse.
    const bool perInvoice = payMode() == DebtorPayments::Mode::ToInvoice;
    model->setEditable(perInvoice);
    grdPayments->setEditTriggers(perInvoice ? QAbstractItemView::AllEditTriggers : QAbstractItemView::NoEditTriggers);
    edtFullPay->setEnabled(!perInvoice);
}

void DebtorPaymentPage::clearDebtor()
{
    lblAdd1->clear();
    lblAdd2->clear();
    lblAdd3->clear();
    lblAccNo->setText(QStringLiteral("<none>"));
    model->setInvoices({});
    edtFullPay->clear();
}

void DebtorPaymentPage::openForDebtor(const QString &acc, const QString &name)
{
    // Leaving later returns to the list rather than closing the debtor pages.
    m_fromList = true;
    rdMode0->setChecked(true);
    rdPayModePropertiesChange();
    cmbDebtors->clear();
    cmbDebtors->addItem(name);
    cmbDebtors->setItemData(0, acc, AccountRole);
    cmbDebtors->setItemData(0, false, AllRole);
    cmbDebtors->setCurrentIndex(0);
    // The combo holds only this debtor and is locked, so the payment stays with it.
    cmbDebtors->setEnabled(false);
    // Loads at once, since setCurrentIndex does not emit activated.
    cmbDebtorsPropertiesCloseUp();
}

void DebtorPaymentPage::openFromMenu()
{
    m_fromList = false;
    rdMode0->setChecked(true);
    rdPayModePropertiesChange();
    clearDebtor();
    cmbDebtors->setEnabled(true);
    cmbDebtors->clear();
    cmbDebtors->addItem(QStringLiteral("All Debtors"));
    // The all-debtors entry comes first, marked by AllRole and carrying no account.
    cmbDebtors->setItemData(0, true, AllRole);
    showingDbErrors([&] {
        for (const PaymentDebtor &d : m_payments.debtors()) {
            cmbDebtors->addItem(d.company);
            const int i = cmbDebtors->count() - 1;
            cmbDebtors->setItemData(i, d.acc, AccountRole);
            cmbDebtors->setItemData(i, false, AllRole);
        }
    });
    // No entry is selected, so nothing loads until the user picks one.
    cmbDebtors->setCurrentIndex(-1);
}

void DebtorPaymentPage::cmbDebtorsPropertiesCloseUp()
{
    const int choice = cmbDebtors->currentIndex();
    // Nothing chosen, e.g. after the index was reset to -1.
    if (choice < 0)
        return;
    const bool all = cmbDebtors->itemData(choice, AllRole).toBool();
    const QString acc = cmbDebtors->itemData(choice, AccountRole).toString();
    clearDebtor();
    QVector<OpenInvoice> invoices;
    const bool loaded = showingDbErrors([&] {
        if (!all) {
            // Finds the chosen debtor's address by account in the debtor list read again.
            for (const PaymentDebtor &d : m_payments.debtors())
                if (d.acc == acc) {
                    lblAdd1->setText(d.add1);
                    lblAdd2->setText(d.add2);
                    lblAdd3->setText(d.add3);
                    lblAccNo->setText(d.acc);
                }
        }
        // For all debtors an empty account is passed.
        invoices = m_payments.openInvoices(all ? QString() : acc);
    });
    // On a database error the page stays cleared.
    if (!loaded)
        return;
    grdPayments->setColumnHidden(OpenInvoicesModel::Debtor, !all);
    // With nothing to pay the page is reset and left at once: back to the list when opened from
    // it, out of the debtor pages when opened from the menu.
    if (invoices.isEmpty()) {
        ShowNotify(QStringLiteral("No unpaid invoices found"), 2, 1, false);
        cmbDebtors->setCurrentIndex(-1);
        clearDebtor();
        leave();
        return;
    }
    model->setInvoices(std::move(invoices));
    // Puts the cursor on the first invoice's Tendered cell, where amounts are typed.
    grdPayments->setCurrentIndex(model->index(0, OpenInvoicesModel::Tendered));
}

void DebtorPaymentPage::leave()
{
    if (m_fromList)
        emit backToList();
    else
        emit finished();
}

void DebtorPaymentPage::btnDbtPayExitClick()
{
    model->setInvoices({});
    leave();
}

void DebtorPaymentPage::cxButton17Click()
{
    // Commits a cell still being edited, so an amount typed but not yet confirmed is counted.
    commitOpenEdit(grdPayments);
    if (model->rowCount() == 0)
        return;
    const DebtorPayments::Mode mode = payMode();
    std::optional<double> amount;
    if (mode == DebtorPayments::Mode::ToBalance) {
        amount = DebtorPayments::parseAmount(edtFullPay->text());
        if (!amount) {
            const BoundedNumber typed = readNumber(edtFullPay->text(), DebtorPayments::lumpSumField());
            // The field's own bounds message shows only for a positive amount beyond its bounds;
            // anything else, such as a negative number, gets the plain request.
            ShowNotify(typed.outOfBounds() && roundCents(typed.value) > 0 ? typed.refusal : QStringLiteral("Please enter a valid Amount"), 1, 1, false);
            edtFullPay->setFocus();
            return;
        }
    } else if (std::none_of(model->invoices().begin(), model->invoices().end(), [](const OpenInvoice &i) { return roundCents(i.tendered) != 0; })) {
        ShowNotify(QStringLiteral("Please enter the amounts paid against the invoices"), 1, 1, false);
        return;
    }
    // Answering No discards the amounts and emits finished rather than calling leave(), so even a
    // page opened from the list closes the debtor pages.
    if (!ShowNotify(QStringLiteral("You are updating invoice balances\r\rAre you sure you want to continue?"), 3, 2, true)) {
        model->setInvoices({});
        emit finished();
        return;
    }
    DebtorPayments::Result r;
    if (mode == DebtorPayments::Mode::ToInvoice) {
        r = m_payments.PayToInvoice(model->invoices());
    } else {
        // The lump sum goes with the invoice in the current row, or the first row when there is
        // none.
        const int row = grdPayments->currentIndex().isValid() ? grdPayments->currentIndex().row() : 0;
        r = m_payments.PayToBalance(model->invoices().at(row), *amount);
    }
    if (!r.ok) {
        // Nothing was stored: the page stays as it was for another try.
        ShowNotify(QStringLiteral("The payments were not saved\r\r") + r.error, 1, 1, true);
        return;
    }
    // On success the grid is emptied and finished is emitted, whichever way the page was opened.
    ShowNotify(mode == DebtorPayments::Mode::ToInvoice ? QStringLiteral("Invoice payments updated") : QStringLiteral("Batch invoice payments processed"),
               2, 1, false);
    model->setInvoices({});
    ShowNotify(QStringLiteral("Payments from Debtor(s) updated"), 2, 1, false);
    emit finished();
}
