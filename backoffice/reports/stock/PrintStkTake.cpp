/*
 * A stock count picker dialog: the upper grid lists the counts from StockRules, and selecting one
 * fills the lower grid with that count's lines. Print opens the stock count report for the
 * selected count. Grid row numbers index m_heads directly, so FormShow must fill m_heads before
 * any selection is read. ShowPrintStockTake creates the dialog, loads it and runs it modally.
 */
#include "PrintStkTake.h"

#include "StockReports.h"
#include "backoffice/foundation/DialogHook.h"
#include "common/NumberFormat.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// A read-only grid that selects one whole row at a time, with no row numbers and the last column
// stretched.
QTableWidget *grid(QWidget *parent, const QStringList &captions)
{
    auto *g = new QTableWidget(0, int(captions.size()), parent);
    g->setHorizontalHeaderLabels(captions);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->hide();
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}
// Columns from firstNumber onward are right-aligned as numbers; the default of 99 leaves every
// column left-aligned.
void setRow(QTableWidget *g, int row, const QStringList &texts, int firstNumber = 99)
{
    for (int c = 0; c < texts.size(); ++c) {
        auto *item = new QTableWidgetItem(texts[c]);
        if (c >= firstNumber)
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        g->setItem(row, c, item);
    }
}
} // namespace

TfrmPrintStkTake::TfrmPrintStkTake(const Database &db, QWidget *parent) : QDialog(parent), m_db(db)
{
    setWindowTitle(QStringLiteral("Print Stock Count"));
    resize(760, 560);
    auto *layout = new QVBoxLayout(this);
    gridHeads = grid(this, {QStringLiteral("Count Name"), QStringLiteral("Stock Point"), QStringLiteral("Date"), QStringLiteral("Time"),
                            QStringLiteral("Counted by"), QStringLiteral("Captured by")});
    gridLines = grid(this, {QStringLiteral("Description"), QStringLiteral("Previous Level"), QStringLiteral("Count"), QStringLiteral("Variance")});
    layout->addWidget(gridHeads, 1);
    layout->addWidget(gridLines, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    btnPrint = new QPushButton(QStringLiteral("Print"), this);
    btnClose = new QPushButton(QStringLiteral("Close"), this);
    buttons->addWidget(btnPrint);
    buttons->addWidget(btnClose);
    layout->addLayout(buttons);
    // Both a click and a change of current cell reload the lines, each time reading them from the
    // database again.
    connect(gridHeads, &QTableWidget::cellClicked, this, [this] { ShowCountDetails(); });
    connect(gridHeads, &QTableWidget::currentCellChanged, this, [this] { ShowCountDetails(); });
    connect(btnPrint, &QPushButton::clicked, this, &TfrmPrintStkTake::btnPrintClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmPrintStkTake::FormShow()
{
    m_heads = StockRules(m_db).counts();
    // Blocking signals stops the filling and selectRow from firing ShowCountDetails repeatedly;
    // the explicit call below then loads the lines once.
    const QSignalBlocker block(gridHeads);
    gridHeads->setRowCount(int(m_heads.size()));
    for (int i = 0; i < m_heads.size(); ++i) {
        const StockCountHead &h = m_heads[i];
        setRow(gridHeads, i, {h.name, h.point, DateText::dayText(h.date), h.time, h.countedBy, h.capturedBy});
    }
    if (!m_heads.isEmpty())
        gridHeads->selectRow(0);
    ShowCountDetails();
}

int TfrmPrintStkTake::currentCount() const
{
    const int row = gridHeads->currentRow();
    // Returns 0 when no row is current or the row is past m_heads, so 0 stands for "no count".
    return row >= 0 && row < m_heads.size() ? m_heads[row].id : 0;
}

void TfrmPrintStkTake::ShowCountDetails()
{
    const int id = currentCount();
    btnPrint->setEnabled(id != 0);
    // The lines are cleared first, so an empty selection leaves the lower grid empty.
    gridLines->setRowCount(0);
    if (id == 0)
        return;
    const ReportData lines = StockRules(m_db).countLines(id);
    gridLines->setRowCount(lines.rowCount());
    const QString mask = QStringLiteral("### ##0.000");
    // Column 0 is the description and columns 1 to 3 are numbers shown with three decimals;
    // passing 1 right-aligns those three.
    for (int r = 0; r < lines.rowCount(); ++r)
        setRow(gridLines, r,
               {lines.value(r, 0).toString(), FormatFloat(mask, lines.value(r, 1).toDouble()), FormatFloat(mask, lines.value(r, 2).toDouble()),
                FormatFloat(mask, lines.value(r, 3).toDouble())},
               1);
}

void TfrmPrintStkTake::btnPrintClick()
{
    // The report is parented to this dialog's parent, not to the dialog.
    if (const int id = currentCount())
        ShowStockCountReport(m_db, id, parentWidget());
}

void ShowPrintStockTake(const Database &db, QWidget *parent)
{
    TfrmPrintStkTake form(db, parent);
    // The heads must be loaded before the dialog runs, or its grids start empty.
    form.FormShow();
    runModal(form);
}
