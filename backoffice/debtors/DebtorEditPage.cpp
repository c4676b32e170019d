/*
 * Shows one debtor on a single General tab and turns the widgets back into a Debtor for
 * DebtorAccounts::save. show loads a debtor and remembers whether it is new. debtor() starts from
 * that stored copy and overwrites only the fields the page edits, so the id and balance pass
 * through unchanged. Save hands the result to DebtorAccounts and focuses the field a refusal
 * names. On success, when adding, it clears the page for the next new debtor, then emits saved
 * with the id.
 */
#include "DebtorEditPage.h"

#include "common/ColumnEdits.h"
#include "DebtorPageParts.h"
#include "common/NumberFormat.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Names the edit so it can be found by objectName, and holds its length to the given Debtors
// column.
QLineEdit *edit(QWidget *parent, const char *name, const char16_t *column)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    return limitToColumn(e, u"Debtors", column);
}

// Lays the widgets side by side with no margins and a trailing stretch, so they keep their own
// widths and stay left-aligned in a form row.
QWidget *row(QWidget *parent, std::initializer_list<QWidget *> widgets)
{
    auto *box = new QWidget(parent);
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget *w : widgets)
        layout->addWidget(w);
    layout->addStretch(1);
    return box;
}

// The term choices, each stored as the combo item's data; show falls back to the first, 0 days,
// for any other value.
const int Terms[] = {0, 30, 60, 90, 120};

} // namespace

DebtorEditPage::DebtorEditPage(Database &db, QWidget *parent) : QWidget(parent), m_db(db)
{
    setObjectName(QStringLiteral("DebtorEditPage"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pageTitle(QStringLiteral("Client/Debtor Details"), QStringLiteral("Maintain client/debtor information"), this));
    tabs = new QTabWidget(this);
    auto *general = new QWidget(tabs);
    tabs->addTab(general, QStringLiteral("General"));
    layout->addWidget(tabs, 1);

    edtAcc = edit(general, "edtAcc", u"DbtAcc");
    edtName = edit(general, "edtName", u"DbtCompany");
    edtAdd1 = edit(general, "edtAdd1", u"DbtAdd1");
    edtAdd2 = edit(general, "edtAdd2", u"DbtAdd2");
    edtAdd3 = edit(general, "edtAdd3", u"DbtAdd3");
    edtPAdd = edit(general, "edtPAdd", u"DbtPAdd");
    edtPAdd->setMaximumWidth(60);
    edtTel = edit(general, "edtTel", u"DbtTel");
    edtMobile = edit(general, "edtMobile", u"DbtMobile");
    edtFax = edit(general, "edtFax", u"DbtFax");
    edtContact = edit(general, "edtContact", u"DbtCntact");
    edtEmail = edit(general, "edtEmail", u"DbtEmail");
    for (QLineEdit *e : {edtAcc, edtTel, edtMobile, edtFax})
        e->setMaximumWidth(160);
    for (QLineEdit *e : {edtName, edtAdd1, edtAdd2, edtAdd3, edtContact, edtEmail})
        e->setMaximumWidth(340);

    edtDisc = new QDoubleSpinBox(general);
    edtDisc->setObjectName(QStringLiteral("edtDisc"));
    // From 0 to 100 percent in half-percent steps. A stored discount above 100 shows as 100 and
    // would be saved as 100.
    edtDisc->setRange(0, 100);
    edtDisc->setSingleStep(0.5);
    edtDisc->setDecimals(2);
    edtCrLim = new QDoubleSpinBox(general);
    edtCrLim->setObjectName(QStringLiteral("edtCrLim"));
    // A negative limit read from the table shows as 0 and would be saved as 0.
    edtCrLim->setRange(0, NumberField::MoneyLimit);
    edtCrLim->setDecimals(2);
    edtCrLim->setGroupSeparatorShown(true);
    edtCrLim->setMinimumWidth(140);
    rdWarn = new QRadioButton(QStringLiteral("Warn"), general);
    rdBlock = new QRadioButton(QStringLiteral("Block"), general);
    // The group keeps Warn and Block exclusive; debtor() reads only whether Block is checked.
    auto *modes = new QButtonGroup(this);
    modes->addButton(rdWarn, 0);
    modes->addButton(rdBlock, 1);
    // The balance is a label because save never writes it; it only shows the value passed to show.
    lblBalance = new QLabel(general);
    lblBalance->setObjectName(QStringLiteral("lblBalance"));
    lblBalance->setStyleSheet(QStringLiteral("font-weight: bold;"));
    cmbTerms = new QComboBox(general);
    cmbTerms->setObjectName(QStringLiteral("cmbTerms"));
    for (int t : Terms)
        cmbTerms->addItem(QString::number(t), t);
    edtPList = new QSpinBox(general);
    edtPList->setObjectName(QStringLiteral("edtPList"));
    // The range clamps the value, so a stored price list of 0 shows as 1 and is saved as 1.
    edtPList->setRange(1, 3);
    chkFullInv = new QCheckBox(QStringLiteral("Full invoice?"), general);

    auto *form = new QFormLayout(general);
    form->addRow(QStringLiteral("Account No"), edtAcc);
    form->addRow(QStringLiteral("Name"), edtName);
    form->addRow(QStringLiteral("Address"), edtAdd1);
    form->addRow(QString(), edtAdd2);
    form->addRow(QString(), row(general, {edtAdd3, edtPAdd}));
    form->addRow(QStringLiteral("Telephone"), edtTel);
    form->addRow(QStringLiteral("Mobile"), edtMobile);
    form->addRow(QStringLiteral("Fax"), edtFax);
    form->addRow(QStringLiteral("Contact Person"), edtContact);
    form->addRow(QStringLiteral("e-mail address"), edtEmail);
    form->addRow(QStringLiteral("Default Discount"), row(general, {edtDisc, new QLabel(QStringLiteral("%"), general)}));
    form->addRow(QStringLiteral("Credit Limit"), edtCrLim);
    form->addRow(QStringLiteral("Credit Limit Mode"), row(general, {rdWarn, rdBlock}));
    form->addRow(QStringLiteral("Balance"), lblBalance);
    form->addRow(QStringLiteral("A/C Terms"), row(general, {cmbTerms, new QLabel(QStringLiteral("days"), general)}));
    form->addRow(QStringLiteral("Price List"), edtPList);
    form->addRow(QString(), chkFullInv);

    btnSaveClients = new QPushButton(QStringLiteral("Save"), this);
    btnSaveClients->setObjectName(QStringLiteral("btnSaveClients"));
    btnCltExit = new QPushButton(QStringLiteral("Exit"), this);
    btnCltExit->setObjectName(QStringLiteral("btnCltExit"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnSaveClients);
    buttons->addWidget(btnCltExit);
    layout->addLayout(buttons);
    connect(btnSaveClients, &QPushButton::clicked, this, &DebtorEditPage::btnSaveClientsClick);
    connect(btnCltExit, &QPushButton::clicked, this, &DebtorEditPage::btnCltExitClick);
    new EnterMovesOn(this);
}

void DebtorEditPage::show(const Debtor &d, bool adding)
{
    m_debtor = d;
    m_adding = adding;
    edtAcc->setText(d.acc);
    // The account number can be typed only when adding; on an edit save does not write it.
    edtAcc->setEnabled(adding);
    edtName->setText(d.company);
    edtAdd1->setText(d.add1);
    edtAdd2->setText(d.add2);
    edtAdd3->setText(d.add3);
    edtPAdd->setText(d.postCode);
    edtTel->setText(d.tel);
    edtMobile->setText(d.mobile);
    edtFax->setText(d.fax);
    edtContact->setText(d.contact);
    edtEmail->setText(d.email);
    edtDisc->setValue(d.discount);
    edtCrLim->setValue(d.creditLimit);
    (d.limitMode != 0 ? rdBlock : rdWarn)->setChecked(true);
    lblBalance->setText(FormatFloat(QStringLiteral("###,##0.00"), d.balance));
    const int terms = cmbTerms->findData(d.terms);
    // A term that is not in the list shows as 0 days and would be saved as 0.
    cmbTerms->setCurrentIndex(terms >= 0 ? terms : 0);
    edtPList->setValue(d.priceList);
    chkFullInv->setChecked(d.fullInvoice);
    tabs->setCurrentIndex(0);
    (adding ? edtAcc : edtName)->setFocus();
}

void DebtorEditPage::startNew()
{
    show(DebtorAccounts::newDebtor(), true);
}

void DebtorEditPage::startEdit(const Debtor &debtor)
{
    show(debtor, false);
}

Debtor DebtorEditPage::debtor() const
{
    // Starting from the shown debtor carries over the id, the balance and anything else the page
    // does not edit.
    Debtor d = m_debtor;
    d.acc = edtAcc->text();
    d.company = edtName->text();
    d.add1 = edtAdd1->text();
    d.add2 = edtAdd2->text();
    d.add3 = edtAdd3->text();
    d.postCode = edtPAdd->text();
    d.tel = edtTel->text();
    d.mobile = edtMobile->text();
    d.fax = edtFax->text();
    d.contact = edtContact->text();
    d.email = edtEmail->text();
    d.discount = edtDisc->value();
    d.creditLimit = edtCrLim->value();
    d.limitMode = rdBlock->isChecked() ? 1 : 0;
    // The days come from the item's data, not its text.
    d.terms = cmbTerms->currentData().toInt();
    d.priceList = edtPList->value();
    d.fullInvoice = chkFullInv->isChecked();
    return d;
}

void DebtorEditPage::btnSaveClientsClick()
{
    // A DebtorAccounts is made for each click; save shows its own messages.
    const DebtorAccounts::SaveResult r = DebtorAccounts(m_db).save(debtor(), m_adding);
    if (!r.saved) {
        if (r.focus == DebtorAccounts::SaveResult::Focus::Account)
            edtAcc->setFocus();
        else if (r.focus == DebtorAccounts::SaveResult::Focus::Name)
            edtName->setFocus();
        return;
    }
    // Records whether this save was an insert, for the signal below.
    const bool added = m_adding;
    if (added)
        startNew(); // the next new debtor at once
    emit saved(r.id, added);
}
