/*
 * Builds the price-modification dialog and turns its state into a request for PriceLists. The
 * constructor fills the department list from the Dept table, groups the radio buttons and sets the
 * opening choices. request() reads every widget into a PriceLists::Request, taking each choice
 * from the position of the checked button. Update passes that request to PriceLists::apply, which
 * does all the checking, asking, storing and reporting. The dialog closes only when the prices
 * were applied.
 */
#include "PriceIncrease.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDoubleValidator>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QVBoxLayout>

TfrmPriceIncrease::TfrmPriceIncrease(Database &db, QWidget *parent) : QDialog(parent), m_lists_(db)
{
    setObjectName(QStringLiteral("frmPriceIncrease"));
    setWindowTitle(QStringLiteral("Inventory Items Price Modification"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("<b>Inventory Items Price Modification</b>"), this));

    auto *selection = new QGroupBox(this);
    auto *selectionLayout = new QVBoxLayout(selection);
    m_all = new QRadioButton(QStringLiteral("All inventory items"), selection);
    m_selectDept = new QRadioButton(QStringLiteral("Select department"), selection);
    m_dept = new QComboBox(selection);
    // The department names are read once, in name order, when the dialog is built; they are not
    // read again while it is open.
    QSqlQuery q = db.exec(QStringLiteral("SELECT DeptName FROM Dept ORDER BY DeptName"));
    while (q.next())
        m_dept->addItem(q.value(0).toString());
    db.throwIfReadFailed(q);
    // No department is preselected, so request() sends an empty department. apply refuses that
    // when "Select department" is chosen.
    m_dept->setCurrentIndex(-1);
    selectionLayout->addWidget(m_all);
    selectionLayout->addWidget(m_selectDept);
    selectionLayout->addWidget(m_dept);
    layout->addWidget(selection);

    auto *percentRow = new QHBoxLayout;
    m_percent = new QLineEdit(this);
    // Limits only the length; what counts as a valid percentage is decided in apply.
    m_percent->setMaxLength(8);
    percentRow->addWidget(new QLabel(QStringLiteral("Percentage"), this));
    percentRow->addWidget(m_percent);
    layout->addLayout(percentRow);

    auto *mode = new QGroupBox(QStringLiteral("Update Mode"), this);
    auto *modeLayout = new QHBoxLayout(mode);
    const char *const lists[] = {"All pricelists", "Pricelist 1", "Pricelist 2", "Pricelist 3"};
    auto *listGroup = new QButtonGroup(this);
    // Button i becomes PriceList(i) in request(), so the order "All", 1, 2, 3 has to match that
    // enum. No button is checked to begin with.
    for (int i = 0; i < 4; ++i) {
        m_lists[i] = new QRadioButton(QLatin1String(lists[i]), mode);
        listGroup->addButton(m_lists[i]);
        modeLayout->addWidget(m_lists[i]);
        connect(m_lists[i], &QRadioButton::toggled, this, &TfrmPriceIncrease::updateEnabled);
    }
    layout->addWidget(mode);

    auto *rounding = new QGroupBox(QStringLiteral("Rounding Options"), this);
    auto *roundingLayout = new QHBoxLayout(rounding);
    const char *const options[] = {"As calculated", "Round to .00", "Round to .99", "Custom rounding"};
    auto *roundingGroup = new QButtonGroup(this);
    for (int i = 0; i < 4; ++i) {
        m_rounding[i] = new QRadioButton(QLatin1String(options[i]), rounding);
        roundingGroup->addButton(m_rounding[i]);
        roundingLayout->addWidget(m_rounding[i]);
        connect(m_rounding[i], &QRadioButton::toggled, this, &TfrmPriceIncrease::updateEnabled);
    }
    m_decimal = new QLineEdit(rounding);
    m_decimal->setMaxLength(2);
    // Together with the maximum length of 2, this allows 0 to 99 as typed digits. apply checks the
    // text again.
    m_decimal->setValidator(new QIntValidator(0, 99, m_decimal));
    roundingLayout->addWidget(new QLabel(QStringLiteral("Decimal"), rounding));
    roundingLayout->addWidget(m_decimal);
    layout->addWidget(rounding);

    auto *buttons = new QHBoxLayout;
    auto *update = new QPushButton(QStringLiteral("Update"), this);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    buttons->addStretch(1);
    buttons->addWidget(update);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(update, &QPushButton::clicked, this, &TfrmPriceIncrease::btnUpdateClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_selectDept, &QRadioButton::toggled, this, &TfrmPriceIncrease::updateEnabled);

    // Opening state: no price list chosen, "As calculated", all items.
    m_all->setChecked(true);
    m_rounding[0]->setChecked(true);
    updateEnabled();
    m_decimal->setEnabled(true);
}

void TfrmPriceIncrease::updateEnabled()
{
    // The department list can be used only under "Select department", and the decimal field only
    // under "Custom rounding".
    m_dept->setEnabled(m_selectDept->isChecked());
    m_decimal->setEnabled(m_rounding[3]->isChecked());
}

PriceLists::Request TfrmPriceIncrease::request() const
{
    PriceLists::Request r;
    // Taken from "Select department" alone: when neither selection button is checked, the request
    // covers all items.
    r.allItems = !m_selectDept->isChecked();
    r.dept = m_dept->currentIndex() < 0 ? QString() : m_dept->currentText();
    r.percentText = m_percent->text();
    // Stays None when no price-list button is checked. apply then still asks for confirmation, and
    // reports the missing list afterwards.
    r.priceList = PriceLists::PriceList::None;
    for (int i = 0; i < 4; ++i)
        if (m_lists[i]->isChecked())
            r.priceList = PriceLists::PriceList(i);
    for (int i = 0; i < 4; ++i)
        if (m_rounding[i]->isChecked())
            r.rounding = PriceLists::Rounding(i);
    r.decimalText = m_decimal->text();
    return r;
}

void TfrmPriceIncrease::btnUpdateClick()
{
    // On any refusal or failure the dialog stays open, with the user's entries kept for
    // correction.
    if (m_lists_.apply(request()).applied)
        accept();
}
