/*
 * Shows the trading dashboard as a frameless dialog over the figures held in one DashboardFigures.
 * The constructor builds two levels of tabs and wires their signals. Each time the dialog is
 * shown, FormShow() resets the dates, the payment-type columns and the year list, then runs
 * DoQuery() and ClockQuery(). DoQuery() refreshes the figures, fills every grid, bar graph and
 * label through showFigures(), then redraws the month graph. The print buttons build a
 * DashboardSlips from those same figures, and the graph print reads back the label and grid texts
 * on screen. The shared state is figures, month, clockOut and clockIn, with m_showing keeping
 * FormShow's own date change from starting a query.
 */
#include "formTableStats.h"

#include "DashboardColours.h"
#include "DashboardSlips.h"
#include "backoffice/cashup/SlipPrint.h"
#include "backoffice/cashup/invoices/InvoiceDocuments.h"
#include "backoffice/foundation/DModule.h"
#include "backoffice/reports/QRPrev.h"
#include "common/GlobVars.h"
#include "common/NumberFormat.h"
#include "common/ShowDbError.h"
#include "common/Utils.h"
#include "common/formNotify.h"
#include "platform/TextRules.h"
#include "uDashBoardRep.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cmath>

namespace {

// The amounts on screen.
const QString Grouped = QStringLiteral("###,###,##0.00");
// Spaced is used for the invoice, payout and graph-tab amounts. Grouped is used only on the
// payment, credit and cashier grids.
const QString Spaced = QStringLiteral("### ##0.00");
QString fmt(const QString &mask, double value) { return FormatFloat(mask, value); }

// The month graph's bars and the swatches beside its year labels use the same two colours, so each
// legend matches its bars.
const QColor ThisYearColour(0x2f, 0x6d, 0xb5), LastYearColour(0xb0, 0xbc, 0xcc);

double screenScale()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    // Everything was laid out for a 768-line screen. A 1080-line screen gives 1080 / 768 =
    // 1.40625, and without a primary screen the scale stays at 1.
    return screen ? screen->geometry().height() / 768.0 : 1.0;
}

QTableWidget *grid(QWidget *parent, const QString &name, const QStringList &captions)
{
    auto *g = new QTableWidget(0, int(captions.size()), parent);
    g->setObjectName(name);
    g->setHorizontalHeaderLabels(captions);
    // A short list fills its width; a wide one keeps its columns and the last one takes the rest.
    g->horizontalHeader()->setStretchLastSection(true);
    // Only InvHeadTB has more than five captions, so it alone keeps a stretched last column and
    // can scroll sideways. Every other grid fits its amounts to their contents and gives the first
    // column the rest.
    if (captions.size() <= 5) {
        // The names take what the amounts leave.
        g->horizontalHeader()->setStretchLastSection(false);
        g->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
        g->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
        g->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    g->verticalHeader()->hide();
    // Rows are a fixed 22 pixels high. Selection is by whole row, one at a time, and cells cannot
    // be edited.
    g->verticalHeader()->setDefaultSectionSize(22);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setAlternatingRowColors(true);
    return g;
}

// Fills a grid with its rows; the columns in `right` are right-aligned amounts.
void fill(QTableWidget *g, const QVector<QStringList> &rows, const QList<int> &right = {})
{
    // Changing the row count drops any rows past the new count. Cells past a row's length, or past
    // the grid's columns, are left alone by this call.
    g->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size() && c < g->columnCount(); ++c) {
            auto *item = new QTableWidgetItem(rows[r][c]);
            if (right.contains(c))
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            g->setItem(r, c, item);
        }
}

QVector<QStringList> named(const QVector<NamedAmount> &rows)
{
    QVector<QStringList> out;
    // Every two-column name-and-amount grid of the graph tab goes through here, so they all show
    // Spaced amounts.
    for (const NamedAmount &r : rows)
        out.push_back({r.name, fmt(Spaced, r.amount)});
    return out;
}

QPushButton *button(QWidget *parent, const QString &name, const QString &text)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    // The minimum height and width keep the buttons large enough to be touched.
    b->setMinimumHeight(30);
    b->setMinimumWidth(96);
    return b;
}

QLabel *label(QWidget *parent, const QString &name, const QString &text = QString())
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

QLabel *swatch(QWidget *parent, const QColor &colour)
{
    auto *s = new QLabel(parent);
    s->setFixedSize(12, 12);
    // The border is the same colour darkened (140), so a pale swatch still shows on the light
    // background.
    s->setStyleSheet(QStringLiteral("background: %1; border: 1px solid %2;").arg(colour.name(), colour.darker(140).name()));
    return s;
}

QGroupBox *box(QWidget *parent, const QString &title, QWidget *content)
{
    auto *b = new QGroupBox(title, parent);
    auto *l = new QVBoxLayout(b);
    // The margins are small, so the grid inside fills nearly all of its box.
    l->setContentsMargins(6, 4, 6, 6);
    l->addWidget(content);
    return b;
}

DashboardPrintInput::Lines gridLines(const QTableWidget *g)
{
    DashboardPrintInput::Lines lines;
    for (int r = 0; r < g->rowCount(); ++r)
        lines.push_back({g->item(r, 0) ? g->item(r, 0)->text() : QString(), g->item(r, 1) ? g->item(r, 1)->text() : QString()});
    return lines;
}

} // namespace

TfrmTableStats::TfrmTableStats(TDM &dm, TRawPrint &printer, QWidget *parent)
    // FormCreate: laid out for a 768-line screen and scaled to this one; every bar is a fraction of
    // the turnover bar's height as scaled.
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), figures(dm.DBConnect, dm.Now().date(), int(170 * screenScale())), m_dm(dm),
      m_printer(printer), m_fullBarHeight(figures.fullBarHeight())
{
    // With no system frame, the title strip built below holds the caption and the close button.
    setObjectName(QStringLiteral("frmTableStats"));
    setWindowTitle(QStringLiteral("Realtime Dashboard"));
    const double scale = screenScale();
    // For example, 1.40625 gives a window of 1257 by 871 pixels, and a full bar of int(170 *
    // 1.40625) = 239 pixels.
    resize(int(894 * scale), int(620 * scale));
    setStyleSheet(QStringLiteral("TfrmTableStats { background: #f4f6f9; border: 1px solid #5b6b80; }"
                                 "QGroupBox { font-weight: bold; }"));

    auto *strip = new QWidget(this);
    strip->setObjectName(QStringLiteral("TitleStrip"));
    strip->setStyleSheet(QStringLiteral("#TitleStrip { background: #2f4a6d; } #TitleStrip QLabel { color: white; font-weight: bold; font-size: 13pt; }"
                                        "#TitleStrip QPushButton { color: white; background: transparent; border: none; font-size: 13pt; font-weight: bold; }"
                                        "#TitleStrip QPushButton:hover { background: #c8443c; }"));
    auto *stripLayout = new QHBoxLayout(strip);
    stripLayout->setContentsMargins(12, 4, 4, 4);
    stripLayout->addWidget(new QLabel(QStringLiteral("Realtime Dashboard"), strip), 1);
    DsFancyButton4 = new QPushButton(QStringLiteral("X"), strip);
    DsFancyButton4->setObjectName(QStringLiteral("DsFancyButton4"));
    DsFancyButton4->setFixedSize(36, 30);
    // The X closes the dialog through reject(), the same way Escape does.
    connect(DsFancyButton4, &QPushButton::clicked, this, &QDialog::reject);
    stripLayout->addWidget(DsFancyButton4);

    // The outer tabs are Summaries and the month graph. Summaries holds the date picker, the
    // summary print button and the five inner tabs.
    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    auto *summaries = new QWidget(PageControl);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Transaction Date"), summaries));
    qDate = new QDateEdit(summaries);
    qDate->setObjectName(QStringLiteral("qDate"));
    qDate->setDisplayFormat(DateText::DayFormat);
    qDate->setCalendarPopup(true);
    top->addWidget(qDate);
    top->addStretch();
    btnSummary = button(summaries, QStringLiteral("btnSummary"), QStringLiteral("Print Summary"));
    top->addWidget(btnSummary);
    // Inner tab 3 is "Graphical Summary". cxPageControl1Change() hides the summary print button on
    // that tab only, because the tab has its own Print button.
    cxPageControl1 = new QTabWidget(summaries);
    cxPageControl1->setObjectName(QStringLiteral("cxPageControl1"));
    cxPageControl1->addTab(buildInvoicesTab(), QStringLiteral("Closed Invoices"));
    cxPageControl1->addTab(buildPaymentsTab(), QStringLiteral("Payments && Credits"));
    cxPageControl1->addTab(buildPayoutsTab(), QStringLiteral("Cash Payouts"));
    cxPageControl1->addTab(buildGraphTab(), QStringLiteral("Graphical Summary"));
    cxPageControl1->addTab(buildClockingsTab(), QStringLiteral("Clockings"));
    auto *summariesLayout = new QVBoxLayout(summaries);
    summariesLayout->addLayout(top);
    summariesLayout->addWidget(cxPageControl1, 1);
    PageControl->addTab(summaries, QStringLiteral("Summaries"));
    PageControl->addTab(buildMonthTab(), QStringLiteral("Month on Month Graph"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    layout->addWidget(strip);
    auto *body = new QVBoxLayout;
    body->setContentsMargins(8, 8, 8, 8);
    body->addWidget(PageControl);
    layout->addLayout(body, 1);

    // FormShow sets the date itself and raises m_showing first, so no query runs before the type
    // columns and year list are ready. FormShow then queries once at its end.
    connect(qDate, &QDateEdit::dateChanged, this, [this] {
        if (!m_showing)
            DoQuery();
    });
    // activated fires only when the user picks a year, not when FormShow fills and selects the
    // list. The month graph is refreshed from DoQuery instead.
    connect(cmbYear, &QComboBox::activated, this, [this] { DoYoYQuery(); });
    // These connections use the buttons that the build functions above created, so they have to
    // come after those functions run.
    connect(DsFancyButton6, &QPushButton::clicked, this, [this] { ClockQuery(); });
    connect(cxPageControl1, &QTabWidget::currentChanged, this, [this] { cxPageControl1Change(); });
    // Either tab control changing runs the same check, which only looks at the inner tab's index.
    connect(PageControl, &QTabWidget::currentChanged, this, [this] { cxPageControl1Change(); });
    connect(btnSummary, &QPushButton::clicked, this, [this] { btnSummaryClick(); });
    connect(btnTrans, &QPushButton::clicked, this, [this] { btnTransClick(); });
    connect(btnWtrClStat, &QPushButton::clicked, this, [this] { btnWtrClStatClick(); });
    connect(btnPayMode, &QPushButton::clicked, this, [this] { btnPayModeClick(); });
    connect(btnCredits, &QPushButton::clicked, this, [this] { btnCreditsClick(); });
    connect(btnPettyPrint, &QPushButton::clicked, this, [this] { btnPettyPrintClick(); });
    connect(btnPrntClocks, &QPushButton::clicked, this, [this] { btnPrntClocksClick(); });
    connect(btnExportClocking, &QPushButton::clicked, this, [this] { btnExportClockingClick(); });
    connect(btnPrintGraph, &QPushButton::clicked, this, [this] { btnPrintGraphClick(); });
    connect(btnUserOpts, &QPushButton::clicked, this, [this] { btnUserOptsClick(); });

    // "Reprint Bill": the document options, then the slip, the A4 invoice or the e-mail chosen.
    ReprintBill = [this](int invNo) {
        // A new InvoiceDocuments is built for each reprint, using the dialog's data module and
        // printer.
        InvoiceDocuments documents(m_dm, m_printer, this);
        documents.ReprintBill(invNo);
    };
}

TfrmTableStats::~TfrmTableStats() = default;

QWidget *TfrmTableStats::buildInvoicesTab()
{
    auto *tab = new QWidget;
    auto *heads = new QHBoxLayout;
    // The spacer and the heading share the row 5 to 6, which puts "Payment Breakdown" roughly over
    // the payment columns on the right.
    heads->addStretch(5);
    auto *breakdown = new QLabel(QStringLiteral("Payment Breakdown"), tab);
    breakdown->setAlignment(Qt::AlignCenter);
    breakdown->setStyleSheet(QStringLiteral("font-weight: bold;"));
    heads->addWidget(breakdown, 6);
    // This grid has eleven columns. The last three have no caption until FormShow names them after
    // payment types 4 to 6 and hides any that has no name.
    InvHeadGrid = grid(tab, QStringLiteral("InvHeadTB"),
                       {QStringLiteral("Invoice#"), QStringLiteral("Time"), QStringLiteral("#Itms"), QStringLiteral("Closed By"), QStringLiteral("Total"),
                        QStringLiteral("Cash"), QStringLiteral("Card"), QStringLiteral("EFT"), QString(), QString(), QString()});
    // The headings of the columns of payment types 4 to 6 are their names.
    lblPt4 = label(tab, QStringLiteral("lblPt4"));
    lblPt5 = label(tab, QStringLiteral("lblPt5"));
    lblPt6 = label(tab, QStringLiteral("lblPt6"));
    // These labels stay hidden. FormShow still gives them the type names.
    for (QLabel *l : {lblPt4, lblPt5, lblPt6})
        l->hide();
    // The labels start at zero and are replaced by the figures' own labels on each successful
    // refresh.
    lblCloseTot = label(tab, QStringLiteral("lblCloseTot"), QStringLiteral("0.00"));
    lblOTCount = label(tab, QStringLiteral("lblOTCount"), QStringLiteral("0"));
    for (QLabel *l : {lblCloseTot, lblOTCount})
        l->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 12pt;"));
    btnTrans = button(tab, QStringLiteral("btnTrans"), QStringLiteral("Print List"));
    btnUserOpts = button(tab, QStringLiteral("btnUserOpts"), QStringLiteral("Reprint Bill"));
    auto *foot = new QHBoxLayout;
    foot->addWidget(btnTrans);
    foot->addWidget(btnUserOpts);
    foot->addStretch();
    foot->addWidget(new QLabel(QStringLiteral("TOTAL"), tab));
    foot->addWidget(lblCloseTot);
    foot->addSpacing(24);
    foot->addWidget(new QLabel(QStringLiteral("No of Invoices"), tab));
    foot->addWidget(lblOTCount);
    auto *layout = new QVBoxLayout(tab);
    layout->addLayout(heads);
    layout->addWidget(InvHeadGrid, 1);
    layout->addLayout(foot);
    return tab;
}

QWidget *TfrmTableStats::buildPaymentsTab()
{
    auto *tab = new QWidget;
    PayModeGrid = grid(tab, QStringLiteral("qPaymnt"), {QStringLiteral("Mode"), QStringLiteral("Amount")});
    CreditsGrid = grid(tab, QStringLiteral("qCredits"), {QStringLiteral("Type"), QStringLiteral("Amount")});
    WtrClGrid = grid(tab, QStringLiteral("qWtrClTbl"), {QStringLiteral("Cashier"), QStringLiteral("Turnover"), QStringLiteral("#Bills")});
    btnPayMode = button(tab, QStringLiteral("btnPayMode"), QStringLiteral("Print List"));
    btnCredits = button(tab, QStringLiteral("btnCredits"), QStringLiteral("Print List"));
    btnWtrClStat = button(tab, QStringLiteral("btnWtrClStat"), QStringLiteral("Print List"));
    auto *layout = new QHBoxLayout(tab);
    const std::tuple<const char *, QTableWidget *, QPushButton *> parts[] = {
        {"Payment Mode Totals", PayModeGrid, btnPayMode}, {"Credits Totals", CreditsGrid, btnCredits}, {"Operator Statistics", WtrClGrid, btnWtrClStat}};
    // Each grid goes with its print button in a titled box, and the three boxes stand side by
    // side.
    for (const auto &[title, g, b] : parts) {
        auto *column = new QWidget(tab);
        auto *l = new QVBoxLayout(column);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(g, 1);
        l->addWidget(b, 0, Qt::AlignLeft);
        layout->addWidget(box(tab, QLatin1String(title), column));
    }
    return tab;
}

QWidget *TfrmTableStats::buildPayoutsTab()
{
    auto *tab = new QWidget;
    PayoutGrid = grid(tab, QStringLiteral("qPayout"),
                      {QStringLiteral("Reason"), QStringLiteral("Description"), QStringLiteral("Amount"), QStringLiteral("User"), QStringLiteral("Time")});
    // The reason and the description share what the amount, user and time leave.
    PayoutGrid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    btnPettyPrint = button(tab, QStringLiteral("btnPettyPrint"), QStringLiteral("Print List"));
    auto *content = new QWidget(tab);
    auto *l = new QVBoxLayout(content);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(PayoutGrid, 1);
    l->addWidget(btnPettyPrint, 0, Qt::AlignLeft);
    auto *layout = new QVBoxLayout(tab);
    layout->addWidget(box(tab, QStringLiteral("Cash Payout / Petty Cash Payment"), content));
    return tab;
}

QWidget *TfrmTableStats::buildGraphTab()
{
    auto *tab = new QWidget;
    AmountGraph = new BarGraph(tab);
    AmountGraph->setObjectName(QStringLiteral("AmountGraph"));
    AmountGraph->setFullHeight(m_fullBarHeight);
    AmountGraph->setScale(true);
    PayModeGraph = new BarGraph(tab);
    PayModeGraph->setObjectName(QStringLiteral("PayModeGraph"));
    // Both graphs measure their bars against the same full height the figures were scaled with.
    PayModeGraph->setFullHeight(m_fullBarHeight);

    // The amounts beside the summary bars.
    auto *amounts = new QGridLayout;
    // The six arrays run in SummaryBar order, Turnover to Overrides. showFigures relies on this
    // when it turns the index i into SummaryBar(i) for each label.
    const char *names[6] = {"lblTOver", "lblCost", "lblProfit", "lblDisc", "lblVoid", "lblOveride"};
    const char *captions[6] = {"Turnover", "Cost", "Gross Profit", "Discounts", "Voids", "Price Override"};
    std::array<QLabel *, 6> labels{};
    for (int i = 0; i < 6; ++i) {
        labels[size_t(i)] = label(tab, QLatin1String(names[i]), QStringLiteral("0.00"));
        labels[size_t(i)]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        amounts->addWidget(swatch(tab, DashboardColours::Summary[i]), i, 0);
        amounts->addWidget(new QLabel(QLatin1String(captions[i]), tab), i, 1);
        amounts->addWidget(labels[size_t(i)], i, 2);
    }
    lblTOver = labels[0], lblCost = labels[1], lblProfit = labels[2], lblDisc = labels[3], lblVoid = labels[4], lblOveride = labels[5];
    lblCostA = label(tab, QStringLiteral("lblCostA"), QStringLiteral("Cost (0.00%)"));
    lblGPA = label(tab, QStringLiteral("lblGPA"), QStringLiteral("GP (0.00%)"));
    for (QLabel *l : {lblCostA, lblGPA})
        l->setStyleSheet(QStringLiteral("font-weight: bold;"));
    // The cost and gross-profit percentages take rows 6 and 7 across both text columns. Row 8
    // stretches to push everything to the top.
    amounts->addWidget(lblCostA, 6, 1, 1, 2);
    amounts->addWidget(lblGPA, 7, 1, 1, 2);
    amounts->setRowStretch(8, 1);
    auto *amountSide = new QWidget(tab);
    auto *amountRow = new QHBoxLayout(amountSide);
    amountRow->setContentsMargins(0, 0, 0, 0);
    amountRow->addWidget(AmountGraph, 3);
    amountRow->addLayout(amounts, 2);

    auto *payLegend = new QGridLayout;
    for (int i = 0; i < 6; ++i) {
        lblPtp[size_t(i)] = label(tab, QStringLiteral("lblPtp%1").arg(i + 1), QStringLiteral("<none>"));
        payLegend->addWidget(swatch(tab, DashboardColours::Pay[i]), i, 0);
        payLegend->addWidget(lblPtp[size_t(i)], i, 1);
    }
    payLegend->setRowStretch(6, 1);
    gPayMode = grid(tab, QStringLiteral("gPayMode"), {QStringLiteral("Type"), QStringLiteral("Amount")});
    auto *paySide = new QWidget(tab);
    auto *payRow = new QHBoxLayout(paySide);
    payRow->setContentsMargins(0, 0, 0, 0);
    payRow->addWidget(PayModeGraph, 2);
    payRow->addLayout(payLegend, 2);
    payRow->addWidget(gPayMode, 3);

    StationSumm = grid(tab, QStringLiteral("StationSumm"), {QStringLiteral("Station"), QStringLiteral("Amount")});
    WaiterSumm = grid(tab, QStringLiteral("WaiterSumm"), {QStringLiteral("User/Waitron"), QStringLiteral("Amount")});
    Payouts = grid(tab, QStringLiteral("Payouts"), {QStringLiteral("Station"), QStringLiteral("Amount")});
    btnPrintGraph = button(tab, QStringLiteral("btnPrintGraph"), QStringLiteral("Print"));

    auto *graphs = new QHBoxLayout;
    graphs->addWidget(box(tab, QStringLiteral("Amount Summary"), amountSide), 1);
    graphs->addWidget(box(tab, QStringLiteral("Payment Mode Summary"), paySide), 1);
    auto *lists = new QHBoxLayout;
    lists->addWidget(box(tab, QStringLiteral("POS Station Summary"), StationSumm));
    lists->addWidget(box(tab, QStringLiteral("User/Waitron Summary"), WaiterSumm));
    lists->addWidget(box(tab, QStringLiteral("Payouts Summary"), Payouts));
    auto *layout = new QVBoxLayout(tab);
    layout->addLayout(graphs);
    layout->addLayout(lists, 1);
    layout->addWidget(btnPrintGraph, 0, Qt::AlignLeft);
    return tab;
}

QWidget *TfrmTableStats::buildClockingsTab()
{
    auto *tab = new QWidget;
    ClockInGrid = grid(tab, QStringLiteral("qClockIn"), {QStringLiteral("User"), QStringLiteral("Time In"), QStringLiteral("Date In")});
    ClockOutGrid = grid(tab, QStringLiteral("qClockOut"),
                        {QStringLiteral("User"), QStringLiteral("Date"), QStringLiteral("Time In"), QStringLiteral("Time Out"), QStringLiteral("Hrs   Min  Sec")});
    // The header item exists because grid() set the captions, and the tooltip explains the
    // combined hours, minutes and seconds column.
    ClockOutGrid->horizontalHeaderItem(4)->setToolTip(QStringLiteral("Hours Worked"));
    fromDate = new QDateEdit(tab);
    toDate = new QDateEdit(tab);
    fromDate->setObjectName(QStringLiteral("fromDate"));
    toDate->setObjectName(QStringLiteral("toDate"));
    for (QDateEdit *d : {fromDate, toDate}) {
        d->setDisplayFormat(DateText::DayFormat);
        d->setCalendarPopup(true);
    }
    DsFancyButton6 = button(tab, QStringLiteral("DsFancyButton6"), QStringLiteral("Refresh"));
    btnPrntClocks = button(tab, QStringLiteral("btnPrntClocks"), QStringLiteral("Print"));
    btnExportClocking = button(tab, QStringLiteral("btnExportClocking"), QStringLiteral("Export"));

    auto *range = new QHBoxLayout;
    range->addWidget(new QLabel(QStringLiteral("From"), tab));
    range->addWidget(fromDate);
    range->addWidget(new QLabel(QStringLiteral("To"), tab));
    range->addWidget(toDate);
    range->addWidget(DsFancyButton6);
    range->addStretch();
    range->addWidget(btnPrntClocks);
    range->addWidget(btnExportClocking);
    auto *out = new QWidget(tab);
    auto *outLayout = new QVBoxLayout(out);
    outLayout->setContentsMargins(0, 0, 0, 0);
    outLayout->addLayout(range);
    outLayout->addWidget(ClockOutGrid, 1);
    auto *layout = new QHBoxLayout(tab);
    layout->addWidget(box(tab, QStringLiteral("Logged In"), ClockInGrid), 2);
    layout->addWidget(box(tab, QStringLiteral("Logged Out"), out), 5);
    return tab;
}

QWidget *TfrmTableStats::buildMonthTab()
{
    auto *tab = new QWidget;
    cmbYear = new QComboBox(tab);
    cmbYear->setObjectName(QStringLiteral("cmbYear"));
    pgYoy = new BarGraph(tab);
    pgYoy->setObjectName(QStringLiteral("pgYoy"));
    pgYoy->setFullHeight(m_fullBarHeight);
    lblTbY = label(tab, QStringLiteral("lblTbY"));
    lblLbY = label(tab, QStringLiteral("lblLbY"));
    // The two year captions get the chosen year and the year before it in showMonth().
    YearGrid = grid(tab, QStringLiteral("YearGrid"), {QStringLiteral("Month"), QStringLiteral(" Year"), QStringLiteral(" Year")});
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Year"), tab));
    top->addWidget(cmbYear);
    top->addSpacing(30);
    top->addWidget(swatch(tab, ThisYearColour));
    top->addWidget(lblTbY);
    top->addSpacing(16);
    top->addWidget(swatch(tab, LastYearColour));
    top->addWidget(lblLbY);
    top->addStretch();
    auto *row = new QHBoxLayout;
    // The box has no title, but it is named so that it can be found by its object name.
    auto *graphBox = box(tab, QString(), pgYoy);
    graphBox->setObjectName(QStringLiteral("pgYoyBox"));
    row->addWidget(graphBox, 3);
    row->addWidget(YearGrid, 2);
    auto *layout = new QVBoxLayout(tab);
    layout->addLayout(top);
    layout->addLayout(row, 1);
    return tab;
}

void TfrmTableStats::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // FormShow runs on every show, so reopening the dialog resets the tabs and dates and queries
    // again.
    FormShow();
}

void TfrmTableStats::FormShow()
{
    m_showing = true;
    PageControl->setCurrentIndex(0);
    cxPageControl1->setCurrentIndex(0);
    // The transaction date is today's calendar date; the clockings are those of the trading date.
    const QDate today = m_dm.Now().date();
    qDate->setDate(today);
    const QDate trading = GlobVars::TradingDate.isValid() ? GlobVars::TradingDate : today;
    fromDate->setDate(trading);
    toDate->setDate(trading);
    // PTypeNames entries 1 to 3 name grid columns 8 to 10. A blank name hides its column.
    QLabel *const headings[3] = {lblPt4, lblPt5, lblPt6};
    for (int i = 0; i < 3; ++i) {
        const QString name = GlobVars::PTypeNames[size_t(1 + i)].trimmed();
        headings[i]->setText(name);
        InvHeadGrid->horizontalHeaderItem(8 + i)->setText(name);
        InvHeadGrid->setColumnHidden(8 + i, name.isEmpty());
    }
    cmbYear->clear();
    // The years run from 2020 to the current year, so index today.year() - 2020 selects the
    // current year. For example, 2026 is index 6.
    for (int year = 2020; year <= today.year(); ++year)
        cmbYear->addItem(QString::number(year));
    cmbYear->setCurrentIndex(today.year() - 2020);
    m_showing = false;
    DoQuery();
    ClockQuery();
}

void TfrmTableStats::DoQuery()
{
    // The date picker's date becomes the figures' date before the query runs.
    figures.setDate(qDate->date());
    // If the query throws, showingDbErrors reports it and the grids keep what they showed. The
    // figures then hold the last full refresh.
    if (showingDbErrors([&] { figures.DoQuery(); }))
        showFigures();
    // The month graph is redrawn whether or not the day's query succeeded, and the inner tabs go
    // back to the first one.
    DoYoYQuery();
    cxPageControl1->setCurrentIndex(0);
}

void TfrmTableStats::showFigures()
{
    const DashboardFigures &f = figures;
    QVector<QStringList> rows;
    for (const DashboardInvoiceRow &r : f.invoices)
        rows.push_back({QString::number(r.invNo), r.time, fmt(Spaced, r.items), r.cashier, fmt(Spaced, r.total), fmt(Spaced, r.cash), fmt(Spaced, r.card),
                        fmt(Spaced, r.eft), fmt(Spaced, r.types456[0]), fmt(Spaced, r.types456[1]), fmt(Spaced, r.types456[2])});
    // The invoice number and all the amounts are right-aligned. The time in column 1 and the
    // cashier in column 3 stay left.
    fill(InvHeadGrid, rows, {0, 2, 4, 5, 6, 7, 8, 9, 10});
    lblCloseTot->setText(f.lblCloseTot());
    lblOTCount->setText(f.lblOTCount());

    rows.clear();
    for (const NamedAmount &m : f.payModes)
        rows.push_back({m.name, fmt(Grouped, m.amount)});
    fill(PayModeGrid, rows, {1});
    rows.clear();
    for (const CreditRow &c : f.credits)
        rows.push_back({c.cType(), fmt(Grouped, c.dAmount())});
    fill(CreditsGrid, rows, {1});
    rows.clear();
    for (const CashierStat &s : f.cashiers)
        rows.push_back({s.cashier, fmt(Grouped, s.turnover), QString::number(s.bills)});
    fill(WtrClGrid, rows, {1, 2});
    rows.clear();
    for (const PayoutRow &p : f.payouts)
        rows.push_back({p.reason, p.desc, fmt(Spaced, p.amount), p.user, p.time});
    fill(PayoutGrid, rows, {2});

    // The bars are named by the legends beside them, colour for colour.
    QVector<GraphGroup> summary;
    // Each summary bar is a group of its own with no caption. Its colour is what ties it to the
    // swatch and label beside it.
    for (int i = 0; i < 6; ++i)
        summary.push_back({QString(), {{f.summaryHeights[size_t(i)], DashboardColours::Summary[i]}}});
    AmountGraph->setGroups(summary);
    QLabel *const amounts[6] = {lblTOver, lblCost, lblProfit, lblDisc, lblVoid, lblOveride};
    for (int i = 0; i < 6; ++i)
        amounts[i]->setText(f.amountLabel(DashboardFigures::SummaryBar(i)));
    lblGPA->setText(f.lblGPA());
    lblCostA->setText(f.lblCostA());
    QVector<GraphGroup> pay;
    for (int i = 0; i < 6; ++i) {
        pay.push_back({QString(), {{f.payHeights[size_t(i)], DashboardColours::Pay[i]}}});
        lblPtp[size_t(i)]->setText(f.payLabels[size_t(i)]);
    }
    PayModeGraph->setGroups(pay);
    fill(gPayMode, named(f.payModes), {1});
    fill(StationSumm, named(f.stations), {1});
    rows.clear();
    // The cashier list fills two grids: the payment tab shows Grouped amounts with bill counts,
    // and the graph tab shows Spaced amounts only.
    for (const CashierStat &s : f.cashiers)
        rows.push_back({s.cashier, fmt(Spaced, s.turnover)});
    fill(WaiterSumm, rows, {1});
    fill(Payouts, named(f.payoutStations), {1});
}

void TfrmTableStats::DoYoYQuery()
{
    bool ok = false;
    // If the combo box text is not a number, for example because it is empty, nothing is queried.
    const int year = cmbYear->currentText().toInt(&ok);
    if (!ok)
        return;
    DashboardFigures::MonthGraph graph;
    // On a database error or a year with no data, month and the graph stay as they were.
    if (!showingDbErrors([&] { graph = figures.DoYoYQuery(year); }))
        return;
    if (graph.noData) {
        // No invoice on file at all: the graph keeps what it showed.
        ShowNotify(QStringLiteral("No data found"), 1, 1, false);
        return;
    }
    // month is kept as a member so that showMonth can redraw from it alone.
    month = graph;
    showMonth();
}

void TfrmTableStats::showMonth()
{
    const auto &names = DashboardFigures::monthNames();
    QVector<QStringList> rows;
    QVector<GraphGroup> bars;
    const QString mask = QStringLiteral("### ### ##0.00");
    for (int m = 0; m < 12; ++m) {
        rows.push_back({names[size_t(m)], fmt(mask, month.thisYear[size_t(m)]), fmt(mask, month.lastYear[size_t(m)])});
        // Each month is a captioned group of two bars, the chosen year first. For 2026 the labels
        // read "Chosen Year (2026)" and "Previous Year (2025)".
        bars.push_back({names[size_t(m)], {{month.thisHeights[size_t(m)], ThisYearColour}, {month.lastHeights[size_t(m)], LastYearColour}}});
    }
    fill(YearGrid, rows, {1, 2});
    pgYoy->setGroups(bars);
    const QString y = QString::number(month.year), previous = QString::number(month.year - 1);
    lblTbY->setText(QStringLiteral("Chosen Year (") + y + QLatin1Char(')'));
    lblLbY->setText(QStringLiteral("Previous Year (") + previous + QLatin1Char(')'));
    YearGrid->horizontalHeaderItem(1)->setText(QStringLiteral(" Year (") + y + QLatin1Char(')'));
    YearGrid->horizontalHeaderItem(2)->setText(QStringLiteral(" Year (") + previous + QLatin1Char(')'));
    // An explicit repaint is requested after the groups change.
    pgYoy->update();
}

void TfrmTableStats::ClockQuery()
{
    QVector<Clocking> out, in;
    // Both lists are read inside one guard and stored only after both succeed. This keeps
    // clockOut, which print and export use, matching the grids.
    if (!showingDbErrors([&] {
            out = figures.ClockQuery(fromDate->date(), toDate->date());
            in = figures.clockedIn();
        }))
        return;
    clockOut = out;
    clockIn = in;
    QVector<QStringList> rows;
    for (const Clocking &c : clockOut)
        rows.push_back({c.name, c.inDate(), c.inTime(), c.outTime(),
                        QStringLiteral("%1   %2   %3").arg(c.hours, 3).arg(c.mins, 2, 10, QLatin1Char('0')).arg(c.secs, 2, 10, QLatin1Char('0'))});
    fill(ClockOutGrid, rows, {4});
    rows.clear();
    for (const Clocking &c : clockIn)
        rows.push_back({c.name, c.inTime(), c.inDate()});
    fill(ClockInGrid, rows);
}

void TfrmTableStats::cxPageControl1Change()
{
    btnSummary->setVisible(cxPageControl1->currentIndex() != 3);
}

bool TfrmTableStats::printSlip(const QStringList &lines)
{
    // An empty failure text means the slip was sent. Otherwise the reason is shown and false is
    // returned.
    const QString failure = SendSlip(m_printer, Utils::SlipPrinterName, DashboardSlips::JobName, lines, false);
    if (failure.isEmpty())
        return true;
    ShowNotify(QStringLiteral("Dashboard slip not printed\r\r") + failure, 1, 1, true);
    return false;
}

bool TfrmTableStats::printList(QStringList (DashboardSlips::*list)() const)
{
    // Each print builds a fresh DashboardSlips over the current figures. It uses the picker's date
    // for the footer's trading date and Now() for the printed time.
    const DashboardSlips slips(figures, qDate->date(), m_dm.Now());
    // The member pointer picks which single list goes between the header and the footer.
    return printSlip(slips.job({(slips.*list)()}));
}

bool TfrmTableStats::btnTransClick() { return printList(&DashboardSlips::Invoices); }
bool TfrmTableStats::btnWtrClStatClick() { return printList(&DashboardSlips::WtrClStats); }
bool TfrmTableStats::btnPayModeClick() { return printList(&DashboardSlips::PayMode); }
bool TfrmTableStats::btnCreditsClick() { return printList(&DashboardSlips::Credits); }
bool TfrmTableStats::btnPettyPrintClick() { return printList(&DashboardSlips::PettyCash); }

bool TfrmTableStats::btnSummaryClick()
{
    // The summary prints the five lists as one job, under one header and footer.
    return printSlip(DashboardSlips(figures, qDate->date(), m_dm.Now()).summary());
}

bool TfrmTableStats::btnPrntClocksClick()
{
    const DashboardSlips slips(figures, qDate->date(), m_dm.Now());
    // This prints clockOut as the last successful ClockQuery left it, without querying again.
    return printSlip(slips.job({slips.Clockings(clockOut)}));
}

bool TfrmTableStats::btnExportClockingClick()
{
    // When no export folder is set, the file goes to the process's current directory.
    const QString folder = exportFolder.isEmpty() ? QDir::currentPath() : exportFolder;
    const QString failure = ExportClockings(clockOut, folder);
    if (failure.isEmpty()) {
        // The file keeps the code page its readers expect; names it could not hold exactly are named.
        const QStringList notExact = ClockingNamesNotExact(clockOut);
        if (!notExact.isEmpty())
            ShowNotify(TextRules::notWrittenExactly(QLatin1String(ClockingExportFile), notExact, folder), 2, 1, true);
        return true;
    }
    ShowNotify(QStringLiteral("The clockings were not exported\r\r") + failure, 1, 1, true);
    return false;
}

TQRStandardPreview *TfrmTableStats::btnPrintGraphClick()
{
    DashboardPrintInput in;
    // The bar heights come from the figures. The amounts, percentages and legends come from the
    // label texts, so the print shows exactly what the screen shows.
    in.summaryBars = figures.summaryHeights;
    in.payBars = figures.payHeights;
    QLabel *const amounts[6] = {lblTOver, lblCost, lblProfit, lblDisc, lblVoid, lblOveride};
    for (int i = 0; i < 6; ++i) {
        in.amounts[size_t(i)] = amounts[i]->text();
        in.payLabels[size_t(i)] = lblPtp[size_t(i)]->text();
    }
    in.costPercent = lblCostA->text();
    in.gpPercent = lblGPA->text();
    in.company = GlobVars::CompanyName;
    in.tradingDate = qDate->date();
    // The four lists are read back from the graph tab's grids through gridLines(), taking their
    // first two columns as text.
    in.stations = gridLines(StationSumm);
    in.users = gridLines(WaiterSumm);
    in.payModes = gridLines(gPayMode);
    in.payouts = gridLines(Payouts);
    TfrmDashBoardRep report;
    // A window of its own over the dashboard, which stays open beside it.
    return previewReport(report.prepare(in, m_dm.Now()), this);
}

void TfrmTableStats::btnUserOptsClick()
{
    // currentRow() is -1 when no row is selected. The grid's rows follow figures.invoices one for
    // one, so a valid row indexes the same entry.
    const int row = InvHeadGrid->currentRow();
    if (row < 0 || row >= figures.invoices.size()) {
        ShowNotify(QStringLiteral("Please select an invoice to reprint"), 2, 1, false);
        return;
    }
    // Any tender row of an invoice reprints that whole invoice by its number.
    if (ReprintBill)
        ReprintBill(figures.invoices[row].invNo);
}
