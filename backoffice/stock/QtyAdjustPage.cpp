/*
 * Builds the quantity adjustment page: a searchable grid of items whose "Adjust by" and "+/-"
 * columns are written through m_ops as soon as each cell is edited. start must succeed before the
 * page is used. Save stores any open edit before asking m_ops to apply the adjustments, and leaves
 * the page only when that works.
 */
#include "QtyAdjustPage.h"

#include "PageParts.h"
#include "common/ShowDbError.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

QtyAdjustPage::QtyAdjustPage(Database &db, QWidget *parent) : QWidget(parent), m_db(db), m_ops(db)
{
    auto *layout = new QVBoxLayout(this);
    PageParts::addTitle(layout, this, QStringLiteral("Quantity Adjustment"),
                        QStringLiteral("Please note that these adjustments will ONLY apply to Back Stock or Warehouse stock"));
    auto *searchRow = new QHBoxLayout;
    edtStkAdjSrch = new QLineEdit(this);
    edtStkAdjSrch->setObjectName(QStringLiteral("edtStkAdjSrch"));
    edtStkAdjSrch->setClearButtonEnabled(true);
    edtStkAdjSrch->setPlaceholderText(QStringLiteral("Search description, code or department"));
    searchRow->addWidget(new QLabel(QStringLiteral("Search"), this));
    searchRow->addWidget(edtStkAdjSrch, 1);
    layout->addLayout(searchRow);

    m_model = new EditableRowsModel(this);
    using C = RowsModel::Column;
    m_model->setColumns({{QStringLiteral("StkDesc"), QStringLiteral("Description")},
                         {QStringLiteral("StkDept"), QStringLiteral("Department")},
                         {QStringLiteral("StkBLevel"), QStringLiteral("Curr Level"), C::Quantity},
                         {QStringLiteral("StkBCount"), QStringLiteral("Adjust by"), C::Quantity},
                         {QStringLiteral("StkAdj"), QStringLiteral("+/-")}});
    // The model has already parsed the cell with the quantity rule, so value holds a number here;
    // the writer returns whether the database write went through.
    m_model->setEditable(AdjustByColumn, [this](int row, const QVariant &value) {
        return showingDbErrors([&] { m_ops.setAdjustBy(m_model->keyAt(row), value.toDouble()); });
    });
    m_model->setEditable(SignColumn, [this](int row, const QVariant &value) {
        // Spaces are trimmed, so " - " counts as "-"; any other text is refused and the old sign
        // stays.
        const QString sign = value.toString().trimmed();
        if (sign != QLatin1String("+") && sign != QLatin1String("-"))
            return false;
        return showingDbErrors([&] { m_ops.setAdjustSign(m_model->keyAt(row), sign); });
    });
    m_view = PageParts::grid(this, m_model, QStringLiteral("grdStkAdjust"), DescColumn);
    // The delegate is parented to the view, which deletes it along with itself.
    m_view->setItemDelegateForColumn(SignColumn, new ChoiceDelegate({QStringLiteral("+"), QStringLiteral("-")}, m_view));
    layout->addWidget(m_view, 1);

    btnApplyAdj = PageParts::button(this, QStringLiteral("Save"), QStringLiteral("btnApplyAdj"));
    m_exit = PageParts::button(this, QStringLiteral("Exit"), QStringLiteral("cxButton8"));
    layout->addLayout(PageParts::buttonRow({btnApplyAdj}, m_exit));

    connect(edtStkAdjSrch, &QLineEdit::textChanged, this, &QtyAdjustPage::edtStkAdjSrchKeyUp);
    connect(btnApplyAdj, &QPushButton::clicked, this, &QtyAdjustPage::btnApplyAdjClick);
    connect(m_exit, &QPushButton::clicked, this, &QtyAdjustPage::cxButton8Click);
}

bool QtyAdjustPage::start()
{
    // When m_ops refuses to start, the search box and the grid are left as they were.
    if (!m_ops.startAdjustment())
        return false;
    {
        // Blocked so that clearing the box does not load the list; it is loaded once just below.
        const QSignalBlocker block(edtStkAdjSrch);
        edtStkAdjSrch->clear();
    }
    edtStkAdjSrchKeyUp();
    return true;
}

void QtyAdjustPage::edtStkAdjSrchKeyUp()
{
    // The wait cursor shows while the list loads; the list reloads on every change to the search
    // text.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    showingDbErrors([&] { m_model->load(m_db, m_ops.adjustmentList(edtStkAdjSrch->text())); });
    QApplication::restoreOverrideCursor();
}

void QtyAdjustPage::btnApplyAdjClick()
{
    // Without this, the cell still being typed in would not reach its writer before the
    // adjustments are applied.
    PageParts::commitEdit(m_view);
    if (m_ops.applyAdjustments())
        emit exitRequested();
}
