/*
 * Builds three supplier pages: payment capture over a supplier's GRVs, a dated history of
 * purchases, payments and debit notes, and a statistics view. Each page owns a SupplierPayments
 * over the shared Database. It fills RowsModel grids from the queries that object returns, and
 * database calls are wrapped in showingDbErrors. The payment page runs in an open mode, where any
 * supplier or all of them can be picked, or in a fixed mode tied to one supplier, and each start
 * call also stores its mode in SupplierPayments::lastMode. The statistics page records every value
 * label with its tab, block and caption so that start and shown can find the label again.
 */
#include "PaymentPages.h"

#include "backoffice/foundation/DModule.h"
#include "backoffice/stock/PageParts.h"
#include "common/NumberFormat.h"
#include "common/ShowDbError.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Shown as the account when no supplier is chosen and when the listing spans all suppliers, since
// neither case has one account number.
const QString NoAccount = QStringLiteral("<none>");

// The supplier's account and company, read-only, over a page.
void addSupplierHeader(QWidget *page, QVBoxLayout *layout, QLineEdit *&account, QLineEdit *&company)
{
    // The two fields are written back through the reference parameters, so the caller's members
    // point at them; the company field gets stretch 1 and takes the spare width.
    auto *row = new QHBoxLayout;
    account = PageParts::shownField(page, QStringLiteral("edtSuppAccNo"));
    company = PageParts::shownField(page, QStringLiteral("edtSuppName"));
    row->addWidget(new QLabel(QStringLiteral("Acc No"), page));
    row->addWidget(account);
    row->addWidget(new QLabel(QStringLiteral("Company"), page));
    row->addWidget(company, 1);
    layout->addLayout(row);
}

// The same grid PageParts::grid builds, with editing switched off; every history and statistics
// list uses it, so only the payment grid's Tender column can be edited.
QTableView *readOnlyGrid(QWidget *page, RowsModel *model, const QString &name, int stretch)
{
    QTableView *view = PageParts::grid(page, model, name, stretch);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return view;
}

} // namespace

// ---- Payments ----

PaymentPage::PaymentPage(Database &db, QWidget *parent) : QWidget(parent), m_db(db), m_payments(db)
{
    auto *layout = new QVBoxLayout(this);
    PageParts::addTitle(layout, this, QStringLiteral("Supplier Payments"), QStringLiteral("Type the amount paid on each GRV under \"Tender\""));
    auto *top = new QHBoxLayout;
    auto *form = new QFormLayout;
    cmbClients = new QComboBox(this);
    cmbClients->setObjectName(QStringLiteral("cmbClients"));
    cmbClients->setMinimumWidth(280);
    m_account = new QLabel(this);
    m_account->setObjectName(QStringLiteral("lblPayAcc"));
    form->addRow(QStringLiteral("Supplier"), cmbClients);
    form->addRow(QStringLiteral("Account"), m_account);
    // Three address lines: only the first row carries the "Address" caption, and the labels are
    // named lblPayAdd1 to lblPayAdd3.
    for (int i = 0; i < 3; ++i) {
        m_address[i] = new QLabel(this);
        m_address[i]->setObjectName(QStringLiteral("lblPayAdd%1").arg(i + 1));
        form->addRow(i == 0 ? QStringLiteral("Address") : QString(), m_address[i]);
    }
    top->addLayout(form);
    top->addStretch(1);
    layout->addLayout(top);

    m_model = new EditableRowsModel(this);
    using C = RowsModel::Column;
    // The column order must match the Columns enum in the header (PurNo is NumberColumn 0, PurTend
    // is TenderColumn 6), because setEditable, the stretch column and setColumnHidden all refer to
    // columns by those enum values.
    m_model->setColumns({{QStringLiteral("PurNo"), QStringLiteral("GRV/Invoice No")},
                         {QStringLiteral("PurDate"), QStringLiteral("Date"), C::Date},
                         {QStringLiteral("PurName"), QStringLiteral("Supplier/Creditor")},
                         {QStringLiteral("PurTotal"), QStringLiteral("Total"), C::Amount},
                         {QStringLiteral("PurPaid"), QStringLiteral("Paid"), C::Amount},
                         {QStringLiteral("Balance"), QStringLiteral("Balance"), C::Amount},
                         {QStringLiteral("PurTend"), QStringLiteral("Tender"), C::Amount}});
    // Each edit of a Tender cell is written straight away through setTender, keyed by the row's
    // key, and the lambda returns whatever showingDbErrors reports for that write.
    m_model->setEditable(TenderColumn, [this](int row, const QVariant &value) {
        return showingDbErrors([&] { m_payments.setTender(m_model->keyAt(row), value.toDouble()); });
    }, NumberField::Sign::Any); // a tender may be negative and is taken as entered
    // SupplierColumn is the grid's stretch column, so the supplier name takes the spare width
    // whenever it is shown.
    m_view = PageParts::grid(this, m_model, QStringLiteral("grdGrvPay"), SupplierColumn);
    layout->addWidget(m_view, 1);
    btnGrvPaySave = PageParts::button(this, QStringLiteral("Save"), QStringLiteral("btnGrvPaySave"));
    btnGrvSaveExit = PageParts::button(this, QStringLiteral("Exit"), QStringLiteral("btnGrvSaveExit"));
    layout->addLayout(PageParts::buttonRow({btnGrvPaySave}, btnGrvSaveExit));

    // activated is emitted only for a choice made by the user, so the setCurrentIndex calls
    // elsewhere in this page never re-enter chooseSupplier.
    connect(cmbClients, &QComboBox::activated, this, &PaymentPage::cmbClientsPropertiesCloseUp);
    connect(btnGrvPaySave, &QPushButton::clicked, this, &PaymentPage::btnGrvPaySaveClick);
    connect(btnGrvSaveExit, &QPushButton::clicked, this, &PaymentPage::btnGrvSaveExitClick);
}

void PaymentPage::clearChoice()
{
    m_account->setText(NoAccount);
    for (QLabel *line : m_address)
        line->clear();
    // A query that can never return a row empties the grid through the model's usual load path and
    // keeps the columns.
    m_model->load(m_db, {QStringLiteral("SELECT PurID, PurNo FROM PurHead WHERE 1 = 0"), {}});
    // Nothing listed is nothing to pay: "Save" is offered once GRVs are.
    btnGrvPaySave->setEnabled(false);
}

void PaymentPage::startOpen()
{
    // The mode is copied into SupplierPayments::lastMode so that the supplier list's pop-up
    // "Payment" reopens the page in the same mode.
    m_mode = SupplierPayments::lastMode = SupplierPayments::Mode::Open;
    cmbClients->setEnabled(true);
    cmbClients->clear();
    // The all-suppliers entry comes first and the companies follow; index -1 leaves nothing chosen
    // until the user picks an entry.
    cmbClients->addItem(SupplierPayments::AllSuppliers);
    showingDbErrors([&] { cmbClients->addItems(Suppliers(m_db).companies()); });
    cmbClients->setCurrentIndex(-1);
    m_view->setColumnHidden(SupplierColumn, false);
    showingDbErrors([&] { clearChoice(); });
}

void PaymentPage::startFixed(const SupplierRecord &supplier)
{
    // In fixed mode the list holds only this company and is disabled, so chooseSupplier is called
    // here directly rather than from the combo box.
    m_mode = SupplierPayments::lastMode = SupplierPayments::Mode::Fixed;
    cmbClients->clear();
    cmbClients->addItem(supplier.company);
    cmbClients->setCurrentIndex(0);
    cmbClients->setEnabled(false);
    showingDbErrors([&] { clearChoice(); });
    chooseSupplier(supplier.company);
}

void PaymentPage::cmbClientsPropertiesCloseUp()
{
    chooseSupplier(cmbClients->currentText());
}

void PaymentPage::chooseSupplier(const QString &company)
{
    // A missing listing clears the page. In open mode the choice is also dropped and the page asks
    // to go home; in fixed mode the page stays on its one supplier.
    const std::optional<SupplierPayments::Listing> listing = m_payments.choose(company);
    if (!listing) {
        showingDbErrors([&] { clearChoice(); });
        if (m_mode == SupplierPayments::Mode::Open) {
            cmbClients->setCurrentIndex(-1);
            emit homeRequested();
        }
        return;
    }
    m_account->setText(listing->allSuppliers ? NoAccount : listing->supplier.acc);
    const QString lines[3] = {listing->supplier.add1, listing->supplier.add2, listing->supplier.add3};
    for (int i = 0; i < 3; ++i)
        m_address[i]->setText(lines[i]);
    // The supplier column is needed only when rows from several suppliers are mixed; for one
    // supplier every row would carry the same name.
    m_view->setColumnHidden(SupplierColumn, !listing->allSuppliers);
    showingDbErrors([&] { m_model->load(m_db, listing->grvs); });
    // Save follows the listing: when zero GRVs are loaded it stays disabled, as clearChoice left
    // it.
    btnGrvPaySave->setEnabled(m_model->rowCount() > 0);
}

void PaymentPage::btnGrvPaySaveClick()
{
    // Commits the cell being edited first, so a tender still being typed reaches the model and
    // setTender before the save reads the tenders.
    PageParts::commitEdit(m_view);
    const SupplierPayments::Saved saved = m_payments.btnGrvPaySaveClick();
    // Three outcomes are handled. NothingCaptured keeps the page as it is. Paid in open mode also
    // drops the chosen supplier. Every other outcome clears the page and exits, as Paid does.
    if (saved == SupplierPayments::Saved::NothingCaptured)
        return; // the page stays for the tenders to be typed
    if (saved == SupplierPayments::Saved::Paid && m_mode == SupplierPayments::Mode::Open)
        cmbClients->setCurrentIndex(-1);
    showingDbErrors([&] { clearChoice(); });
    emit exitRequested();
}

// ---- History ----

SupplierHistoryPage::SupplierHistoryPage(Database &db, QWidget *parent) : QWidget(parent), m_db(db), m_payments(db)
{
    auto *layout = new QVBoxLayout(this);
    PageParts::addTitle(layout, this, QStringLiteral("Supplier Purchase and Payment History"));
    addSupplierHeader(this, layout, m_account, m_company);
    auto *filters = new QHBoxLayout;
    // Both dates are set by start to the current month before the first query runs.
    m_from = PageParts::dateEdit(this, QStringLiteral("edtSHFrom"));
    m_to = PageParts::dateEdit(this, QStringLiteral("edtSHTo"));
    btnSuppHist = PageParts::button(this, QStringLiteral("Refresh Query"), QStringLiteral("btnSuppHist"));
    filters->addWidget(new QLabel(QStringLiteral("From"), this));
    filters->addWidget(m_from);
    filters->addWidget(new QLabel(QStringLiteral("To"), this));
    filters->addWidget(m_to);
    filters->addWidget(btnSuppHist);
    filters->addStretch(1);
    layout->addLayout(filters);

    using C = RowsModel::Column;
    m_purchases = new RowsModel(this);
    m_purchases->setColumns({{QStringLiteral("PurNo"), QStringLiteral("Invoice/GRV No")},
                             {QStringLiteral("PurDate"), QStringLiteral("Date"), C::Date},
                             {QStringLiteral("PurTotal"), QStringLiteral("Total"), C::Amount},
                             {QStringLiteral("PurVAT"), QStringLiteral("VAT"), C::Amount},
                             {QStringLiteral("PurPaid"), QStringLiteral("Paid"), C::Amount}});
    m_paymentRows = new RowsModel(this);
    m_paymentRows->setColumns({{QStringLiteral("PayHistDate"), QStringLiteral("Date"), C::Date},
                               {QStringLiteral("PayHistInvNo"), QStringLiteral("Invoice/GRV No")},
                               {QStringLiteral("PayHistAmount"), QStringLiteral("Amount"), C::Amount}});
    m_debitNotes = new RowsModel(this);
    m_debitNotes->setColumns({{QStringLiteral("PayHistDate"), QStringLiteral("Date"), C::Date},
                              {QStringLiteral("PayHistInvNo"), QStringLiteral("DB Note Number")},
                              {QStringLiteral("PayHistAmount"), QStringLiteral("Amount"), C::Amount}});
    // The tab order matters: cxButton2Click treats index 0 as the purchases list, and start opens
    // on it.
    m_tabs = new QTabWidget(this);
    // The last argument is the stretch column: the number column for purchases, column 1 (the
    // invoice or note number) for payments and debit notes.
    m_tabs->addTab(readOnlyGrid(this, m_purchases, QStringLiteral("grdSuppPurch"), 0), QStringLiteral("Purchase History"));
    m_tabs->addTab(readOnlyGrid(this, m_paymentRows, QStringLiteral("grdSuppPay"), 1), QStringLiteral("Payment History"));
    m_tabs->addTab(readOnlyGrid(this, m_debitNotes, QStringLiteral("grdSuppCrd"), 1), QStringLiteral("Debit Notes"));
    layout->addWidget(m_tabs, 1);
    cxButton2 = PageParts::button(this, QStringLiteral("Print List"), QStringLiteral("cxButton2"));
    btnSUppExit = PageParts::button(this, QStringLiteral("Exit"), QStringLiteral("btnSUppExit"));
    layout->addLayout(PageParts::buttonRow({cxButton2}, btnSUppExit));

    connect(btnSuppHist, &QPushButton::clicked, this, &SupplierHistoryPage::btnSuppHistClick);
    connect(cxButton2, &QPushButton::clicked, this, &SupplierHistoryPage::cxButton2Click);
    // Exit is wired straight to the signal, with nothing to save on this page.
    connect(btnSUppExit, &QPushButton::clicked, this, &SupplierHistoryPage::exitRequested);
}

void SupplierHistoryPage::start(const SupplierRecord &supplier)
{
    m_supplier = supplier;
    m_account->setText(supplier.acc);
    m_company->setText(supplier.company);
    // The period is the whole current month by the program's clock. For a month of 30 days it runs
    // from day 1 to day 30; daysInMonth also covers 28, 29 and 31.
    const QDate today = TDM::programNow().date();
    m_from->setDate(QDate(today.year(), today.month(), 1));
    m_to->setDate(QDate(today.year(), today.month(), today.daysInMonth()));
    m_tabs->setCurrentIndex(0);
    // Printing is offered only when the main window has supplied a printList.
    cxButton2->setEnabled(bool(printList));
    btnSuppHistClick();
}

void SupplierHistoryPage::btnSuppHistClick()
{
    // The dates are read once, so all three lists use the same period even if an edit changes
    // while they load.
    const QDate from = m_from->date(), to = m_to->date();
    showingDbErrors([&] {
        m_purchases->load(m_db, m_payments.purchases(m_supplier.acc, from, to));
        m_paymentRows->load(m_db, m_payments.payments(m_supplier.acc, from, to));
        m_debitNotes->load(m_db, m_payments.debitNotes(m_supplier.acc, from, to));
    });
}

void SupplierHistoryPage::cxButton2Click()
{
    if (!printList)
        return;
    Filter f;
    // Tab 0 prints the purchases list. Every other tab, the Debit Notes tab included, prints the
    // payments list.
    f.list = m_tabs->currentIndex() == 0 ? List::Purchases : List::Payments;
    f.account = m_supplier.acc;
    f.from = m_from->date();
    f.to = m_to->date();
    printList(f, f.list == List::Purchases ? SupplierPayments::purchasesHeading(f.from, f.to) : SupplierPayments::paymentsHeading(f.from, f.to));
}

// ---- Statistics ----

namespace {

// Each caption's position is the slot fill writes to: 0 count, 1 total, 2 average, 3 last number,
// 4 last amount, 5 last date.
const char *const GrvCaptions[] = {"# GRV's:", "Total Spend:", "Avg Spend:", "Last GRV #:", "Last Spend:", "Last GRV Date:"};
const char *const PaymentCaptions[] = {"# Payments:", "Total Amount:", "Avg Paid:", "Last Receipt #:", "Last Payment:", "Last Pay Date:"};
const char *const DebitCaptions[] = {"# Debits:", "Total Amount:", "Avg Debit:", "Last D/Note #:", "Last Debit:", "Last Debit Date:"};
// Only three captions, because the debit-note list tab is filled without the "last" values.
const char *const DebitTabCaptions[] = {"# Debits:", "Total Amount:", "Avg Credit:"};
// The Summary tab's three blocks, whose captions repeat ("Total Amount:" under payments and debits).
const QString GrvBlock = QStringLiteral("GRV Statistics");
const QString PaymentBlock = QStringLiteral("Payment Statistics");
const QString DebitBlock = QStringLiteral("Debit/Return Statistics");

} // namespace

SupplierStatsPage::SupplierStatsPage(Database &db, QWidget *parent) : QWidget(parent), m_db(db), m_payments(db)
{
    auto *layout = new QVBoxLayout(this);
    PageParts::addTitle(layout, this, QStringLiteral("Creditor Statistics"));
    addSupplierHeader(this, layout, m_account, m_company);
    m_tabs = new QTabWidget(this);
    layout->addWidget(m_tabs, 1);

    // Builds a group box with one right-aligned value label per caption. Each label is recorded
    // with its tab index and block title, because the labels are found again only through
    // m_values.
    auto block = [this](QWidget *tab, int tabIndex, const QString &title, const char *const *captions, int count) {
        auto *box = new QGroupBox(title, tab);
        auto *form = new QFormLayout(box);
        for (int i = 0; i < count; ++i) {
            auto *value = new QLabel(box);
            value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            value->setMinimumWidth(120);
            form->addRow(QLatin1String(captions[i]), value);
            m_values.push_back({tabIndex, title, QLatin1String(captions[i]), value});
        }
        return box;
    };

    // The Summary tab must be added first so that it is tab index 0, the index its blocks record.
    auto *summary = new QWidget(m_tabs);
    auto *summaryLayout = new QHBoxLayout(summary);
    summaryLayout->addWidget(block(summary, 0, GrvBlock, GrvCaptions, 6));
    summaryLayout->addWidget(block(summary, 0, PaymentBlock, PaymentCaptions, 6));
    summaryLayout->addWidget(block(summary, 0, DebitBlock, DebitCaptions, 6));
    summaryLayout->addStretch(1);
    m_tabs->addTab(summary, QStringLiteral("Summary"));

    using C = RowsModel::Column;
    // Creates a tab with a three-line block on the left and a read-only grid. The model is created
    // into the caller's member through the reference, and the tab and its grid are returned as a
    // pair.
    auto listTab = [&](int tabIndex, const QString &title, const char *const *captions, RowsModel *&model, const QVector<RowsModel::Column> &columns,
                       const QString &gridName) {
        auto *tab = new QWidget(m_tabs);
        auto *tabLayout = new QHBoxLayout(tab);
        auto *left = new QVBoxLayout;
        left->addWidget(block(tab, tabIndex, title, captions, 3));
        left->addStretch(1);
        tabLayout->addLayout(left);
        model = new RowsModel(this);
        model->setColumns(columns);
        QTableView *view = readOnlyGrid(tab, model, gridName, 0);
        tabLayout->addWidget(view, 1);
        return std::pair{tab, view};
    };
    // The tabIndex values 1 to 3 must match the order of the addTab calls, because valueLabel and
    // start address tabs by those numbers.
    auto [grvTab, grvView] = listTab(1, QStringLiteral("GRV's"), GrvCaptions, m_grvs,
                                     {{QStringLiteral("PurNo"), QStringLiteral("GRV Number")},
                                      {QStringLiteral("PurDate"), QStringLiteral("Date"), C::Date},
                                      {QStringLiteral("PurTotal"), QStringLiteral("Amount"), C::Amount}},
                                     QStringLiteral("grdGrvs"));
    grdGrvs = grvView;
    m_grvLines = new RowsModel(this);
    m_grvLines->setColumns({{QStringLiteral("PurDetStkDesc"), QStringLiteral("Description")},
                            {QStringLiteral("PurDetQty"), QStringLiteral("Qty"), C::Quantity},
                            {QStringLiteral("PurDetPrice"), QStringLiteral("Unit Cost"), C::Amount}});
    // The static_cast relies on listTab having given the tab a QHBoxLayout; the GRV line grid sits
    // to the right of the GRV grid.
    static_cast<QHBoxLayout *>(grvTab->layout())->addWidget(readOnlyGrid(grvTab, m_grvLines, QStringLiteral("grdGrvDets"), 0), 1);
    m_tabs->addTab(grvTab, QStringLiteral("GRV's to Date"));
    auto paymentTab = listTab(2, QStringLiteral("Payments"), PaymentCaptions, m_paymentRows,
                              {{QStringLiteral("PayHistInvNo"), QStringLiteral("Inv/GRV No")},
                               {QStringLiteral("PayHistDate"), QStringLiteral("Date"), C::Date},
                               {QStringLiteral("PayHistAmount"), QStringLiteral("Amount"), C::Amount}},
                              QStringLiteral("grdCRPayments"));
    m_tabs->addTab(paymentTab.first, QStringLiteral("Payments to Date"));
    auto debitTab = listTab(3, QStringLiteral("Debit Notes"), DebitTabCaptions, m_debitNotes,
                            {{QStringLiteral("PayHistInvNo"), QStringLiteral("DB Note No")},
                             {QStringLiteral("PayHistDate"), QStringLiteral("Date"), C::Date},
                             {QStringLiteral("PayHistAmount"), QStringLiteral("Amount"), C::Amount}},
                            QStringLiteral("grdCRDBNotes"));
    m_tabs->addTab(debitTab.first, QStringLiteral("Debit Notes to Date"));

    auto *exit = PageParts::button(this, QStringLiteral("Exit"), QStringLiteral("btnSUppStatX"));
    layout->addLayout(PageParts::buttonRow({}, exit));
    connect(grdGrvs, &QTableView::clicked, this, &SupplierStatsPage::grdGrvsCellClick);
    connect(exit, &QPushButton::clicked, this, &SupplierStatsPage::exitRequested);
}

// Returns the first match in insertion order. An empty block matches any block, so "Total Amount:"
// on tab 0 with no block finds the Payment Statistics label, which was added before the debit one.
QLabel *SupplierStatsPage::valueLabel(int tab, const QString &block, const QString &caption) const
{
    for (const Shown &s : m_values)
        if (s.tab == tab && s.caption == caption && (block.isEmpty() || s.block == block))
            return s.label;
    return nullptr;
}

QString SupplierStatsPage::shown(int tab, const QString &caption, const QString &block) const
{
    // Gives an empty string for an unknown tab and caption pair instead of failing.
    const QLabel *value = valueLabel(tab, block, caption);
    return value ? value->text() : QString();
}

void SupplierStatsPage::start(const SupplierRecord &supplier)
{
    m_account->setText(supplier.acc);
    m_company->setText(supplier.company);
    m_tabs->setCurrentIndex(0);
    SupplierPayments::Statistics s;
    showingDbErrors([&] {
        s = m_payments.statistics(supplier.acc);
        // The lists hold each kind's last20 rows. The GRV line grid opens on the last GRV's number
        // until a GRV row is clicked.
        m_grvs->load(m_db, s.grvs.last20);
        m_paymentRows->load(m_db, s.payments.last20);
        m_debitNotes->load(m_db, s.debitNotes.last20);
        m_grvLines->load(m_db, m_payments.grvLines(s.grvs.lastNumber));
    });
    // Sets count, total and average every time. The last three slots are set only when last is
    // true. When lastNumber is false the number slot is blanked, and the amount is shown only when
    // a last date or number exists, so a block with no record stays blank instead of showing 0.00.
    const auto fill = [this](int tab, const QString &block, const char *const *captions, const SupplierPayments::Block &b, bool lastNumber, bool last) {
        const auto set = [&](int i, const QString &text) {
            if (QLabel *value = valueLabel(tab, block, QLatin1String(captions[i])))
                value->setText(text);
        };
        set(0, FormatFloat(QStringLiteral("### ### ##0"), b.count));
        set(1, FormatFloat(QStringLiteral("### ### ##0.00"), b.total));
        set(2, FormatFloat(QStringLiteral("### ### ##0.00"), b.average));
        if (!last)
            return;
        set(3, lastNumber ? b.lastNumber : QString());
        const bool any = b.lastDate.isValid() || !b.lastNumber.isEmpty();
        set(4, any ? FormatFloat(QStringLiteral("### ##0.00"), b.lastAmount) : QString());
        set(5, b.lastDate.isValid() ? b.lastDate.toString(QStringLiteral("dd/MM/yyyy")) : QString());
    };
    fill(0, GrvBlock, GrvCaptions, s.grvs, true, true);
    fill(0, PaymentBlock, PaymentCaptions, s.payments, false, true); // "Last Receipt #:" stays empty
    fill(0, DebitBlock, DebitCaptions, s.debitNotes, true, true);
    // The list tabs pass an empty block, which matches their single block, and show only the first
    // three values.
    fill(1, QString(), GrvCaptions, s.grvs, false, false);
    fill(2, QString(), PaymentCaptions, s.payments, false, false);
    fill(3, QString(), DebitTabCaptions, s.debitNotes, false, false);
}

void SupplierStatsPage::grdGrvsCellClick()
{
    // The row comes from the current index, which is -1 when no cell is current.
    const int row = grdGrvs->currentIndex().row();
    if (row < 0)
        return;
    // Loads the lines of the GRV whose PurNo is in the clicked row.
    showingDbErrors([&] { m_grvLines->load(m_db, m_payments.grvLines(m_grvs->valueAt(row, QStringLiteral("PurNo")).toString())); });
}
