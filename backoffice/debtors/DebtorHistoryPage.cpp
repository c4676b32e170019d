/*
 * Shows one debtor's invoices, payments and credit notes for a chosen period on three tabs, and
 * prints the visible tab as an account report. showDebtor sets the account, resets the period to
 * the current month and runs the query; "Refresh Query" reruns it with the dates as edited.
 * listReport switches on the tab order the constructor builds (invoices, payments, credits), so
 * the two must change together. Database errors from loading and from the preview both go through
 * showingDbErrors.
 */
#include "DebtorHistoryPage.h"

#include "DebtorPageParts.h"
#include "backoffice/catalogue/CatalogueModels.h"
#include "backoffice/reports/QRPrev.h"
#include "backoffice/reports/UReports.h"
#include "backoffice/reports/accounts/AccountReports.h"
#include "common/ShowDbError.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

DebtorHistoryPage::DebtorHistoryPage(Database &db, QWidget *parent) : QWidget(parent), m_db(db)
{
    setObjectName(QStringLiteral("DebtorHistoryPage"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pageTitle(QStringLiteral("Debtor Invoice and Payment"), QStringLiteral("Show purchase and payment history for a Debtor"), this));
    auto *top = new QGridLayout;
    lblCompany = new QLabel(this);
    lblAccount = new QLabel(this);
    for (QLabel *l : {lblCompany, lblAccount})
        l->setStyleSheet(QStringLiteral("font-weight: bold;"));
    edtFrom = new QDateEdit(this);
    edtTo = new QDateEdit(this);
    for (QDateEdit *e : {edtFrom, edtTo}) {
        e->setCalendarPopup(true);
        e->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    }
    btnExecDbt = new QPushButton(QStringLiteral("Refresh Query"), this);
    top->addWidget(new QLabel(QStringLiteral("Company"), this), 0, 0);
    top->addWidget(lblCompany, 0, 1);
    top->addWidget(new QLabel(QStringLiteral("Account No"), this), 1, 0);
    top->addWidget(lblAccount, 1, 1);
    top->addWidget(new QLabel(QStringLiteral("From"), this), 0, 2);
    top->addWidget(edtFrom, 0, 3);
    top->addWidget(new QLabel(QStringLiteral("To"), this), 1, 2);
    top->addWidget(edtTo, 1, 3);
    top->addWidget(btnExecDbt, 1, 4);
    top->setColumnStretch(5, 1);
    layout->addLayout(top);

    using C = RowsModel::Column;
    tabs = new QTabWidget(this);
    // Each model is created with the page as its parent and written back through the reference, so
    // the invoices, payments and credits members are set once the three calls have run.
    auto addTab = [this](RowsModel *&model, const QVector<C> &columns, const QString &caption, int stretch) {
        model = new RowsModel(this);
        model->setColumns(columns);
        tabs->addTab(listGrid(model, QString(), stretch, tabs), caption);
    };
    // Each column key must match a field name or alias that DebtorHistory selects; a key with no
    // match in the query has nothing to show.
    addTab(invoices,
           {{QStringLiteral("InvNo"), QStringLiteral("Invoice No")}, {QStringLiteral("InvDate"), QStringLiteral("Date"), C::Date},
            {QStringLiteral("InvTime"), QStringLiteral("Time")}, {QStringLiteral("InvTotal"), QStringLiteral("Total"), C::Amount},
            {QStringLiteral("InvVATAmt"), QStringLiteral("VAT"), C::Amount}},
           QStringLiteral("Invoice History"), 0);
    addTab(payments,
           {{QStringLiteral("DbtHistDate"), QStringLiteral("Date"), C::Date}, {QStringLiteral("DbtHistInvNo"), QStringLiteral("Invoice Number")},
            {QStringLiteral("DbtPosValue"), QStringLiteral("Amount"), C::Amount}, {QStringLiteral("DbtReceipt"), QStringLiteral("Receipt#")},
            {QStringLiteral("DbtMode"), QStringLiteral("Mode")}},
           QStringLiteral("Payment History"), 4);
    // Credit notes read the same DbtPosValue alias as payments, because both lists come from the
    // one history query.
    addTab(credits,
           {{QStringLiteral("DbtReceipt"), QStringLiteral("Cr Note Number")}, {QStringLiteral("DbtHistDate"), QStringLiteral("Date"), C::Date},
            {QStringLiteral("DbtPosValue"), QStringLiteral("Amount"), C::Amount}, {QStringLiteral("DbtReason"), QStringLiteral("Reason")}},
           QStringLiteral("Credit Notes"), 3);
    layout->addWidget(tabs, 1);

    cxButton22 = new QPushButton(QStringLiteral("Print List"), this);
    cxButton21 = new QPushButton(QStringLiteral("Exit"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cxButton22);
    buttons->addWidget(cxButton21);
    layout->addLayout(buttons);
    connect(btnExecDbt, &QPushButton::clicked, this, &DebtorHistoryPage::DoDebtorPayHistQry);
    connect(cxButton22, &QPushButton::clicked, this, &DebtorHistoryPage::cxButton22Click);
    // Exit goes straight out as exitRequested; the page does not hide itself.
    connect(cxButton21, &QPushButton::clicked, this, &DebtorHistoryPage::exitRequested);
}

void DebtorHistoryPage::showDebtor(const QString &acc, const QString &name, const QDate &today)
{
    // m_acc must be set before the query below, which filters on it.
    m_acc = acc;
    lblCompany->setText(name);
    lblAccount->setText(acc);
    const auto [from, to] = DebtorHistory::defaultPeriod(today);
    edtFrom->setDate(from);
    edtTo->setDate(to);
    // Back on the invoices tab, so a newly shown debtor never opens on the last debtor's payments
    // or credits tab.
    tabs->setCurrentIndex(0);
    DoDebtorPayHistQry();
}

void DebtorHistoryPage::DoDebtorPayHistQry()
{
    const DebtorHistory history(m_db);
    // The dates are read once, so all three lists cover the same period.
    const QDate from = edtFrom->date(), to = edtTo->date();
    showingDbErrors([&] {
        invoices->load(m_db, history.invoices(m_acc, from, to));
        payments->load(m_db, history.payments(m_acc, from, to));
        credits->load(m_db, history.creditNotes(m_acc, from, to));
    });
}

std::unique_ptr<TAccountReportForm> DebtorHistoryPage::listReport() const
{
    std::unique_ptr<TAccountReportForm> report;
    QString heading;
    // The indexes follow the constructor's tab order: 0 is invoices and 1 payments, and the
    // default case covers 2, the credit notes.
    switch (tabs->currentIndex()) {
    case 0:
        report = std::make_unique<TfrmDebtorSummary>();
        heading = QStringLiteral("Invoices for period ");
        break;
    case 1:
        report = std::make_unique<TfrmDebtorPayment>();
        heading = QStringLiteral("Debtor Payments for period ");
        break;
    default:
        report = std::make_unique<TfrmDBCrNotes>();
        heading = QStringLiteral("Credit Notes for period ");
        break;
    }
    report->OneAccount = true;
    report->AccountFilter = m_acc;
    report->PeriodFrom = edtFrom->date().startOfDay();
    // Both ends reach the report as midnight of their day, and the heading is built from these
    // same values: "Invoices for period " followed by both short dates.
    report->PeriodTo = edtTo->date().startOfDay();
    report->RepLabel = heading + UReports::shortDate(report->PeriodFrom) + QStringLiteral(" to ") + UReports::shortDate(report->PeriodTo);
    return report;
}

TQRStandardPreview *DebtorHistoryPage::cxButton22Click()
{
    std::unique_ptr<TAccountReportForm> report = listReport();
    // The shared report dates are set before the preview is built.
    UReports::RepFromDate = report->PeriodFrom;
    UReports::RepToDate = report->PeriodTo;
    // Left as nullptr when the preview is not built; callers take that as the sign of failure.
    TQRStandardPreview *preview = nullptr;
    showingDbErrors([&] { preview = previewAccountReport(*report, m_db, window()); });
    return preview;
}
