/*
 * Shows the suppliers in a read-only grid and edits one supplier in a form of line edits. The list
 * page leaves adding, editing, payment, history, statistics and leaving to whoever handles its
 * signals, and calls its printList and balances callbacks when they are set. Its buttons follow
 * the user's rights and whether any supplier is listed, reapplied after every load. The form is
 * filled by startNew or startEdit before use; Save hands the fields to Suppliers::save and focuses
 * the field that save reports. Database errors on either page are shown through showingDbErrors.
 */
#include "SupplierPages.h"

#include "common/ColumnEdits.h"
#include "backoffice/stock/PageParts.h"
#include "common/ShowDbError.h"
#include "common/formNotify.h"

#include <QFormLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

// ---- The list ----

SupplierListPage::SupplierListPage(Database &db, QWidget *parent) : QWidget(parent), m_db(db), m_suppliers(db)
{
    auto *layout = new QVBoxLayout(this);
    PageParts::addTitle(layout, this, QStringLiteral("Creditors / Suppliers"));
    m_model = new RowsModel(this);
    m_model->setColumns({{QStringLiteral("SuppAcc"), QStringLiteral("Acc No")},
                         {QStringLiteral("SuppCompany"), QStringLiteral("Company")},
                         {QStringLiteral("SuppTel"), QStringLiteral("Telephone")},
                         {QStringLiteral("SuppFax"), QStringLiteral("Fax")},
                         {QStringLiteral("SuppMobile"), QStringLiteral("Mobile")},
                         {QStringLiteral("SuppContact"), QStringLiteral("Contact")}});
    m_view = PageParts::grid(this, m_model, QStringLiteral("grdSupplier"), 1);
    // The grid is read-only; changes go through the form page.
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(m_view, 1);

    NewClient = PageParts::button(this, QStringLiteral("Add new"), QStringLiteral("NewClient"));
    EditClient = PageParts::button(this, QStringLiteral("Edit"), QStringLiteral("EditClient"));
    DelClient = PageParts::button(this, QStringLiteral("Delete"), QStringLiteral("DelClient"));
    PrintCLient = PageParts::button(this, QStringLiteral("Print List"), QStringLiteral("PrintCLient"));
    cxButton35 = PageParts::button(this, QStringLiteral("Payment"), QStringLiteral("cxButton35"));
    btnSppHist = PageParts::button(this, QStringLiteral("History"), QStringLiteral("btnSppHist"));
    btnSummary = PageParts::button(this, QStringLiteral("Statistics"), QStringLiteral("btnSummary"));
    btnBalances = PageParts::button(this, QStringLiteral("Balances"), QStringLiteral("btnBalances"));
    CLoseClient = PageParts::button(this, QStringLiteral("Exit"), QStringLiteral("CLoseClient"));
    layout->addLayout(PageParts::buttonRow({NewClient, EditClient, DelClient, PrintCLient, cxButton35, btnSppHist, btnSummary, btnBalances}, CLoseClient));

    connect(NewClient, &QPushButton::clicked, this, &SupplierListPage::addRequested);
    connect(EditClient, &QPushButton::clicked, this, &SupplierListPage::EditClientClick);
    // A double-click edits only when the Edit button is enabled, so the same rights hold for it.
    connect(m_view, &QTableView::doubleClicked, this, [this] {
        if (EditClient->isEnabled())
            EditClientClick();
    });
    connect(DelClient, &QPushButton::clicked, this, &SupplierListPage::DelClientClick);
    connect(PrintCLient, &QPushButton::clicked, this, [this] {
        // printList and balances are optional callbacks; while one is unset its button also stays
        // disabled.
        if (printList)
            printList();
    });
    connect(btnBalances, &QPushButton::clicked, this, [this] {
        if (balances)
            balances();
    });
    // Builds a slot that reloads the current supplier and emits the given signal with it; no row
    // selected, or a failed load, emits nothing.
    const auto withCurrent = [this](void (SupplierListPage::*signal)(const SupplierRecord &)) {
        return [this, signal] {
            if (const std::optional<SupplierRecord> s = current())
                emit(this->*signal)(*s);
        };
    };
    connect(cxButton35, &QPushButton::clicked, this, withCurrent(&SupplierListPage::paymentRequested));
    connect(btnSppHist, &QPushButton::clicked, this, withCurrent(&SupplierListPage::historyRequested));
    connect(btnSummary, &QPushButton::clicked, this, withCurrent(&SupplierListPage::statisticsRequested));
    connect(CLoseClient, &QPushButton::clicked, this, &SupplierListPage::exitRequested);
}

void SupplierListPage::start()
{
    refresh();
    // The first supplier is selected after the first load, if there is one.
    if (m_model->rowCount() > 0)
        m_view->selectRow(0);
}

void SupplierListPage::refresh()
{
    // The supplier selected before the reload is found again by its id, since its row may have
    // moved.
    const std::optional<SupplierRecord> was = current();
    showingDbErrors([&] { m_model->load(m_db, m_suppliers.list()); });
    if (was)
        selectSupplier(was->id);
    applyRights();
}

void SupplierListPage::selectSupplier(qint64 id)
{
    // A supplier no longer listed gives a negative row, and the selection is left as the reload
    // left it.
    const int row = m_model->rowOfKey(id);
    if (row >= 0) {
        m_view->setCurrentIndex(m_model->index(row, 0));
        m_view->selectRow(row);
    }
}

std::optional<SupplierRecord> SupplierListPage::current() const
{
    const QModelIndex index = m_view->currentIndex();
    if (!index.isValid())
        return std::nullopt;
    std::optional<SupplierRecord> s;
    // The record is read fresh from the database by the row's key, not taken from the grid.
    showingDbErrors([&] { s = m_suppliers.load(m_model->keyAt(index.row())); });
    return s;
}

void SupplierListPage::applyRights()
{
    // Print and balances also need their callbacks set, as checked below.
    const Suppliers::Buttons b = Suppliers::listButtons(GlobVars::UserRights, m_model->rowCount() > 0);
    NewClient->setEnabled(b.add);
    EditClient->setEnabled(b.edit);
    btnSppHist->setEnabled(b.history);
    btnSummary->setEnabled(b.statistics);
    btnBalances->setEnabled(b.balances && bool(balances));
    DelClient->setEnabled(b.del);
    PrintCLient->setEnabled(b.print && bool(printList));
    cxButton35->setEnabled(b.payment);
}

void SupplierListPage::EditClientClick()
{
    // An empty list shows a message instead of opening the form.
    if (m_model->rowCount() == 0) {
        ShowNotify(QStringLiteral("Supplier Master File is empty"), 1, 1, false);
        return;
    }
    if (const std::optional<SupplierRecord> s = current())
        emit editRequested(s->id);
}

void SupplierListPage::DelClientClick()
{
    // The list is reloaded only when the delete went through; rights are reapplied either way.
    if (const std::optional<SupplierRecord> s = current(); s && m_suppliers.remove(s->id))
        refresh();
    applyRights();
}

// ---- The form ----

SupplierFormPage::SupplierFormPage(Database &db, QWidget *parent) : QWidget(parent), m_db(db), m_suppliers(db)
{
    auto *layout = new QVBoxLayout(this);
    PageParts::addTitle(layout, this, QStringLiteral("Supplier Information"), QStringLiteral("Maintain supplier information"));
    auto *form = new QFormLayout;
    const struct {
        const char *caption, *name;
        const char16_t *column;
    } fields[FieldCount] = {{"Account Number", "edtSuppAcc", u"SuppAcc"}, {"Company Name", "edtSuppCompany", u"SuppCompany"},
                            {"Contact Person", "edtSuppContact", u"SuppContact"}, {"Address", "edtSuppAdd1", u"SuppAdd1"},
                            {"", "edtSuppAdd2", u"SuppAdd2"},              {"", "edtSuppAdd3", u"SuppAdd3"},
                            {"Postal Code", "edtSuppPAdd", u"SuppPAdd"},   {"Telephone", "edtSuppTel", u"SuppTel"},
                            {"Mobile", "edtSuppMobile", u"SuppMobile"},    {"Fax", "edtSuppFax", u"SuppFax"},
                            {"E-mail", "edtSuppEmail", u"SuppEmail"}};
    // This table, show's values and record's pointers must stay in the same order, one entry per
    // field, as field() reads them by index.
    for (int i = 0; i < FieldCount; ++i) {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QLatin1String(fields[i].name));
        limitToColumn(edit, u"Supplier", fields[i].column);
        // Lets eventFilter see every key pressed in the edits.
        edit->installEventFilter(this);
        form->addRow(QLatin1String(fields[i].caption), edit);
        m_fields[size_t(i)] = edit;
    }
    layout->addLayout(form);
    layout->addStretch(1);
    clientSave = PageParts::button(this, QStringLiteral("Save"), QStringLiteral("clientSave"));
    ClientCancel = PageParts::button(this, QStringLiteral("Exit"), QStringLiteral("ClientCancel"));
    layout->addLayout(PageParts::buttonRow({clientSave}, ClientCancel));
    connect(clientSave, &QPushButton::clicked, this, &SupplierFormPage::clientSaveClick);
    connect(ClientCancel, &QPushButton::clicked, this, &SupplierFormPage::ClientCancelClick);
}

void SupplierFormPage::startNew()
{
    // An id of 0 marks a new supplier, and only then can the account number be typed.
    m_id = 0;
    show(SupplierRecord());
    field(Acc)->setEnabled(true);
    field(Acc)->setFocus();
}

bool SupplierFormPage::startEdit(qint64 id)
{
    std::optional<SupplierRecord> s;
    // Returns false, leaving the form as it was, when the read fails or no supplier has that id.
    if (!showingDbErrors([&] { s = m_suppliers.load(id); }) || !s)
        return false;
    m_id = id;
    show(*s);
    // An existing supplier's account number cannot be changed.
    field(Acc)->setEnabled(false);
    field(Company)->setFocus();
    return true;
}

void SupplierFormPage::show(const SupplierRecord &s)
{
    const QString values[FieldCount] = {s.acc, s.company, s.contact, s.add1, s.add2, s.add3, s.postal, s.tel, s.mobile, s.fax, s.email};
    for (int i = 0; i < FieldCount; ++i)
        m_fields[size_t(i)]->setText(values[i]);
}

SupplierRecord SupplierFormPage::record() const
{
    SupplierRecord s;
    s.id = m_id;
    QString *values[FieldCount] = {&s.acc, &s.company, &s.contact, &s.add1, &s.add2, &s.add3, &s.postal, &s.tel, &s.mobile, &s.fax, &s.email};
    for (int i = 0; i < FieldCount; ++i)
        *values[i] = m_fields[size_t(i)]->text();
    return s;
}

void SupplierFormPage::clientSaveClick()
{
    SupplierRecord s = record();
    // Suppliers::save shows its own messages and reports the field to focus when it refuses.
    const Suppliers::SaveResult r = m_suppliers.save(s);
    switch (r.focus) {
    case Suppliers::Field::Account:
        field(Acc)->setFocus();
        break;
    case Suppliers::Field::Company:
        field(Company)->setFocus();
        break;
    case Suppliers::Field::Mobile:
        field(Mobile)->setFocus();
        break;
    case Suppliers::Field::Contact:
        field(Contact)->setFocus();
        break;
    case Suppliers::Field::None:
        break;
    }
    if (r.saved) {
        // The id taken from the saved record is kept, so the next record() carries it.
        m_id = s.id;
        emit saved(s.id);
    }
}

bool SupplierFormPage::eventFilter(QObject *watched, QEvent *event)
{
    // Enter moves to the next field, Shift+Enter to the previous one.
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Returning true stops the key here, so Enter never reaches the edit or a default
            // button.
            focusNextPrevChild(!(key->modifiers() & Qt::ShiftModifier));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
