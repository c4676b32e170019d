/*
 * Builds the promotions page: a searchable item list on the left whose rows are dragged onto the
 * promotion grid on the right, and each drop asks Specials to add those items for the period set
 * in the date editors. Every change (a drop, a typed price, a delete, a clear) goes to Specials at
 * once, and then loadPromotions rebuilds the grid from m_list, so grid row r always stands for
 * m_list[r]. showPage resets the search, sets the period to tomorrow and ticks today's weekday.
 * Database failures pass through showingDbErrors, which shows them and reports false.
 */
#include "SpecialsPage.h"

#include "backoffice/widgets/GridCells.h"
#include "backoffice/widgets/GridDrop.h"
#include "common/ShowDbError.h"
#include "common/formNotify.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTableView>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Used by both the date editors and the start and end texts in the grid, so what is typed and what
// is listed read alike.
const QString DateTimeForm = QStringLiteral("dd/MM/yyyy HH:mm");
const QString Shaded = QStringLiteral("QGroupBox { background: #D2DDE6; }"); // 15130066 as drawn
const QString Plain = QStringLiteral("QGroupBox { background: white; }");
} // namespace

// m_specials gets a copy of the clock before m_now takes it over by move; members are set in their
// declared order, m_specials before m_now, so the copy is made first.
SpecialsPage::SpecialsPage(Database &db, Specials::Clock now, QWidget *parent)
    : QWidget(parent), m_db(db), m_specials(db, now), m_now(std::move(now))
{
    setObjectName(QStringLiteral("SpecialsPage"));
    auto *layout = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Stock/Inventory items"), this));
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("edtStkPromo"));
    m_search->setPlaceholderText(QStringLiteral("Search items"));
    m_search->setClearButtonEnabled(true);
    left->addWidget(m_search);
    m_items = new RowsModel(this);
    m_items->setColumns({{QStringLiteral("StkDesc"), QStringLiteral("Description")}});
    m_itemGrid = new QTableView(this);
    m_itemGrid->setObjectName(QStringLiteral("grdSpecStock"));
    m_itemGrid->setModel(m_items);
    m_itemGrid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_itemGrid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_itemGrid->verticalHeader()->hide();
    // The item grid is the one source that GridDrop accepts for the promotion grid (see the
    // install call below).
    makeDragSource(m_itemGrid);
    left->addWidget(m_itemGrid, 1);
    layout->addLayout(left, 1);

    auto *right = new QVBoxLayout;
    auto *modes = new QHBoxLayout;
    m_periodBox = new QGroupBox(this);
    auto *periodForm = new QGridLayout(m_periodBox);
    m_period = new QRadioButton(QStringLiteral("Period"), m_periodBox);
    m_start = new QDateTimeEdit(m_periodBox);
    m_end = new QDateTimeEdit(m_periodBox);
    for (QDateTimeEdit *e : {m_start, m_end}) {
        e->setDisplayFormat(DateTimeForm);
        e->setCalendarPopup(true);
    }
    periodForm->addWidget(m_period, 0, 0, 1, 2);
    periodForm->addWidget(new QLabel(QStringLiteral("Start Date/Time"), m_periodBox), 1, 0);
    periodForm->addWidget(m_start, 1, 1);
    periodForm->addWidget(new QLabel(QStringLiteral("End Date/Time"), m_periodBox), 2, 0);
    periodForm->addWidget(m_end, 2, 1);
    modes->addWidget(m_periodBox);
    // The specific-days and quantity modes are kept but not shown: every promotion is a period one.
    m_daysBox = new QGroupBox(this);
    auto *daysLayout = new QHBoxLayout(m_daysBox);
    m_days = new QRadioButton(QStringLiteral("Specific Days"), m_daysBox);
    daysLayout->addWidget(m_days);
    const char *names[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    for (int i = 0; i < 7; ++i) {
        // Index i follows the names array, Sunday first, which is the same order showPage uses
        // when it ticks today.
        m_dayTicks[size_t(i)] = new QCheckBox(QLatin1String(names[i]), m_daysBox);
        daysLayout->addWidget(m_dayTicks[size_t(i)]);
        // Every tick keeps m_weekdays current as it changes.
        connect(m_dayTicks[size_t(i)], &QCheckBox::toggled, this, &SpecialsPage::weekdaysChanged);
    }
    m_daysBox->hide();
    m_quantityBox = new QGroupBox(QStringLiteral("Quantity"), this);
    auto *qtyLayout = new QHBoxLayout(m_quantityBox);
    m_quantity = new QRadioButton(QStringLiteral("Quantity"), m_quantityBox);
    m_qtyGreater = new QRadioButton(QStringLiteral("Qty greater than"), m_quantityBox);
    m_qtyMultiple = new QRadioButton(QStringLiteral("Qty multiples of"), m_quantityBox);
    m_qtyUpTo = new QRadioButton(QStringLiteral("Qty up to"), m_quantityBox);
    m_qty = new QLineEdit(m_quantityBox);
    // Allows as many characters as MaxQuantity has digits, so no longer number can be typed than
    // the limit itself.
    m_qty->setMaxLength(QString::number(Specials::MaxQuantity).size());
    for (QWidget *w : std::initializer_list<QWidget *>{m_quantity, m_qtyGreater, m_qtyMultiple, m_qtyUpTo, m_qty})
        qtyLayout->addWidget(w);
    m_quantityBox->hide();
    // All three mode buttons refresh the shading and the enabled state of every box.
    for (QRadioButton *r : {m_period, m_days, m_quantity})
        connect(r, &QRadioButton::clicked, this, &SpecialsPage::rdPeriodClick);
    modes->addStretch(1);
    right->addLayout(modes);

    right->addWidget(new QLabel(QStringLiteral("Promotions on file (drag items here)"), this));
    m_desc = new QLabel(this);
    m_desc->setObjectName(QStringLiteral("lblSpecDesc"));
    QFont bold = m_desc->font();
    bold.setBold(true);
    m_desc->setFont(bold);
    right->addWidget(m_desc);
    m_grid = new QTableWidget(0, 5, this);
    m_grid->setObjectName(QStringLiteral("grdSpecials"));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("Description"), QStringLiteral("Start Date/Time"), QStringLiteral("End Date/Time"),
                                       QStringLiteral("Promo Price"), QStringLiteral("Del")});
    m_grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int c = 1; c <= 4; ++c)
        m_grid->horizontalHeader()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    m_grid->verticalHeader()->hide();
    // The width limits come from gridWidth at the smallest and largest possible widths, so
    // resizing the page never takes the grid beyond them.
    m_grid->setMinimumWidth(Specials::gridWidth(0));
    m_grid->setMaximumWidth(Specials::gridWidth(INT_MAX));
    right->addWidget(m_grid, 1);
    auto *buttons = new QHBoxLayout;
    auto *expired = new QPushButton(QStringLiteral("Clear Expired"), this);
    expired->setToolTip(QStringLiteral("Clear all Promotions prior to today"));
    auto *all = new QPushButton(QStringLiteral("Clear All"), this);
    all->setToolTip(QStringLiteral("Clear all Promotions on file"));
    auto *save = new QPushButton(QStringLiteral("Save"), this);
    auto *exit = new QPushButton(QStringLiteral("Exit"), this);
    exit->setToolTip(QStringLiteral("Exit to main screen"));
    for (QPushButton *b : {expired, all})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(save);
    buttons->addWidget(exit);
    right->addLayout(buttons);
    layout->addLayout(right, 2);

    // Rows dropped from m_itemGrid go to grdSpecialsDragDrop; the view argument is unused because
    // only one source is allowed.
    GridDrop::install(m_grid, {m_itemGrid}, [this](QAbstractItemView *, const QList<int> &rows) { grdSpecialsDragDrop(rows); });
    connect(m_grid, &QTableWidget::cellClicked, this, [this](int row) { grdSpecialsCellClick(row); });
    // Also fires for each setItem during loadPromotions; priceEdited ignores those through
    // m_filling.
    connect(m_grid, &QTableWidget::cellChanged, this, &SpecialsPage::priceEdited);
    connect(m_search, &QLineEdit::textChanged, this, &SpecialsPage::search);
    connect(expired, &QPushButton::clicked, this, &SpecialsPage::btnClearExpiredClick);
    connect(all, &QPushButton::clicked, this, &SpecialsPage::btnClrSpecialClick);
    // Prices are stored as they are typed, so Save needs no write of its own and leaves the page
    // just as Exit does.
    connect(save, &QPushButton::clicked, this, &SpecialsPage::exitRequested);
    connect(exit, &QPushButton::clicked, this, &SpecialsPage::exitRequested);
}

void SpecialsPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event); // SpecialGridResize: the grid's bounds keep it within 666-853 pixels
}

void SpecialsPage::showPage()
{
    {
        // Blocked so that clearing the box does not start a search; one search runs just below
        // either way.
        const QSignalBlocker block(m_search);
        m_search->clear();
    }
    // search reports false when the load failed and its error was shown, so the empty-catalogue
    // notice only follows a load that worked.
    if (search() && m_items->rowCount() == 0)
        ShowNotify(QStringLiteral("No Inventory Items on file"), 1, 1, false);
    loadPromotions();
    // Both editors start at the same moment, exactly one day after the clock's now.
    const QDateTime tomorrow = m_now().addDays(1);
    m_start->setDateTime(tomorrow);
    m_end->setDateTime(tomorrow);
    m_period->setChecked(true);
    // QDate::dayOfWeek runs from 1 (Monday) to 7 (Sunday); % 7 turns Sunday into 0 and leaves
    // Monday to Saturday as 1 to 6, matching the names array. For example, a Wednesday gives 3 and
    // ticks "Wed".
    const int today = m_now().date().dayOfWeek() % 7; // Sunday first
    for (int i = 0; i < 7; ++i) {
        // Blocked per tick so that weekdaysChanged runs once after the loop rather than on each
        // toggle.
        const QSignalBlocker block(m_dayTicks[size_t(i)]);
        m_dayTicks[size_t(i)]->setChecked(i == today);
    }
    // Needed because the ticks changed while their signals were blocked; rdPeriodClick then shades
    // and enables the boxes for the Period mode just checked.
    weekdaysChanged();
    rdPeriodClick();
}

bool SpecialsPage::search()
{
    // The search text goes to CatalogueSearch as typed; the result is true when the load raised no
    // database error.
    return showingDbErrors([&] { m_items->load(m_db, CatalogueSearch::masterItems(m_db, m_search->text())); });
}

void SpecialsPage::weekdaysChanged()
{
    // ticks[0] is Sunday; weekdayText turns the seven flags into the text kept in m_weekdays.
    std::array<bool, 7> ticks{};
    for (int i = 0; i < 7; ++i)
        ticks[size_t(i)] = m_dayTicks[size_t(i)]->isChecked();
    m_weekdays = Specials::weekdayText(ticks);
}

void SpecialsPage::rdPeriodClick()
{
    // Each mode's box is shaded only while its own button is checked, and the inputs inside each
    // box are enabled only then.
    m_periodBox->setStyleSheet(m_period->isChecked() ? Shaded : Plain);
    m_daysBox->setStyleSheet(m_days->isChecked() ? Shaded : Plain);
    m_quantityBox->setStyleSheet(m_quantity->isChecked() ? Shaded : Plain);
    m_start->setEnabled(m_period->isChecked());
    m_end->setEnabled(m_period->isChecked());
    for (QWidget *w : std::initializer_list<QWidget *>{m_qtyGreater, m_qtyMultiple, m_qtyUpTo, m_qty})
        w->setEnabled(m_quantity->isChecked());
    for (QCheckBox *c : m_dayTicks)
        c->setEnabled(m_days->isChecked());
}

void SpecialsPage::loadPromotions()
{
    // m_filling stays true while the grid is rebuilt, so the cellChanged signals raised by setItem
    // do not reach priceEdited; the scope guard clears it on every way out, including an
    // exception.
    m_filling = true;
    const auto filled = qScopeGuard([this] { m_filling = false; });
    showingDbErrors([&] { m_list = m_specials.promotions(); });
    // Setting the row count first keeps the grid and m_list the same length, which is what lets
    // row r stand for m_list[r].
    m_grid->setRowCount(int(m_list.size()));
    for (int r = 0; r < m_list.size(); ++r) {
        const Specials::Promotion &p = m_list[r];
        const QStringList texts{p.desc, p.start.toString(DateTimeForm), p.end.toString(DateTimeForm)};
        for (int c = 0; c < 3; ++c) {
            auto *cell = new QTableWidgetItem(texts[c]);
            // Only the price column stays editable; the description and the two times are for
            // display only.
            cell->setFlags(cell->flags() & ~Qt::ItemIsEditable);
            m_grid->setItem(r, c, cell);
        }
        // Shown with two decimals, e.g. 3.5 shows as "3.50".
        auto *price = new QTableWidgetItem(QString::number(p.price, 'f', 2));
        price->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_grid->setItem(r, 3, price);
        auto *del = new QToolButton(m_grid);
        del->setText(QStringLiteral("Del"));
        // r is captured by value; every reload builds new buttons, so the index matches the m_list
        // of the reload that made them.
        connect(del, &QToolButton::clicked, this, [this, r] { deleteRow(r); });
        m_grid->setCellWidget(r, 4, del);
    }
}

void SpecialsPage::priceEdited(int row, int column)
{
    // Only a typed price on a listed row is handled; changes made while filling are skipped.
    if (m_filling || column != 3 || row < 0 || row >= m_list.size())
        return;
    // typedNumber applies the money rule named "Promo Price" and gives no value when the text is
    // refused.
    const std::optional<double> price = typedNumber(m_grid->item(row, 3)->text(), NumberField::money(QStringLiteral("Promo Price")));
    const qint64 id = m_list[row].id;
    if (price)
        showingDbErrors([&] { m_specials.setPrice(id, *price); });
    // Queued so the grid is rebuilt after this cellChanged call has returned, not under the item
    // still being handled; the reload also puts back the stored price when the typed one was
    // refused or the write failed.
    QMetaObject::invokeMethod(this, &SpecialsPage::loadPromotions, Qt::QueuedConnection);
}

void SpecialsPage::grdSpecialsDragDrop(const QList<int> &rows)
{
    Specials::Period period;
    period.start = m_start->dateTime();
    period.end = m_end->dateTime();
    // When more than one button is checked, specific days win over quantity, and quantity wins
    // over the plain period.
    period.mode = m_days->isChecked() ? Specials::Mode::SpecificDays : m_quantity->isChecked() ? Specials::Mode::Quantity : Specials::Mode::Period;
    period.days = m_weekdays;
    period.qtyKind = m_qtyGreater->isChecked() ? Specials::QtyKind::GreaterThan : Specials::QtyKind::MultiplesOf;
    period.quantity = m_qty->text();
    QVector<Specials::Item> items;
    // Rows outside the current item list are skipped; StkCode is read by field name because it has
    // no shown column.
    for (int row : rows)
        if (row >= 0 && row < m_items->rowCount())
            items << Specials::Item{m_items->valueAt(row, QStringLiteral("StkCode")).toString(), m_items->valueAt(row, QStringLiteral("StkDesc")).toString()};
    Specials::Refusal refusal = Specials::Refusal::None;
    // A database failure has already been shown, so the page neither reports a refusal nor
    // reloads.
    if (!showingDbErrors([&] { refusal = m_specials.add(period, items); }))
        return;
    if (refusal != Specials::Refusal::None) {
        ShowNotify(Specials::refusalText(refusal), 1, 1, false);
        // Only a quantity refusal moves focus, to the field it is about.
        if (refusal == Specials::Refusal::Quantity)
            m_qty->setFocus();
        return;
    }
    // Puts the period's times back in the editors, then reloads the grid to show the new rows.
    m_start->setDateTime(period.start);
    m_end->setDateTime(period.end);
    loadPromotions();
}

void SpecialsPage::grdSpecialsCellClick(int row)
{
    // A row out of range leaves the label unchanged.
    if (row >= 0 && row < m_list.size())
        m_desc->setText(m_list[row].desc);
}

void SpecialsPage::deleteRow(int row)
{
    // The row is checked before the question, so a row out of range asks nothing.
    if (row < 0 || row >= m_list.size() || !ShowNotify(QStringLiteral("Delete this Special?"), 3, 2, true))
        return;
    // The id is read before the reload, because the reload replaces m_list.
    const qint64 id = m_list[row].id;
    showingDbErrors([&] { m_specials.deleteOne(id); });
    loadPromotions();
}

void SpecialsPage::btnClearExpiredClick()
{
    if (!ShowNotify(QStringLiteral("Clear EXPIRED promotions?"), 3, 2, true))
        return;
    // Reloads even after a failure, so the grid shows what is on file.
    showingDbErrors([&] { m_specials.clearExpired(); });
    loadPromotions();
}

void SpecialsPage::btnClrSpecialClick()
{
    if (!ShowNotify(QStringLiteral("Clear ALL promotions?"), 3, 2, true))
        return;
    showingDbErrors([&] { m_specials.clearAll(); });
    loadPromotions();
}
