/*
 * Builds and fills the debtor statistics page. The constructor lays out four tabs: a summary, then
 * invoices, payments and credits, each with a RowsModel grid and a box of figures. Every figure's
 * QLabel is named prefix + key, and setFigure and showDebtor later find the labels by those same
 * names, so any name changed in one place must be changed in the other. showDebtor loads the
 * statistics and the three lists, then shows the first invoice's lines and writes each figure.
 * Clicking an invoice row reloads the lines grid, and "Print Invoice" prints the current row's
 * invoice as an A4 copy.
 */
#include "DebtorStatsPage.h"

#include "DebtorPageParts.h"
#include "backoffice/cashup/invoices/InvoiceDocuments.h"
#include "backoffice/foundation/DModule.h"
#include "backoffice/catalogue/CatalogueModels.h"
#include "common/NumberFormat.h"
#include "common/RawPrint.h"
#include "common/ShowDbError.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Bold and right-aligned, with a minimum width so the columns of figures line up. The object name
// is the only way setFigure and showDebtor reach the label.
QLabel *value(QWidget *parent, const QString &name)
{
    auto *l = new QLabel(parent);
    l->setObjectName(name);
    l->setStyleSheet(QStringLiteral("font-weight: bold;"));
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setMinimumWidth(110);
    return l;
}

// The rows of "caption value" a figure box holds; each value label is named prefix + key.
QWidget *figureBox(QWidget *parent, const QString &prefix, const QVector<std::pair<QString, QString>> &rows)
{
    auto *box = new QWidget(parent);
    auto *form = new QFormLayout(box);
    // For example, prefix "lblSumInv" with key "Count" gives a label named "lblSumInvCount".
    for (const auto &[caption, key] : rows)
        form->addRow(caption, value(box, prefix + key));
    return box;
}

} // namespace

DebtorStatsPage::DebtorStatsPage(TDM &dm, QWidget *parent) : QWidget(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("DebtorStatsPage"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pageTitle(QStringLiteral("Debtor Statistics"), QStringLiteral("At-A-Glance Statistics for specific Debtor"), this));
    auto *who = new QHBoxLayout;
    lblAccount = value(this, QStringLiteral("lblAccount"));
    lblName = value(this, QStringLiteral("lblName"));
    // The account and name labels reuse value() for its bold style but are turned back to left
    // alignment.
    lblAccount->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lblName->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    who->addWidget(new QLabel(QStringLiteral("Account No"), this));
    who->addWidget(lblAccount);
    who->addSpacing(20);
    who->addWidget(new QLabel(QStringLiteral("Name"), this));
    who->addWidget(lblName, 1);
    layout->addLayout(who);

    tabs = new QTabWidget(this);
    layout->addWidget(tabs, 1);
    using C = RowsModel::Column;
    // Creates a RowsModel owned by the page and stores it through the reference into the member
    // pointer, such as qDBInvoices. The view that listGrid builds is returned.
    auto grid = [this](RowsModel *&model, const QVector<C> &columns, QWidget *parent, int stretch) {
        model = new RowsModel(this);
        model->setColumns(columns);
        return listGrid(model, QString(), stretch, parent);
    };

    auto *summary = new QWidget(tabs);
    auto *summaryLayout = new QHBoxLayout(summary);
    // The Summary boxes use the lblSum prefixes. setFigure writes these alongside the matching
    // tab's lbl boxes, so the two always show the same count, total and average.
    summaryLayout->addWidget(figureBox(summary, QStringLiteral("lblSumInv"),
                                       {{QStringLiteral("# Invoices:"), QStringLiteral("Count")}, {QStringLiteral("Total Spend:"), QStringLiteral("Total")},
                                        {QStringLiteral("Average Spend:"), QStringLiteral("Average")}, {QStringLiteral("# Items:"), QStringLiteral("Items")}}));
    summaryLayout->addWidget(figureBox(summary, QStringLiteral("lblSumPay"),
                                       {{QStringLiteral("# Payments:"), QStringLiteral("Count")}, {QStringLiteral("Total Paid:"), QStringLiteral("Total")},
                                        {QStringLiteral("Average Payment:"), QStringLiteral("Average")}}));
    summaryLayout->addWidget(figureBox(summary, QStringLiteral("lblSumCrd"),
                                       {{QStringLiteral("# Credits:"), QStringLiteral("Count")}, {QStringLiteral("Total Credits:"), QStringLiteral("Total")},
                                        {QStringLiteral("Average Credit:"), QStringLiteral("Average")}}));
    summaryLayout->addStretch(1);
    tabs->addTab(summary, QStringLiteral("Summary"));

    auto *invoicesTab = new QWidget(tabs);
    auto *invLayout = new QHBoxLayout(invoicesTab);
    auto *invLeft = new QVBoxLayout;
    invLeft->addWidget(new QLabel(QStringLiteral("<b>Last 20 Invoices</b>"), invoicesTab));
    // The invoices view is kept as a member, unlike the other grids. Its clicks choose whose lines
    // qInvDets shows, and its current row decides which invoice is printed.
    grdInvoices = grid(qDBInvoices,
                       {{QStringLiteral("InvNo"), QStringLiteral("Invoice No")}, {QStringLiteral("InvDate"), QStringLiteral("Date"), C::Date},
                        {QStringLiteral("InvTotal"), QStringLiteral("Total"), C::Amount}},
                       invoicesTab, 1);
    grdInvoices->setObjectName(QStringLiteral("grdInvoices"));
    invLeft->addWidget(grdInvoices, 1);
    invLeft->addWidget(grid(qInvDets,
                            {{QStringLiteral("InvDetDesc"), QStringLiteral("Description")}, {QStringLiteral("InvDetQty"), QStringLiteral("Qty"), C::Quantity},
                             {QStringLiteral("InvDetPrice"), QStringLiteral("Unit Retail"), C::Amount}},
                            invoicesTab, 0),
                       1);
    btnPrintInv = new QPushButton(QStringLiteral("Print Invoice"), invoicesTab);
    btnPrintInv->setObjectName(QStringLiteral("btnPrintInv"));
    invLeft->addWidget(btnPrintInv, 0, Qt::AlignLeft);
    invLayout->addLayout(invLeft, 1);
    // Besides the shared figures, this box holds LastNo, LastSpend, LastDate and Items labels,
    // which only showDebtor fills.
    invLayout->addWidget(figureBox(invoicesTab, QStringLiteral("lblInv"),
                                   {{QStringLiteral("# Invoices:"), QStringLiteral("Count")}, {QStringLiteral("Total Spend:"), QStringLiteral("Total")},
                                    {QStringLiteral("Average Spend:"), QStringLiteral("Average")}, {QStringLiteral("# Items:"), QStringLiteral("Items")},
                                    {QStringLiteral("Last Invoice #:"), QStringLiteral("LastNo")}, {QStringLiteral("Last Invoice Spend:"), QStringLiteral("LastSpend")},
                                    {QStringLiteral("Last Invoice Date:"), QStringLiteral("LastDate")}}),
                         0, Qt::AlignTop);
    tabs->addTab(invoicesTab, QStringLiteral("Invoices to Date"));

    auto *paymentsTab = new QWidget(tabs);
    auto *payLayout = new QHBoxLayout(paymentsTab);
    auto *payLeft = new QVBoxLayout;
    payLeft->addWidget(new QLabel(QStringLiteral("<b>Last 20 Payments</b>"), paymentsTab));
    payLeft->addWidget(grid(qDBPayments,
                            {{QStringLiteral("DbtHistInvNo"), QStringLiteral("Invoice No")}, {QStringLiteral("DbtHistDate"), QStringLiteral("Date"), C::Date},
                             {QStringLiteral("DbtPosValue"), QStringLiteral("Amount"), C::Amount}, {QStringLiteral("DbtReceipt"), QStringLiteral("Receipt#")}},
                            paymentsTab, 0),
                       1);
    payLayout->addLayout(payLeft, 1);
    payLayout->addWidget(figureBox(paymentsTab, QStringLiteral("lblPay"),
                                   {{QStringLiteral("# Payments:"), QStringLiteral("Count")}, {QStringLiteral("Total Paid:"), QStringLiteral("Total")},
                                    {QStringLiteral("Average Payment:"), QStringLiteral("Average")}, {QStringLiteral("Last Receipt #:"), QStringLiteral("LastNo")},
                                    {QStringLiteral("Last Payment:"), QStringLiteral("LastAmount")}, {QStringLiteral("Last Pay Date:"), QStringLiteral("LastDate")}}),
                         0, Qt::AlignTop);
    tabs->addTab(paymentsTab, QStringLiteral("Payments to Date"));

    auto *creditsTab = new QWidget(tabs);
    auto *crdLayout = new QHBoxLayout(creditsTab);
    auto *crdLeft = new QVBoxLayout;
    crdLeft->addWidget(new QLabel(QStringLiteral("<b>Last 20 Credits</b>"), creditsTab));
    crdLeft->addWidget(grid(qDBCreditNotes,
                            {{QStringLiteral("DbtHistDate"), QStringLiteral("Date"), C::Date}, {QStringLiteral("DbtPosCRValue"), QStringLiteral("Amount"), C::Amount},
                             {QStringLiteral("DbtReason"), QStringLiteral("Reason")}},
                            creditsTab, 2),
                       1);
    crdLayout->addLayout(crdLeft, 1);
    crdLayout->addWidget(figureBox(creditsTab, QStringLiteral("lblCrd"),
                                   {{QStringLiteral("# Credits:"), QStringLiteral("Count")}, {QStringLiteral("Total Credits:"), QStringLiteral("Total")},
                                    {QStringLiteral("Average Credit:"), QStringLiteral("Average")}, {QStringLiteral("Last C/Note #:"), QStringLiteral("LastNo")},
                                    {QStringLiteral("Last Credit:"), QStringLiteral("LastAmount")}, {QStringLiteral("Last Credit Date:"), QStringLiteral("LastDate")}}),
                         0, Qt::AlignTop);
    tabs->addTab(creditsTab, QStringLiteral("Credits to Date"));

    cxButton32 = new QPushButton(QStringLiteral("Exit"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cxButton32);
    layout->addLayout(buttons);
    // A click passes only the row, so the same method serves the call from showDebtor that shows
    // the first invoice.
    connect(grdInvoices, &QTableView::clicked, this, [this](const QModelIndex &index) { grdInvoicesCellClick(index.row()); });
    connect(btnPrintInv, &QPushButton::clicked, this, &DebtorStatsPage::btnPrintInvClick);
    // Exit does nothing itself beyond re-emitting exitRequested, leaving navigation to whoever
    // listens.
    connect(cxButton32, &QPushButton::clicked, this, &DebtorStatsPage::exitRequested);
}

QLabel *DebtorStatsPage::label(const QString &objectName) const
{
    // findChild searches every descendant, so labels inside the tab pages are found too. An
    // unknown name gives nullptr.
    return findChild<QLabel *>(objectName);
}

void DebtorStatsPage::setFigure(const char *prefix, const DebtorHistory::Figure &figure)
{
    // For example, prefix "Inv" writes lblInvCount and lblSumInvCount, and the same for Total and
    // Average.
    for (const QString &p : {QStringLiteral("lbl") + QLatin1String(prefix), QStringLiteral("lblSum") + QLatin1String(prefix)}) {
        label(p + QStringLiteral("Count"))->setText(figure.countText());
        label(p + QStringLiteral("Total"))->setText(figure.totalText());
        label(p + QStringLiteral("Average"))->setText(figure.averageText());
    }
}

void DebtorStatsPage::showDebtor(const QString &acc, const QString &name)
{
    // Kept so that btnPrintInvClick can head the A4 copy with this account.
    m_acc = acc;
    lblAccount->setText(acc);
    lblName->setText(name);
    const DebtorHistory history(m_dm.DBConnect);
    showingDbErrors([&] {
        m_stats = history.statistics(acc);
        qDBInvoices->load(m_dm.DBConnect, history.lastInvoices(acc));
        qDBPayments->load(m_dm.DBConnect, history.lastPayments(acc));
        qDBCreditNotes->load(m_dm.DBConnect, history.lastCredits(acc));
    });
    // Shows the first row's lines. With no invoices the row is out of range, so the lines of
    // invoice number 0 are asked for instead.
    grdInvoicesCellClick(0);
    setFigure("Inv", m_stats.invoices);
    setFigure("Pay", m_stats.payments);
    setFigure("Crd", m_stats.credits);
    // The item count goes to both the Invoices tab and the Summary tab.
    const QString items = FormatFloat(QStringLiteral("### ##0"), m_stats.items);
    label(QStringLiteral("lblInvItems"))->setText(items);
    label(QStringLiteral("lblSumInvItems"))->setText(items);
    label(QStringLiteral("lblInvLastNo"))->setText(m_stats.lastInvoiceNo);
    label(QStringLiteral("lblInvLastSpend"))->setText(m_stats.lastInvoiceSpend);
    label(QStringLiteral("lblInvLastDate"))->setText(m_stats.lastInvoiceDate);
    label(QStringLiteral("lblPayLastNo"))->setText(m_stats.lastReceiptNo);
    label(QStringLiteral("lblPayLastAmount"))->setText(m_stats.lastPayment);
    label(QStringLiteral("lblPayLastDate"))->setText(m_stats.lastPayDate);
    label(QStringLiteral("lblCrdLastNo"))->setText(m_stats.lastCreditNo);
    label(QStringLiteral("lblCrdLastAmount"))->setText(m_stats.lastCredit);
    label(QStringLiteral("lblCrdLastDate"))->setText(m_stats.lastCreditDate);
    // Each debtor opens on the Summary tab, whichever tab was showing before.
    tabs->setCurrentIndex(0);
}

void DebtorStatsPage::grdInvoicesCellClick(int row)
{
    // Any row outside the model, including -1 and an empty list, falls back to invoice number 0.
    const int invNo = row >= 0 && row < qDBInvoices->rowCount() ? int(qDBInvoices->keyAt(row)) : 0;
    showingDbErrors([&] { qInvDets->load(m_dm.DBConnect, DebtorHistory(m_dm.DBConnect).invoiceLines(invNo)); });
    // Only a real row is selected, so an empty grid is left without a selection.
    if (row >= 0 && row < qDBInvoices->rowCount())
        grdInvoices->selectRow(row);
}

bool DebtorStatsPage::btnPrintInvClick()
{
    const QModelIndex current = grdInvoices->currentIndex();
    // Nothing prints when the debtor has no invoices. Without a current index, the first row is
    // printed.
    if (qDBInvoices->rowCount() == 0)
        return false;
    const int invNo = int(qDBInvoices->keyAt(current.isValid() ? current.row() : 0));
    // A local TRawPrint is built only to construct InvoiceDocuments for this one print.
    TRawPrint unused;
    InvoiceDocuments documents(m_dm, unused, this);
    // A printA4 set on the page replaces the documents' own, which is how the copy can be diverted
    // from the invoice printer.
    if (printA4)
        documents.printA4 = printA4;
    return documents.printA4Copy(invNo, m_acc, true);
}
