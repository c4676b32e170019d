/*
 * Builds the two touch-screen cash-up dialogs on one base. TCaptureForm lays out a title, a body
 * that each subclass fills, and a NumKeyPad whose keyClick signal drives NumKeyPadKeyClick. Each
 * showing (showEvent, then FormShow) zeroes the edits, reads the names of payment types 3 to 6,
 * starts m_work for GlobVars::CashupWaiter and makes fresh slip lists. Enter checks every count
 * and amount through amountsHeld, asks for confirmation, builds results from cashTotal and the
 * non-cash edits, and calls storeResults before accepting. TfrmCashup takes the cash as one
 * amount, while TfrmFullCashup takes twelve note and coin counts whose value labels follow each
 * keystroke.
 */
#include "formCashup.h"

#include "backoffice/cashup/TitlePanel.h"
#include "backoffice/foundation/DialogHook.h"
#include "common/GlobVars.h"
#include "common/NumberFormat.h"
#include "common/ShowDbError.h"
#include "common/formNotify.h"
#include "platform/Database.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace {

// A QVariant of a missing property gives 0 from toInt(), which is how eventFilter and the Point
// key tell amount edits (0) from count edits (more than 0).
const char *const TagProperty = "captureTag"; // a count edit's value in cents; amount edits have none

// Truncates toward zero: a scale of 1.5 turns 235 into 352.
int scaled(double size) { return int(size * CaptureScale); }

QLabel *caption(const QString &text, QWidget *parent, bool bold = false)
{
    auto *label = new QLabel(text, parent);
    if (bold)
        label->setStyleSheet(QStringLiteral("font-weight: bold;"));
    return label;
}

} // namespace

// ---- The keypad ----

NumKeyPad::NumKeyPad(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("NumKeyPad"));
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(4);
    struct Key {
        int key;
        const char *text;
        int row, column, rowSpan;
    };
    // Each entry is key number, caption and grid cell. Digits carry their own value, so
    // NumKeyPadKeyClick can insert them directly. Enter spans rows 2 and 3 of column 3, which is
    // why row 3 has only three keys.
    static const Key keys[] = {{7, "7", 0, 0, 1},     {8, "8", 0, 1, 1},       {9, "9", 0, 2, 1},        {Back, "\u2190", 0, 3, 1},
                               {4, "4", 1, 0, 1},     {5, "5", 1, 1, 1},       {6, "6", 1, 2, 1},        {Cancel, "Cancel", 1, 3, 1},
                               {1, "1", 2, 0, 1},     {2, "2", 2, 1, 1},       {3, "3", 2, 2, 1},        {Enter, "Enter", 2, 3, 2},
                               {0, "0", 3, 0, 1},     {Point, ".", 3, 1, 1},   {Release, "Esc", 3, 2, 1}};
    for (const Key &k : keys) {
        auto *button = new QPushButton(QString::fromUtf8(k.text), this);
        // button() looks keys up by this name, for example "Key12" for Enter.
        button->setObjectName(QStringLiteral("Key%1").arg(k.key));
        button->setFocusPolicy(Qt::NoFocus); // the edit being typed into keeps the focus
        button->setMinimumSize(40, 40);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        button->setStyleSheet(QStringLiteral("font-size: 14pt;"));
        const int key = k.key;
        // The key is captured by value, so each button emits its own number and not the loop's
        // last.
        connect(button, &QPushButton::clicked, this, [this, key] { emit keyClick(key); });
        grid->addWidget(button, k.row, k.column, k.rowSpan, 1);
    }
}

QPushButton *NumKeyPad::button(int key) const
{
    // Gives nullptr for a number that is not in the table, such as 15.
    return findChild<QPushButton *>(QStringLiteral("Key%1").arg(key));
}

// ---- What both capture forms share ----

TCaptureForm::TCaptureForm(Database &db, const QString &title, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_db(db), m_work(db)
{
    QLabel *titlePanel = makeTitlePanel(this, title);
    m_body = new QWidget(this);
    NumKeyPad1 = new NumKeyPad(this);
    NumKeyPad1->setFixedSize(scaled(235), scaled(230));
    connect(NumKeyPad1, &NumKeyPad::keyClick, this, &TCaptureForm::NumKeyPadKeyClick);

    auto *row = new QHBoxLayout;
    row->setContentsMargins(10, 8, 10, 10);
    row->addWidget(m_body, 1);
    auto *padColumn = new QVBoxLayout;
    // The stretch above the keypad pushes it to the bottom of its column beside the body.
    padColumn->addStretch();
    padColumn->addWidget(NumKeyPad1);
    row->addLayout(padColumn);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(titlePanel);
    layout->addLayout(row, 1);
    // The sheet reaches every descendant line edit and label, so the subclasses' edits take it
    // too.
    setStyleSheet(QStringLiteral("QLineEdit { font-size: 12pt; padding: 2px; } QLabel { font-size: 10pt; }"));
}

QLineEdit *TCaptureForm::amountEdit(const QString &name)
{
    // Parented to m_body so it lives in the subclass's grid. It gets no TagProperty, so the keypad
    // allows a decimal point in it.
    auto *edit = new QLineEdit(m_body);
    edit->setObjectName(name);
    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edit->setValidator(CaptureRules::amountValidator(edit));
    // The filter turns Return into a focus move and refills the edit when it is left blank.
    edit->installEventFilter(this);
    return edit;
}

// Takes six grid rows: card at row, types 3 to 6 at row+1 to row+4, and petty cash at row+5.
// TfrmCashup passes 3, so petty lands on row 8 under its stretch at row 9.
void TCaptureForm::addNonCashRows(QGridLayout *grid, int row)
{
    edtCard = amountEdit(QStringLiteral("edtCard"));
    btnSCard = new QPushButton(QStringLiteral("Slips"), m_body);
    btnSCard->setObjectName(QStringLiteral("btnSCard"));
    // NoFocus keeps the focus in the edit being typed into when a slip button is pressed.
    btnSCard->setFocusPolicy(Qt::NoFocus);
    connect(btnSCard, &QPushButton::clicked, this, [this] { btnSCardClick(); });
    grid->addWidget(caption(QStringLiteral("CR/DB Card"), m_body), row, 0);
    grid->addWidget(edtCard, row, 1);
    grid->addWidget(btnSCard, row, 2);
    for (int i = 0; i < 4; ++i) {
        // Captions start empty; FormShow names them and enables only the named types.
        LblType[size_t(i)] = caption(QString(), m_body);
        LblType[size_t(i)]->setObjectName(QStringLiteral("LblType%1").arg(i + 3));
        edtType[size_t(i)] = amountEdit(QStringLiteral("edtType%1").arg(i + 3));
        grid->addWidget(LblType[size_t(i)], row + 1 + i, 0);
        grid->addWidget(edtType[size_t(i)], row + 1 + i, 1);
    }
    edtPetty = amountEdit(QStringLiteral("edtPetty"));
    spdPetty = new QPushButton(QStringLiteral("Slips"), m_body);
    spdPetty->setObjectName(QStringLiteral("spdPetty"));
    spdPetty->setFocusPolicy(Qt::NoFocus);
    connect(spdPetty, &QPushButton::clicked, this, [this] { spdPettyClick(); });
    grid->addWidget(caption(QStringLiteral("Petty Cash / Cash Removed"), m_body, true), row + 5, 0);
    grid->addWidget(edtPetty, row + 5, 1);
    grid->addWidget(spdPetty, row + 5, 2);
}

void TCaptureForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Runs on every showing, so a dialog shown again starts from zero with new slip lists.
    FormShow();
}

void TCaptureForm::FormShow()
{
    // The subclass zeroes its cash part; the non-cash edits are zeroed just below.
    resetCash();
    for (QLineEdit *edit : {edtCard, edtType[0], edtType[1], edtType[2], edtType[3], edtPetty})
        edit->setText(QStringLiteral("0.00"));
    // The keypad's digits go to the focused edit, so the cash part's first edit is ready to type
    // into.
    firstEdit()->setFocus();
    NumKeyPad1->setFixedSize(scaled(235), scaled(230));
    std::array<QString, 4> names;
    // If the read gives no row, all four names stay empty and every type row below is disabled,
    // keeping its "0.00".
    showingDbErrors([&] {
        QSqlQuery q = m_db.exec(QStringLiteral("SELECT PType3, PType4, PType5, PType6 FROM System"));
        if (q.next())
            for (int i = 0; i < 4; ++i)
                names[size_t(i)] = q.value(i).toString().trimmed();
    });
    for (int i = 0; i < 4; ++i) {
        // A payment type without a name is not taken.
        LblType[size_t(i)]->setText(names[size_t(i)]);
        LblType[size_t(i)]->setEnabled(!names[size_t(i)].isEmpty());
        edtType[size_t(i)]->setEnabled(!names[size_t(i)].isEmpty());
    }
    showingDbErrors([&] { m_work.start(GlobVars::CashupWaiter); });
    // Assigning a new list destroys the one from an earlier showing.
    capList = std::make_unique<TfrmCapList>(m_db, this);
    capPetty = std::make_unique<TfrmCapPetty>(m_db, this);
}

bool TCaptureForm::eventFilter(QObject *watched, QEvent *event)
{
    auto *edit = qobject_cast<QLineEdit *>(watched);
    if (!edit)
        return QDialog::eventFilter(watched, event);
    // Only line edits reach this point. A keyboard Return or Enter moves focus forward, or
    // backward with Shift, and returning true stops the key there.
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            focusNextPrevChild(!(key->modifiers() & Qt::ShiftModifier));
            return true;
        }
    } else if (event->type() == QEvent::FocusOut && edit->text().trimmed().isEmpty()) {
        const int cents = edit->property(TagProperty).toInt();
        edit->setText(cents > 0 ? QStringLiteral("0") : QStringLiteral("0.00"));
    }
    return QDialog::eventFilter(watched, event);
}

void TCaptureForm::NumKeyPadKeyClick(int key)
{
    if (key >= 0 && key <= 9) {
        // The keypad buttons take no focus, so focusWidget is still the edit the user was in. A
        // press with no line edit focused does nothing.
        if (auto *edit = qobject_cast<QLineEdit *>(focusWidget()))
            edit->insert(QString::number(key));
    } else if (key == NumKeyPad::Point) {
        auto *edit = qobject_cast<QLineEdit *>(focusWidget());
        // The point goes only into amount edits; count edits carry a cents tag above 0.
        if (edit && edit->property(TagProperty).toInt() == 0)
            edit->insert(QStringLiteral("."));
    } else if (key == NumKeyPad::Back) {
        if (auto *edit = qobject_cast<QLineEdit *>(focusWidget()))
            edit->backspace();
    } else if (key == NumKeyPad::Enter) {
        // A refused field or a declined confirmation leaves the form open with nothing saved.
        if (!amountsHeld() || !ShowNotify(QStringLiteral("Are you sure you want to save this cashup?"), 3, 2, true))
            return;
        // Every blank line edit, count edits included, becomes "0.00" before the amounts are read.
        for (QLineEdit *edit : findChildren<QLineEdit *>())
            if (edit->text().trimmed().isEmpty())
                edit->setText(QStringLiteral("0.00"));
        std::array<double, 4> types{};
        for (int i = 0; i < 4; ++i)
            types[size_t(i)] = CaptureRules::amount(edtType[size_t(i)]->text());
        results = CaptureRules::results(cashTotal(), CaptureRules::amount(edtCard->text()), types, CaptureRules::amount(edtPetty->text()));
        // storeResults must follow the assignment to results. Only TfrmFullCashup copies them out.
        storeResults();
        accept();
    } else if (key == NumKeyPad::Cancel || key == NumKeyPad::Release) {
        // Both keys let go of the slip lists. Only Cancel closes the dialog; Release stays open,
        // and a slip button makes the lists again.
        releaseSlipLists();
        if (key == NumKeyPad::Cancel)
            reject();
    }
}

bool TCaptureForm::amountsHeld()
{
    // Counts are checked before amounts. The first refusal shows its message, focuses that edit
    // and ends the check.
    for (const auto &[edit, caption] : countFields()) {
        const BoundedNumber typed = CaptureRules::readCount(edit->text(), caption);
        if (!typed) {
            ShowNotify(typed.refusal, 1, 1, true);
            edit->setFocus();
            return false;
        }
    }
    std::vector<std::pair<QLineEdit *, QString>> fields;
    // TfrmFullCashup has no cash edit, so its cash is checked only through its counts.
    if (QLineEdit *cash = cashEdit())
        fields.emplace_back(cash, QStringLiteral("Cash Total"));
    fields.emplace_back(edtCard, QStringLiteral("CR/DB Card"));
    for (int i = 0; i < 4; ++i)
        fields.emplace_back(edtType[size_t(i)], LblType[size_t(i)]->text());
    fields.emplace_back(edtPetty, QStringLiteral("Petty Cash / Cash Removed"));
    for (const auto &[edit, caption] : fields) {
        const BoundedNumber typed = CaptureRules::readAmount(edit->text(), caption);
        if (!typed) {
            ShowNotify(typed.refusal, 1, 1, true);
            edit->setFocus();
            return false;
        }
    }
    return true;
}

void TCaptureForm::releaseSlipLists()
{
    capList.reset();
    capPetty.reset();
}

TfrmCapList *TCaptureForm::slipList()
{
    // Remade on demand after Cancel or Release has dropped it.
    if (!capList)
        capList = std::make_unique<TfrmCapList>(m_db, this);
    return capList.get();
}

TfrmCapPetty *TCaptureForm::pettyList()
{
    if (!capPetty)
        capPetty = std::make_unique<TfrmCapPetty>(m_db, this);
    return capPetty.get();
}

bool TCaptureForm::showSlipList(QDialog *list)
{
    // True only when the list is accepted, so a cancelled list leaves the amount edit as it was.
    return runModal(*list) == QDialog::Accepted;
}

void TCaptureForm::setAmount(QLineEdit *edit, double value)
{
    // 1234.5 becomes "1234.50".
    edit->setText(FormatFloat(QStringLiteral("#######0.00"), value));
}

// ---- Cashup ----

TfrmCashup::TfrmCashup(Database &db, QWidget *parent) : TCaptureForm(db, QStringLiteral("Cashup"), parent)
{
    setObjectName(QStringLiteral("frmCashup"));
    resize(scaled(492), scaled(315));
    auto *grid = new QGridLayout(m_body);
    grid->setContentsMargins(0, 0, 0, 0);
    edtCash = amountEdit(QStringLiteral("edtCash"));
    grid->addWidget(caption(QStringLiteral("Cash"), m_body, true), 0, 0);
    grid->addWidget(caption(QStringLiteral("Cash Total"), m_body), 1, 0);
    grid->addWidget(edtCash, 1, 1);
    grid->addWidget(caption(QStringLiteral("Non-Cash"), m_body, true), 2, 0);
    addNonCashRows(grid, 3);
    // The stretch on the row after petty cash (rows 3 to 8) keeps the rows packed at the top.
    grid->setRowStretch(9, 1);
}

void TfrmCashup::resetCash()
{
    edtCash->setText(QStringLiteral("0"));
}

double TfrmCashup::cashTotal() const
{
    return CaptureRules::amount(edtCash->text());
}

void TfrmCashup::btnSCardClick()
{
    // The slip list reads these globals, so they are set before it is shown. The card amount
    // changes only on OK.
    GlobVars::CapSlipType = QStringLiteral("C");
    GlobVars::CapSlipWaiter = GlobVars::CashupWaiter;
    if (showSlipList(slipList()))
        setAmount(edtCard, CaptureVars::CapSlipTotal);
}

void TfrmCashup::spdPettyClick()
{
    // Petty-cash slips go through the same slip list under type "P", and their total is read from
    // CapSlipTotal.
    GlobVars::CapSlipType = QStringLiteral("P");
    GlobVars::CapSlipWaiter = GlobVars::CashupWaiter;
    if (showSlipList(slipList()))
        setAmount(edtPetty, CaptureVars::CapSlipTotal);
}

// ---- Full POS Cashup ----

TfrmFullCashup::TfrmFullCashup(Database &db, QWidget *parent) : TCaptureForm(db, QStringLiteral("Full POS Cashup"), parent)
{
    setObjectName(QStringLiteral("frmFullCashup"));
    resize(scaled(517), scaled(570));
    auto *grid = new QGridLayout(m_body);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(caption(QStringLiteral("CASH"), m_body, true), 0, 0);
    grid->addWidget(caption(QStringLiteral("Note/Coin"), m_body, true), 1, 0);
    grid->addWidget(caption(QStringLiteral("Count"), m_body, true), 1, 1);
    grid->addWidget(caption(QStringLiteral("Value"), m_body, true), 1, 2);
    const auto &denominations = CaptureRules::denominations();
    for (int i = 0; i < 12; ++i) {
        const CaptureRules::Denomination &d = denominations[size_t(i)];
        QString name = QLatin1String(d.caption);
        // A leading R is dropped for the object name, so a caption "R200" gives "edt200".
        name = name.startsWith(QLatin1Char('R')) ? name.mid(1) : name;
        auto *edit = new QLineEdit(m_body);
        edit->setObjectName(QStringLiteral("edt") + name);
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        edit->setValidator(CaptureRules::countValidator(edit));
        // A cents value above 0 marks this edit as a count edit for eventFilter and the Point key.
        edit->setProperty(TagProperty, d.cents);
        edit->installEventFilter(this);
        auto *value = new QLabel(QStringLiteral("0.00"), m_body);
        // The value follows the count as it is typed, so a save from the keypad counts the last one too.
        connect(edit, &QLineEdit::textChanged, value, [value, cents = d.cents](const QString &text) {
            const BoundedNumber count = CaptureRules::readCount(text, QString());
            value->setText(CaptureRules::countValue(count ? int(count.value) : 0, cents));
        });
        // Named by cents, for example "lbl500" for a value of 500.
        value->setObjectName(QStringLiteral("lbl%1").arg(d.cents));
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Denominations fill rows 2 to 13, largest first. The non-cash header is on row 14, its
        // rows run from 15 to 20, and the stretch is on 21.
        grid->addWidget(caption(QLatin1String(d.caption), m_body), 2 + i, 0);
        grid->addWidget(edit, 2 + i, 1);
        grid->addWidget(value, 2 + i, 2);
        countEdits[size_t(i)] = edit;
        valueLabels[size_t(i)] = value;
    }
    grid->addWidget(caption(QStringLiteral("NON-CASH"), m_body, true), 14, 0);
    grid->addWidget(caption(QStringLiteral("Amount"), m_body, true), 14, 1);
    addNonCashRows(grid, 15);
    grid->setRowStretch(21, 1);
}

void TfrmFullCashup::resetCash()
{
    for (QLineEdit *edit : countEdits)
        edit->setText(QStringLiteral("0"));
    for (QLabel *label : valueLabels)
        label->setText(QStringLiteral("0.00"));
}

std::vector<std::pair<QLineEdit *, QString>> TfrmFullCashup::countFields() const
{
    std::vector<std::pair<QLineEdit *, QString>> fields;
    for (size_t i = 0; i < countEdits.size(); ++i)
        fields.emplace_back(countEdits[i], QLatin1String(CaptureRules::denominations()[i].caption));
    return fields;
}

double TfrmFullCashup::cashTotal() const
{
    // The sum of the value labels, in cents.
    qint64 cents = 0;
    for (QLabel *label : valueLabels)
        cents += roundCents(CaptureRules::amount(label->text()));
    return double(cents) / 100.0;
}

void TfrmFullCashup::btnSCardClick()
{
    GlobVars::CapSlipType = QStringLiteral("C");
    // The slips are captured under the waiter, so they count in the waiter's total.
    GlobVars::CapSlipWaiter = GlobVars::CashupWaiter;
    // The waiter's card tenders are loaded before the list opens. When showingDbErrors reports
    // false, the list is not shown and the card amount stays.
    if (!showingDbErrors([&] { m_work.loadCardTenders(GlobVars::CashupWaiter); }))
        return;
    if (showSlipList(slipList()))
        setAmount(edtCard, CaptureVars::CapSlipTotal);
}

void TfrmFullCashup::spdPettyClick()
{
    GlobVars::CapSlipType = QStringLiteral("P");
    GlobVars::CapSlipWaiter = GlobVars::CashupWaiter;
    // The waiter's "P" slips are cleared before the petty list opens. Its total comes from
    // CapPettyTotal.
    if (!showingDbErrors([&] { m_work.clearSlips(GlobVars::CashupWaiter, QStringLiteral("P")); }))
        return;
    if (showSlipList(pettyList()))
        setAmount(edtPetty, CaptureVars::CapPettyTotal);
}
