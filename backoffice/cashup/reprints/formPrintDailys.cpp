/*
 * Lists the stored slips of one type and reprints the chosen one. StoredSlips reads the DOPrint
 * rows. TStoredSlipList shows them in a grid, with waiter, manager and serial columns only for
 * cash-ups. On Print it asks its subclass for the report, prepares it for the row's serial and
 * hands it to ShowPreview. load has to run before the dialog is shown, as showList does, because
 * the grid rows and the Print button's enabled state come only from it.
 */
#include "formPrintDailys.h"

#include "backoffice/cashup/TitlePanel.h"
#include "backoffice/foundation/DModule.h"
#include "backoffice/foundation/DialogHook.h"
#include "backoffice/reports/QRPrev.h"
#include "common/NumberFormat.h"
#include "common/ShowDbError.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QVBoxLayout>

// PrID breaks ties between slips stored at the same moment. When a cash-up's lines carry more than
// one waiter, MAX picks the highest name.
QVector<StoredSlip> StoredSlips(const Database &db, const QString &type)
{
    // The waiter of a cash-up is kept with its stored lines.
    QSqlQuery q = db.exec(QStringLiteral("SELECT D.PrID, D.PrDate, D.PrTill, D.PrUser, D.PrSuper, D.PrSerial, "
                                         "(SELECT MAX(C.CUUser) FROM CUReport C WHERE C.CUSerial = D.PrSerial) "
                                         "FROM DOPrint D WHERE D.PrType = ? ORDER BY D.PrDate DESC, D.PrID DESC"),
                          {type});
    QVector<StoredSlip> slips;
    while (q.next()) {
        StoredSlip s;
        s.id = q.value(0).toLongLong();
        s.date = SqlDates::toDateTime(q.value(1));
        s.till = q.value(2).toString();
        s.user = q.value(3).toString().trimmed();
        // A blank or all-space PrUser falls back to the lines' waiter only for cash-ups; a day end
        // keeps it empty.
        if (s.user.isEmpty() && type == QLatin1String("C"))
            s.user = q.value(6).toString();
        s.super = q.value(4).toString();
        s.serial = q.value(5).toInt();
        slips.push_back(s);
    }
    db.throwIfReadFailed(q);
    return slips;
}

TStoredSlipList::TStoredSlipList(TDM &dm, const QString &type, const QString &title, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), m_dm(dm), m_type(type)
{
    // Cash-ups show three more columns, so their list is wider.
    resize(type == QLatin1String("C") ? 640 : 460, 480);
    setStyleSheet(QStringLiteral("TStoredSlipList { border: 1px solid #7a8594; background: #f4f6f9; }"));
    QLabel *titlePanel = makeTitlePanel(this, title);

    QStringList captions{QStringLiteral("Date/Time"), QStringLiteral("Terminal")};
    if (type == QLatin1String("C"))
        captions << QStringLiteral("Cashier/Waiter") << QStringLiteral("Manager") << QStringLiteral("Serial#");
    else
        captions << QStringLiteral("Manager");
    grid = new QTableWidget(0, int(captions.size()), this);
    grid->setObjectName(QStringLiteral("grdDOPrint"));
    grid->setHorizontalHeaderLabels(captions);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // The date column sizes to its text and the other columns share what remains.
    grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    grid->verticalHeader()->hide();
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setAlternatingRowColors(true);
    // A double-click prints just like the Print button, working on the row the click made current.
    connect(grid, &QTableWidget::cellDoubleClicked, this, [this] { YesBtnClick(); });

    YesBtn = new QPushButton(QStringLiteral("Print"), this);
    NoBtn = new QPushButton(QStringLiteral("Cancel"), this);
    for (QPushButton *b : {YesBtn, NoBtn})
        b->setMinimumSize(120, 40);
    connect(YesBtn, &QPushButton::clicked, this, &TStoredSlipList::YesBtnClick);
    connect(NoBtn, &QPushButton::clicked, this, &TStoredSlipList::NoBtnClick);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(YesBtn);
    buttons->addWidget(NoBtn);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 10);
    layout->addWidget(titlePanel);
    auto *body = new QVBoxLayout;
    body->setContentsMargins(10, 6, 10, 0);
    body->addWidget(grid, 1);
    body->addLayout(buttons);
    layout->addLayout(body, 1);

    // The default shows the modal preview; tests replace it.
    ShowPreview = [](ReportDocument &&document, QWidget *owner) { previewReportModal(std::move(document), owner); };
}

void TStoredSlipList::load()
{
    // Cleared first so that a failing StoredSlips leaves an empty list rather than the previous
    // load. slips is assigned only when the read returns.
    slips.clear();
    showingDbErrors([&] { slips = StoredSlips(m_dm.DBConnect, m_type); });
    const bool cashups = m_type == QLatin1String("C");
    grid->setRowCount(int(slips.size()));
    for (int row = 0; row < slips.size(); ++row) {
        const StoredSlip &s = slips[row];
        QStringList texts{DateText::format(s.date, QStringLiteral("dd/MM/yyyy HH:mm")), s.till};
        if (cashups)
            texts << s.user << s.super << QString::number(s.serial);
        else
            texts << s.super;
        for (int column = 0; column < texts.size(); ++column)
            grid->setItem(row, column, new QTableWidgetItem(texts[column]));
    }
    // Selecting the first row makes the newest slip the one Print uses. With no slips, Print is
    // disabled.
    if (!slips.isEmpty())
        grid->selectRow(0);
    YesBtn->setEnabled(!slips.isEmpty());
}

void TStoredSlipList::NoBtnClick()
{
    reject();
}

void TStoredSlipList::YesBtnClick()
{
    const int row = grid->currentRow();
    // With no current row (-1), or a row past slips, nothing happens.
    if (row < 0 || row >= slips.size())
        return;
    std::unique_ptr<TStoredSlipReport> report = makeReport();
    report->Serial = slips[row].serial;
    ReportDocument document;
    // A database failure while preparing is shown, and the list stays open for another choice.
    if (!showingDbErrors([&] { document = report->prepare(m_dm.DBConnect, m_dm.Now()); }))
        return;
    // The list stays on top of everything: it steps aside for the report.
    hide();
    // The owner is parentWidget, not this dialog, which is hidden and closes straight after.
    ShowPreview(std::move(document), parentWidget());
    // With the default modal preview, this runs only once the preview is closed, and it closes the
    // list.
    accept();
}

TfrmPrintDailys::TfrmPrintDailys(TDM &dm, QWidget *parent)
    : TStoredSlipList(dm, QStringLiteral("C"), QStringLiteral("Re-Print Cashup"), parent)
{
    setObjectName(QStringLiteral("frmPrintDailys"));
}

TfrmDayEnds::TfrmDayEnds(TDM &dm, QWidget *parent) : TStoredSlipList(dm, QStringLiteral("D"), QStringLiteral("Re-Print Day End"), parent)
{
    setObjectName(QStringLiteral("frmDayEnds"));
}

namespace {

void showList(TStoredSlipList &list)
{
    // Loaded before the modal loop so the grid is filled when it first appears.
    list.load();
    runModal(list);
}

} // namespace

void ShowCashupReprints(TDM &dm, QWidget *parent)
{
    TfrmPrintDailys list(dm, parent);
    showList(list);
}

void ShowDayEndReprints(TDM &dm, QWidget *parent)
{
    TfrmDayEnds list(dm, parent);
    showList(list);
}
