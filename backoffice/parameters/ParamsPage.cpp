/*
 * Builds the System Parameters page and moves its values between the widgets and the stored System
 * row. The constructor lays out tabbed pages through a Builder; each control tied to a column adds
 * a Binding to m_bindings, and the list pages attach ParameterList models to grids.
 * ParametersClick loads the lists and this terminal's values, showValues puts each value into its
 * widget by kind, and the enabling rules then match the dependent controls. SysSaveBtnClick
 * commits open grid editors, reads the widgets through currentValues, validates them, writes
 * pending list rows and saves, then emits saved; SysCancelBtnClick drops pending rows and emits
 * exitRequested.
 */
#include "ParamsPage.h"

#include "ParameterLists.h"
#include "backoffice/foundation/SettingsCopies.h"
#include "backoffice/foundation/DModule.h"
#include "backoffice/foundation/DirSelect.h"
#include "backoffice/foundation/MailerRule.h"
#include "common/ColumnEdits.h"
#include "common/GlobVars.h"
#include "common/ShowDbError.h"
#include "common/Utils.h"
#include "common/formNotify.h"
#include "platform/RawPrinter.h"

#include <QApplication>
#include <QBuffer>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QTextBlock>
#include <QVBoxLayout>

// Ties one System column to one widget: kind says how showValues and currentValues cast the widget
// and convert the value, and group is set only for Radio, where the button ids are the stored
// numbers.
struct ParamsPage::Binding {
    enum Kind { Flag, Radio, Whole, Amount, Text, ComboIndex, ComboText, ComboNumber, Memo };
    QString column;
    QWidget *widget;
    Kind kind;
    QButtonGroup *group = nullptr;
};

namespace {

// Keeps a memo to its number of lines: a line typed past the limit is taken out at once.
void limitLines(QPlainTextEdit *memo, int lines)
{
    // Runs after every change: while the memo has more blocks than allowed, the first block past
    // the limit is removed, so a sixth line typed into a five-line memo goes at once and a paste
    // of several extra lines loops until the count fits.
    QObject::connect(memo, &QPlainTextEdit::textChanged, memo, [memo, lines] {
        QTextDocument *doc = memo->document();
        while (doc->blockCount() > lines) {
            QTextCursor cursor(doc->findBlockByNumber(lines));
            cursor.select(QTextCursor::BlockUnderCursor);
            cursor.removeSelectedText();
        }
    });
}

// Gives the texts from to to, both included, with the prefix: numbers(1, 3, "COM") gives COM1,
// COM2, COM3, and a from above to gives an empty list.
QStringList numbers(int from, int to, const QString &prefix = QString())
{
    QStringList items;
    for (int i = from; i <= to; ++i)
        items << prefix + QString::number(i);
    return items;
}

} // namespace

// Makes the controls of the page, each with its label and its binding to a column.
class ParamsPage::Builder
{
public:
    // The builder appends every binding it makes to the page's own list, in build order, which is
    // the order showValues and currentValues walk.
    Builder(ParamsPage *page, QVector<Binding> &bindings) : m_page(page), m_bindings(bindings) {}

    // A sub-page of columns; add() goes to the column chosen last.
    // Closes the last column and page: what they hold stays at the top left.
    void finish()
    {
        // The stretches push the last column's content to its top and the columns to the page's
        // left.
        if (m_column)
            m_column->addStretch(1);
        if (m_columns)
            m_columns->addStretch(1);
        m_column = nullptr;
        m_columns = nullptr;
    }
    QWidget *startPage(const QString &title)
    {
        finish();
        // Each tab is a scroll area, so a tall column scrolls instead of stretching the page.
        auto *scroll = new QScrollArea(m_page->ParameterPage);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        auto *inner = new QWidget(scroll);
        m_columns = new QHBoxLayout(inner);
        m_columns->setSpacing(14);
        scroll->setWidget(inner);
        m_page->ParameterPage->addTab(scroll, title);
        // m_inner is the parent of groups and plain rows until the next page starts.
        m_inner = inner;
        return inner;
    }
    void column()
    {
        // The column being left gets its closing stretch here, and the group and form are reset so
        // the next rows start fresh in the new column.
        if (m_column)
            m_column->addStretch(1);
        m_column = new QVBoxLayout;
        m_column->setSpacing(8);
        m_columns->addLayout(m_column);
        m_form = nullptr;
        m_group = nullptr;
    }
    // A titled group; the controls that follow go into its form until endGroup.
    QGroupBox *group(const QString &title, const QString &name = QString())
    {
        // A group stays open until endGroup, the next group or the next column; a group without a
        // name stays unnamed.
        m_group = new QGroupBox(title, m_inner);
        if (!name.isEmpty())
            m_group->setObjectName(name);
        m_form = new QFormLayout(m_group);
        m_form->setLabelAlignment(Qt::AlignRight);
        m_column->addWidget(m_group);
        return m_group;
    }
    void endGroup()
    {
        m_group = nullptr;
        m_form = nullptr;
    }
    // Controls are parented to the open group, or to the page's inner widget between groups.
    QWidget *parent() const { return m_group ? static_cast<QWidget *>(m_group) : m_inner; }
    void row(const QString &caption, QWidget *field, const QString &labelName = QString())
    {
        // Rows outside a group share one frameless form, made on the first such row and kept until
        // a group, a loose row or a column resets m_form.
        if (!m_form) {
            auto *plain = new QWidget(m_inner);
            m_form = new QFormLayout(plain);
            m_form->setContentsMargins(0, 0, 0, 0);
            m_form->setLabelAlignment(Qt::AlignRight);
            m_column->addWidget(plain);
        }
        if (caption.isEmpty()) {
            // An empty caption gives a row across both form columns, as the grids and button bars
            // use.
            m_form->addRow(field);
            return;
        }
        auto *label = new QLabel(caption, parent());
        if (!labelName.isEmpty())
            label->setObjectName(labelName);
        m_form->addRow(label, field);
    }
    void looseRow(QWidget *field)
    {
        // A control standing between the groups.
        m_form = nullptr;
        m_group = nullptr;
        m_column->addWidget(field);
    }

    QCheckBox *flag(const QString &caption, const char *name, const char *column)
    {
        auto *box = new QCheckBox(caption, parent());
        box->setObjectName(QLatin1String(name));
        bind(column, box, Binding::Flag);
        // A flag joins the open form, or stands directly in the column when no form is open.
        if (m_form)
            m_form->addRow(box);
        else
            m_column->addWidget(box);
        return box;
    }
    QGroupBox *radio(const QString &title, const char *name, const char *column, const QStringList &items)
    {
        auto *box = new QGroupBox(title, parent());
        box->setObjectName(QLatin1String(name));
        auto *layout = new QVBoxLayout(box);
        layout->setSpacing(2);
        // The button ids are the item indexes, which are the numbers stored for the column.
        auto *group = new QButtonGroup(box);
        for (int i = 0; i < items.size(); ++i) {
            auto *button = new QRadioButton(items[i], box);
            button->setObjectName(QLatin1String(name) + QString::number(i));
            group->addButton(button, i);
            layout->addWidget(button);
        }
        // The first item starts checked, so the group never shows no choice.
        group->button(0)->setChecked(true);
        // The binding is added here rather than through bind, since a radio binding carries its
        // button group and has no typed text to limit.
        m_bindings.push_back({QLatin1String(column), box, Binding::Radio, group});
        if (m_form)
            m_form->addRow(box);
        else
            m_column->addWidget(box);
        return box;
    }
    QSpinBox *whole(const QString &caption, const char *name, const char *column, int minimum, int maximum)
    {
        auto *box = new QSpinBox(parent());
        box->setObjectName(QLatin1String(name));
        box->setRange(minimum, maximum);
        box->setMaximumWidth(90);
        bind(column, box, Binding::Whole);
        row(caption, box);
        return box;
    }
    QDoubleSpinBox *amount(const QString &caption, const char *name, const char *column, double maximum = 99999999.99, int decimals = 2,
                           const QString &labelName = QString())
    {
        auto *box = new QDoubleSpinBox(parent());
        box->setObjectName(QLatin1String(name));
        // Amounts start at 0; the default maximum holds a money amount with two decimals.
        box->setRange(0, maximum);
        box->setDecimals(decimals);
        box->setMaximumWidth(110);
        bind(column, box, Binding::Amount);
        row(caption, box, labelName);
        return box;
    }
    QLineEdit *text(const QString &caption, const char *name, const char *column, int maxLength, const QString &labelName = QString())
    {
        auto *edit = new QLineEdit(parent());
        edit->setObjectName(QLatin1String(name));
        edit->setMaxLength(maxLength);
        // A null column gives an unbound edit, filled and read by hand (the biometric path, the
        // company name).
        if (column)
            bind(column, edit, Binding::Text);
        row(caption, edit, labelName);
        return edit;
    }
    QComboBox *combo(const QString &caption, const char *name, const char *column, const QStringList &items, Binding::Kind kind,
                     const QString &labelName = QString())
    {
        auto *box = new QComboBox(parent());
        box->setObjectName(QLatin1String(name));
        box->addItems(items);
        // A text combo is typed into only when it starts without items, as the printer combos do;
        // their items arrive in ParametersClick.
        box->setEditable(kind == Binding::ComboText && items.isEmpty());
        if (kind == Binding::ComboNumber)
            box->setMaximumWidth(90);
        bind(column, box, kind);
        row(caption, box, labelName);
        return box;
    }
    QPlainTextEdit *memo(const QString &caption, const char *name, const char *column, int lines)
    {
        // A memo goes straight into the column under its own label, not into a form.
        auto *label = new QLabel(caption, m_inner);
        auto *memo = new QPlainTextEdit(m_inner);
        memo->setObjectName(QLatin1String(name));
        memo->setFixedWidth(640);
        // The height holds the given number of lines plus a margin for the frame.
        memo->setFixedHeight(memo->fontMetrics().lineSpacing() * lines + 14);
        limitLines(memo, lines);
        bind(column, memo, Binding::Memo);
        m_column->addWidget(label);
        m_column->addWidget(memo);
        return memo;
    }
    // An edit with a folder button beside it.
    QLineEdit *folder(const QString &caption, const char *name, const char *column, const QString &dialogCaption)
    {
        auto *holder = new QWidget(parent());
        auto *layout = new QHBoxLayout(holder);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *edit = new QLineEdit(holder);
        edit->setObjectName(QLatin1String(name));
        edit->setMaxLength(40);
        edit->setMinimumWidth(220);
        auto *button = new QPushButton(QStringLiteral("..."), holder);
        button->setObjectName(QStringLiteral("btn_") + QLatin1String(name));
        button->setFixedWidth(30);
        layout->addWidget(edit, 1);
        layout->addWidget(button);
        bind(column, edit, Binding::Text);
        row(caption, holder);
        ParamsPage *page = m_page;
        // The button finds its edit again by object name through chooseFolder when clicked.
        const QString editName = QLatin1String(name);
        QObject::connect(button, &QPushButton::clicked, page, [page, editName, dialogCaption] { page->chooseFolder(editName, dialogCaption); });
        return edit;
    }
    void bind(const char *column, QWidget *widget, Binding::Kind kind)
    {
        m_bindings.push_back({QLatin1String(column), widget, kind});
        // What is typed fits the column, wherever the edit's own limit would take more.
        QLineEdit *typed = kind == Binding::Text ? static_cast<QLineEdit *>(widget)
                           : kind == Binding::ComboText ? static_cast<QComboBox *>(widget)->lineEdit()
                                                         : nullptr;
        // A 40-character edit on a System column 30 wide gets a maximum length of 30; a width of 0
        // or less leaves the edit's own limit.
        const int width = textColumnWidth(u"System", QString::fromLatin1(column));
        if (typed && width > 0 && typed->maxLength() > width)
            typed->setMaxLength(width);
    }

private:
    ParamsPage *m_page;
    QVector<Binding> &m_bindings;
    QWidget *m_inner = nullptr;
    QHBoxLayout *m_columns = nullptr;
    QVBoxLayout *m_column = nullptr;
    QGroupBox *m_group = nullptr;
    QFormLayout *m_form = nullptr;
};

// m_bindings is a heap vector the page owns and deletes in its destructor.
ParamsPage::ParamsPage(TDM &dm, QWidget *parent) : QWidget(parent), m_dm(dm), m_bindings(new QVector<Binding>)
{
    setObjectName(QStringLiteral("ParamsPage"));
    // The three hooks default to the printer names, a file dialog and the mailer rule; they are
    // public, so each call site checks them before use.
    printerNames = [] { return CupsRawPrinter().printerNames(); };
    chooseLogoFile = [this] {
        return QFileDialog::getOpenFileName(this, QStringLiteral("Load Image"), QDir::homePath(),
                                            QStringLiteral("Bitmaps (*.bmp);;Pictures (*.bmp *.png *.jpg *.jpeg)"));
    };
    applyMailerRule = [](bool autoSend) { MailerRule().apply(autoSend); };

    auto *layout = new QVBoxLayout(this);
    auto *heading = new QWidget(this);
    heading->setObjectName(QStringLiteral("pnlHeading"));
    // The heading takes strong focus so commitOpenEditors can move the focus there, closing any
    // open grid editor.
    heading->setFocusPolicy(Qt::StrongFocus);
    auto *headingLayout = new QHBoxLayout(heading);
    headingLayout->setContentsMargins(4, 0, 4, 0);
    auto *titles = new QVBoxLayout;
    auto *title = new QLabel(QStringLiteral("System Parameters"), heading);
    QFont titleFont = title->font();
    titleFont.setPointSize(titleFont.pointSize() + 4);
    titleFont.setBold(true);
    title->setFont(titleFont);
    titles->addWidget(title);
    titles->addWidget(new QLabel(QStringLiteral("Maintain system parameters and configuration"), heading));
    headingLayout->addLayout(titles, 1);
    auto *adHoc = new QPushButton(QStringLiteral("AdHoc"), heading);
    adHoc->setObjectName(QStringLiteral("btnAdHoc"));
    // AdHoc is made hidden and is connected to nothing here.
    adHoc->hide();
    auto *save = new QPushButton(QStringLiteral("Save"), heading);
    save->setObjectName(QStringLiteral("SysSaveBtn"));
    auto *exit = new QPushButton(QStringLiteral("Exit"), heading);
    exit->setObjectName(QStringLiteral("SysCancelBtn"));
    for (QPushButton *b : {save, exit}) {
        b->setMinimumSize(90, 32);
        headingLayout->addWidget(b);
    }
    headingLayout->addWidget(adHoc);
    layout->addWidget(heading);
    connect(save, &QPushButton::clicked, this, &ParamsPage::SysSaveBtnClick);
    connect(exit, &QPushButton::clicked, this, &ParamsPage::SysCancelBtnClick);

    ParameterPage = new QTabWidget(this);
    ParameterPage->setObjectName(QStringLiteral("ParameterPage"));
    layout->addWidget(ParameterPage, 1);

    // The pages are built in tab order, and finish closes the last column so its content stays at
    // the top.
    Builder b(this, *m_bindings);
    buildSystemPage(b);
    buildPosPage(b);
    buildListPages(b);
    buildTextPages(b);
    b.finish();

    // The enabling rules follow their boxes.
    connect(control<QCheckBox>(QStringLiteral("chkUsePole")), &QCheckBox::toggled, this, &ParamsPage::chkUsePoleClick);
    connect(control<QCheckBox>(QStringLiteral("chkRetWarn")), &QCheckBox::toggled, this, &ParamsPage::chkRetWarnPropertiesChange);
    connect(control<QCheckBox>(QStringLiteral("chkKeyCode")), &QCheckBox::toggled, this, &ParamsPage::chkKeyCodeClick);
    connect(control<QCheckBox>(QStringLiteral("chkFoneOrd")), &QCheckBox::toggled, this, &ParamsPage::chkFoneOrdPropertiesChange);
    // rdLayby is a checkbox, made by flag, so its toggled signal is used.
    connect(control<QCheckBox>(QStringLiteral("rdLayby")), &QCheckBox::toggled, this, &ParamsPage::rdLaybyClick);
    // clicked comes only from the user, not from setChecked at load, which is why ParametersClick
    // sets the loyalty widgets itself.
    connect(control<QCheckBox>(QStringLiteral("ckLoyalty")), &QCheckBox::clicked, this, &ParamsPage::ckLoyaltyClick);
    // The barcode radio's button group is reached through its binding, found by column.
    for (const Binding &binding : std::as_const(*m_bindings))
        if (binding.column == QLatin1String("BCType"))
            connect(binding.group, &QButtonGroup::idToggled, this, [this](int, bool on) {
                // In an exclusive group idToggled comes for the button turned off and the one
                // turned on; reacting only to the second updates the label once per change.
                if (on)
                    rdBarcodeTypePropertiesChange();
            });
}

ParamsPage::~ParamsPage()
{
    // m_bindings is a plain pointer the page owns, so it is deleted here.
    delete m_bindings;
}

void ParamsPage::buildSystemPage(Builder &b)
{
    // The System tab is built in three columns, each filled in turn below.
    b.startPage(QStringLiteral("System"));
    b.column();
    b.flag(QStringLiteral("Remind user to backup on back office close"), "chkBackRemind", "ConfDBback");
    b.radio(QStringLiteral("Inventory Cost Update Mode"), "rdCostMode", "CPMode",
            {QStringLiteral("Do not update"), QStringLiteral("Overwrite"), QStringLiteral("Average current && new cost")});
    b.group(QStringLiteral("Barcode Parameters"));
    // An empty label as the field makes a caption-only row, heading the start and length pair
    // below it.
    b.row(QStringLiteral("Item Code"), new QLabel(b.parent()));
    // Barcode start and character count both range from 0 to 16.
    b.whole(QStringLiteral("Start"), "edtICStart", "PeBcCdS", 0, 16);
    b.whole(QStringLiteral("#Chars"), "edtICChars", "PeBcCdNum", 0, 16);
    b.row(QStringLiteral("Quantity"), new QLabel(b.parent()));
    b.whole(QStringLiteral("Start"), "edtQTStart", "PeBcQtS", 0, 16);
    b.whole(QStringLiteral("#Chars"), "edtQTChars", "PeBcQtNum", 0, 16);
    auto *embedding = b.radio(QStringLiteral("Embedding"), "rdBarcodeType", "BCType", {QStringLiteral("Weight"), QStringLiteral("Price")});
    // This label inside the Embedding box names the chosen type; rdBarcodeTypePropertiesChange
    // keeps it in step with the buttons.
    auto *bcType = new QLabel(QStringLiteral("Weight"), embedding);
    bcType->setObjectName(QStringLiteral("lblBCType"));
    embedding->layout()->addWidget(bcType);
    b.endGroup();
    b.folder(QStringLiteral("Backup Path 1"), "edtDirectory", "BackupFolder", QStringLiteral("Select the 1st Backup directory"));
    b.folder(QStringLiteral("Backup Path 2"), "edtDirectory2", "BackupFolder2", QStringLiteral("Select the 2nd Backup directory"));
    b.folder(QStringLiteral("Backup Path 3"), "edtDirectory3", "BackupFolder3", QStringLiteral("Select the 3rd Backup directory"));
    // The printer combos start empty and editable; ParametersClick fills them with the printer
    // names before the values are shown.
    b.combo(QStringLiteral("Label Printer"), "cmbBCPrinter", "BCPrinter", {}, Binding::ComboText);
    b.combo(QStringLiteral("Slip Printer"), "cmbSlipPrinter", "SlipPrinter", {}, Binding::ComboText);
    // Unbound: showValues fills it from values.fpPath and currentValues reads it back.
    b.text(QStringLiteral("Biometric Path"), "edtFpPath", nullptr, 10);
    b.folder(QStringLiteral("Exports"), "edtScaleDir", "ScaleDir", QStringLiteral("Select the Scale Export directory"));
    b.group(QStringLiteral("Scale Export"));
    b.combo(QStringLiteral("Delimiter"), "cmbDelim", "ExpDelim",
            {QStringLiteral("Space"), QStringLiteral("Comma"), QStringLiteral("Tab"), QStringLiteral("Bar (|)"), QStringLiteral("Semicolon")},
            Binding::ComboIndex);
    b.endGroup();
    b.text(QStringLiteral("System prefix"), "edtPrefix", "SysPrefix", 10);
    b.flag(QStringLiteral("Purchases updates Back Stock"), "chkBStkUpdate", "UpdBStock");

    b.column();
    b.group(QStringLiteral("Static Parameters"));
    b.amount(QStringLiteral("Tillpoint Float"), "edtFloat", "Float");
    b.amount(QStringLiteral("VAT Rate"), "edtVatRate", "VatRate");
    // Percentages are capped at 100.
    b.amount(QStringLiteral("Royalty %"), "edtRoyalty", "Royalty", 100);
    // Three decimals; the label is named so the loyalty rules can hide it with its edit.
    b.amount(QStringLiteral("Loyalty point Rand value"), "edtLoyalRand", "LoyaltyRand", 100, 3, QStringLiteral("lblLoyalRand"));
    b.amount(QStringLiteral("Auto Tip %"), "edtTipPerc", "AutoTip", 100);
    b.flag(QStringLiteral("Solicit Extra Tips"), "ckXtraTips", "XtraTip");
    b.group(QStringLiteral("Module Activation"));
    b.flag(QStringLiteral("Debtors"), "chkDebtors", "UseDebtors");
    b.flag(QStringLiteral("Phone Ordering"), "chkFoneOrd", "UseOrders");
    b.flag(QStringLiteral("Laybys"), "rdLayby", "UseLayby");
    b.flag(QStringLiteral("Sales Reps"), "rdSalesReps", "UseSalesReps");
    b.flag(QStringLiteral("Client tracking"), "rdCltTrack", "CltTrack");
    b.flag(QStringLiteral("Use Tabs"), "rdTabs", "UseTabs");
    b.flag(QStringLiteral("Loyalty"), "ckLoyalty", "Loyalty");
    b.group(QStringLiteral("Customer Display"));
    b.flag(QStringLiteral("Use customer/pole display"), "chkUsePole", "UsePole");
    // Ports COM1 to COM12; the label is named so chkUsePoleClick can disable it with the combo.
    b.combo(QStringLiteral("COM port "), "cmbPolePort", "PolePort", numbers(1, 12, QStringLiteral("COM")), Binding::ComboText, QStringLiteral("lblPolePort"));
    b.row(QStringLiteral("Welcome messages"), new QLabel(b.parent()), QStringLiteral("lblPoleMsgs"));
    b.text(QStringLiteral("Line 1"), "edtPoleL1", "PoleMsg1", 20, QStringLiteral("lblPoleL1"));
    b.text(QStringLiteral("Line 2"), "edtPoleL2", "PoleMsg2", 20, QStringLiteral("lblPoleL2"));
    // The group is named so rdLaybyClick can enable or disable it as a whole.
    b.group(QStringLiteral("LayBy Options"), QStringLiteral("grpLayby"));
    b.amount(QStringLiteral("Minimum Deposit %"), "edtLBMinDep", "LBMinDep", 100);
    b.amount(QStringLiteral("Cancellation Surcharge %"), "edtLBCanSur", "LBCharge", 100);
    b.whole(QStringLiteral("LayBy Term (months)"), "edtLBTerm", "LBMaxDays", 0, 24);
    b.flag(QStringLiteral("Print labels for the items"), "chkLBItmPrnt", "PrintLBLbls");
    b.endGroup();
    b.radio(QStringLiteral("Order/Layby labels"), "rdLblPrinter", "OrdLblDest", {QStringLiteral("Slip printer"), QStringLiteral("Label printer")});

    b.column();
    b.group(QStringLiteral("System Parameters"));
    b.flag(QStringLiteral("Lock POS Desktop"), "chkLockDesk", "SysCpKBH");
    b.flag(QStringLiteral("Enable report auto-sending"), "chkAutoSend", "AutoSend");
    b.flag(QStringLiteral("Use Trading date"), "ckUseTradeDate", "UseTradDate");
    b.flag(QStringLiteral("Enable Cashup verification"), "ckCheckCashup", "CheckCashup");
    b.flag(QStringLiteral("Auto-generate PLU Codes"), "ckPLUGen", "AutoPLU");
    b.radio(QStringLiteral("POS action after Day-End"), "rdDEAction", "DEAction", {QStringLiteral("None"), QStringLiteral("Restart"), QStringLiteral("Shut down")});
    b.group(QStringLiteral("Quotations"));
    b.flag(QStringLiteral("Enable quotation system"), "chkQuotes", "QuotesOn");
    // Validity in days, up to 999999.
    b.whole(QStringLiteral("Quote validity (days)"), "edtQotPeriod", "QuoteValid", 0, 999999);
    b.group(QStringLiteral("Stockpoint names"));
    b.text(QStringLiteral("Back Stock"), "edtBackStock", "BackPoint", 15);
    // Five stockpoint edits, each taking its name and column from the tables at index i - 1.
    for (int i = 1; i <= 5; ++i) {
        static const char *const names[] = {"edSpoint1", "edSpoint2", "edSpoint3", "edSpoint4", "edSpoint5"};
        static const char *const columns[] = {"SPoint1", "SPoint2", "SPoint3", "SPoint4", "SPoint5"};
        b.text(QStringLiteral("S/Point %1").arg(i), names[i - 1], columns[i - 1], 15);
    }
    b.group(QStringLiteral("Clocking Options"));
    b.flag(QStringLiteral("Use Clocking system"), "ckClockSys", "ClockSys");
    b.flag(QStringLiteral("Cashier can work without Clock-In"), "ckAllowClkWtr", "ClkAllowWtr");
    // This box is built and bound, then hidden; its column is still loaded and saved.
    b.flag(QStringLiteral("Clock out waiter on cashup"), "ckCashClockOut", "ClkWtrOut")->hide();
    b.flag(QStringLiteral("Dayend: Clock Out is set to Clock In"), "ckClkOutToIn", "ClkOutAll");
    b.group(QStringLiteral("Opening Stock List"));
    b.flag(QStringLiteral("Auto print on POS startup"), "chkAutoStock", "OpenStockList");
    b.group(QStringLiteral("Back Office Cashup"));
    b.flag(QStringLiteral("Activate full coinage cashup"), "ckFullCashup", "FullCashup");
    b.endGroup();
}

void ParamsPage::buildPosPage(Builder &b)
{
    b.startPage(QStringLiteral("POS"));
    b.column();
    QGroupBox *types = b.group(QStringLiteral("Payment Types"));
    // The group's form layout is deleted so a grid can take its place, since a widget holds only
    // one layout.
    delete types->layout();
    auto *grid = new QGridLayout(types);
    const auto header = [&](const QString &text, int column) {
        auto *label = new QLabel(QStringLiteral("<b>%1</b>").arg(text), types);
        grid->addWidget(label, 0, column);
    };
    header(QStringLiteral("Enable"), 2);
    header(QStringLiteral("Drawer"), 3);
    struct TypeRow {
        const char *caption, *nameEdit, *nameColumn, *enable, *enableColumn, *drawer, *drawerColumn, *fixedName;
    };
    // Each row lists caption, name edit and column, enable box and column, drawer box and column,
    // and a fixed name; the first two types have fixed names instead of an edit, and the first has
    // no drawer box.
    const TypeRow rows[] = {
        {"P/Type1", nullptr, nullptr, "ckEnPt1", "EnPt1", nullptr, nullptr, "CASH"},
        {"P/Type2", nullptr, nullptr, "ckEnPt2", "EnPt2", "chkPT2", "OpenCardDraw", "CARD"},
        {"P/Type3", "edtEFT", "PType3", "ckEnPt3", "EnPt3", "chkPT3", "TillKickPT2", nullptr},
        {"P/Type4", "edtPT4", "PType4", "ckEnPt4", "EnPt4", "chkPT4", "TillKickPT3", nullptr},
        {"P/Type5", "edtPT5", "PType5", "ckEnPt5", "EnPt5", "chkPT5", "TillKickPT5", nullptr},
        {"P/Type6", "edtPT6", "PType6", "ckEnPt6", "EnPt6", "chkPT6", "TillKickPT6", nullptr},
    };
    // Payment type r goes to grid row r + 1, below the headers.
    for (int r = 0; r < 6; ++r) {
        const TypeRow &t = rows[r];
        grid->addWidget(new QLabel(QLatin1String(t.caption), types), r + 1, 0);
        if (t.fixedName) {
            grid->addWidget(new QLabel(QLatin1String(t.fixedName), types), r + 1, 1);
        } else {
            auto *name = new QLineEdit(types);
            name->setObjectName(QLatin1String(t.nameEdit));
            name->setMaxLength(10);
            name->setMaximumWidth(120);
            // The third type's name cannot be edited; showValues fills in "EFT" when it is stored
            // empty.
            if (r == 2)
                name->setReadOnly(true);
            b.bind(t.nameColumn, name, Binding::Text);
            grid->addWidget(name, r + 1, 1);
        }
        auto *enable = new QCheckBox(types);
        enable->setObjectName(QLatin1String(t.enable));
        b.bind(t.enableColumn, enable, Binding::Flag);
        grid->addWidget(enable, r + 1, 2, Qt::AlignCenter);
        if (t.drawer) {
            auto *drawer = new QCheckBox(types);
            drawer->setObjectName(QLatin1String(t.drawer));
            b.bind(t.drawerColumn, drawer, Binding::Flag);
            grid->addWidget(drawer, r + 1, 3, Qt::AlignCenter);
        }
    }
    b.endGroup();
    // Number combos store their chosen text as a number, so choosing "3" stores 3.
    b.combo(QStringLiteral("Invoices to print"), "cmbNumInv", "NoOfSlips", numbers(1, 5), Binding::ComboNumber);
    b.combo(QStringLiteral("Decimals points in quantity"), "cmbNumDecimal", "PeBcDecs", numbers(0, 3), Binding::ComboNumber);
    b.combo(QStringLiteral("lines to feed at end of slip"), "cmbLineFeeds", "SlipFeed", numbers(0, 10), Binding::ComboNumber);
    b.whole(QStringLiteral("POS screen idle timeout (seconds)"), "edtIdleTime", "IdleTimeout", 0, 999);
    b.flag(QStringLiteral("Warn on Retail < Cost"), "chkRetWarn", "RetailCPWarn");
    // A radio without a caption sits under the retail warning box and is enabled only while that
    // box is checked.
    b.radio(QString(), "rdWarnOpts", "PriceWarnMode", {QStringLiteral("Warn only"), QStringLiteral("Warn and block")});

    b.column();
    b.flag(QStringLiteral("Print Group items"), "chkPrtGroup", "PrintGrpItems");
    b.flag(QStringLiteral("Warn on Level < R/O Level"), "chkLevelWarn", "LevelWarn");
    b.flag(QStringLiteral("Print kitchen instructions on bill"), "chkKitInstBill", "PrintMods");
    b.flag(QStringLiteral("Return to Categories after ringup"), "chkRtnCats", "DeptReturn");
    b.flag(QStringLiteral("Cycle item modifiers"), "chkCycleMod", "CycleMods");
    b.flag(QStringLiteral("Accept coinage tender as selected"), "chkAccCoins", "CoinEnter");
    b.flag(QStringLiteral("Perform bill rounding"), "chkBillRound", "RoundOff");
    b.flag(QStringLiteral("Use item modifiers/instructions"), "ckUseMods", "UseMods");
    b.flag(QStringLiteral("Print order number on bill"), "chkPrintOrdNum", "PrintOrdNo");
    b.flag(QStringLiteral("Summarise quantity for similar Code/Qty items"), "chkQtySummarise", "QtySummary");
    b.flag(QStringLiteral("Print a Delivery note"), "ckDeliverNote", "PrintDelNote");
    b.flag(QStringLiteral("Print Dept totals on X-Report"), "chkDeptXTot", "DeptXTotal");
    b.flag(QStringLiteral("Dont scroll Modifiers"), "chkHoldMods", "HoldMods");
    // The group is named so chkFoneOrdPropertiesChange can enable it with phone ordering.
    b.group(QStringLiteral("Takeaway Order System"), QStringLiteral("grpTakeaway"));
    b.flag(QStringLiteral("Show line item prices on Order"), "chkOrdLineItm", "ShowOrderPrice");
    b.flag(QStringLiteral("Print labels for Order items"), "chkOrdLabels", "PrintOrdLbls");
    b.flag(QStringLiteral("Reset Order Number after Cashup"), "chkOrdNoReset", "ResetOrdNum");
    b.flag(QStringLiteral("Print a Order tag"), "chkOrdTag", "OrderTag");
    b.whole(QStringLiteral("Order is overdue over (mins)"), "edtOrdOvrMin", "OrdODMins", 0, 16);
    b.whole(QStringLiteral("Check overdue orders every (mins)"), "edtOrdFreq", "OrdChkMins", 0, 16);
    b.whole(QStringLiteral("Auto-order time for deferred orders (mins)"), "edtDeferOrder", "DeferTime", 0, 16);
    b.endGroup();

    b.column();
    QGroupBox *sections = b.group(QStringLiteral("Section Routing Names"));
    // As with the payment types, the form layout is replaced by a grid.
    delete sections->layout();
    auto *sectionGrid = new QGridLayout(sections);
    static const char *const sectionColumns[] = {"KitchenPrinter", "BarPrinter", "Printer3", "Printer4", "Printer5", "Printer6"};
    static const char *const sectionEdits[] = {"edtPrSect1", "edtPrSect2", "edtPrSect3", "edtPrSect4", "edtPrSect5", "edtPrSect6"};
    static const char *const kdsBoxes[] = {"ckKds1", "ckKds2", "ckKds3", "ckKds4", "ckKds5", "ckKds6"};
    static const char *const kdsColumns[] = {"UseKDS1", "UseKDS2", "UseKDS3", "UseKDS4", "UseKDS5", "UseKDS6"};
    // Six sections, each with an edit bound to its printer column and a KDS box bound to its
    // UseKDS column.
    for (int i = 0; i < 6; ++i) {
        sectionGrid->addWidget(new QLabel(QStringLiteral("Section %1").arg(i + 1), sections), i, 0);
        auto *edit = new QLineEdit(sections);
        edit->setObjectName(QLatin1String(sectionEdits[i]));
        edit->setMaxLength(10);
        edit->setMaximumWidth(120);
        b.bind(sectionColumns[i], edit, Binding::Text);
        sectionGrid->addWidget(edit, i, 1);
        auto *kds = new QCheckBox(QStringLiteral("route to KDS"), sections);
        kds->setObjectName(QLatin1String(kdsBoxes[i]));
        b.bind(kdsColumns[i], kds, Binding::Flag);
        sectionGrid->addWidget(kds, i, 2);
    }
    b.endGroup();
    QGroupBox *billMode = b.group(QStringLiteral("Bill Mode"));
    delete billMode->layout();
    auto *billGrid = new QGridLayout(billMode);
    billGrid->addWidget(new QLabel(QStringLiteral("Default takeaway sale mode"), billMode), 0, 0);
    auto *saleMode = new QComboBox(billMode);
    saleMode->setObjectName(QStringLiteral("cmbDefSale"));
    saleMode->addItems(numbers(1, 4, QStringLiteral("Button ")));
    // The sale mode stores the item's position, so "Button 2" stores 1.
    b.bind("SaleMode", saleMode, Binding::ComboIndex);
    billGrid->addWidget(saleMode, 0, 1);
    // Heading of the percent column, one row above the first mode button.
    billGrid->addWidget(new QLabel(QStringLiteral("% of bill to charge"), billMode), 1, 2);
    static const char *const buttonEdits[] = {"edtBtn1Txt", "edtBtn2Txt", "edtBtn3Txt", "edtBtn4Txt"};
    static const char *const buttonColumns[] = {"BtnTA", "BtnSI", "BtnDel", "BtnPik"};
    static const char *const percentEdits[] = {"edtPT3Perc", "edtPT4Perc", "edtPT5Perc", "edtPT6Perc"};
    static const char *const percentColumns[] = {"PT3Perc", "PT4Perc", "PT5Perc", "PT6Perc"};
    // The mode buttons start at grid row 2, below the sale mode and the heading.
    for (int i = 0; i < 4; ++i) {
        billGrid->addWidget(new QLabel(QStringLiteral("Mode Button %1").arg(i + 1), billMode), i + 2, 0);
        auto *edit = new QLineEdit(billMode);
        edit->setObjectName(QLatin1String(buttonEdits[i]));
        edit->setMaxLength(10);
        edit->setMaximumWidth(120);
        b.bind(buttonColumns[i], edit, Binding::Text);
        billGrid->addWidget(edit, i + 2, 1);
        auto *percent = new QDoubleSpinBox(billMode);
        percent->setObjectName(QLatin1String(percentEdits[i]));
        percent->setRange(0, 100);
        percent->setDecimals(2);
        // The percent boxes are Amount bindings, so showValues raises their maximum of 100 when a
        // larger value is stored.
        b.bind(percentColumns[i], percent, Binding::Amount);
        billGrid->addWidget(percent, i + 2, 2);
    }
    billGrid->addWidget(new QLabel(QStringLiteral("Tender button name"), billMode), 6, 0);
    auto *tender = new QLineEdit(billMode);
    tender->setObjectName(QStringLiteral("edtTendBtnName"));
    tender->setMaxLength(10);
    tender->setMaximumWidth(120);
    b.bind("TendBtnName", tender, Binding::Text);
    billGrid->addWidget(tender, 6, 1);
    b.endGroup();
    b.group(QStringLiteral("Logo Printing"));
    b.flag(QStringLiteral("Print logo on bills"), "chkPrintLogo", "PrintLogo");
    b.flag(QStringLiteral("Don't print company name on bills"), "chkDontPrtCName", "PrtCompNm");
    // The two key code edits and their labels are enabled only while this box is checked.
    b.flag(QStringLiteral("Use Key Code logo index"), "chkKeyCode", "PrtKeyCode");
    // Key codes range from 0 to 255.
    b.whole(QStringLiteral("Key Code1"), "edtKC1", "KeyCode1", 0, 255);
    b.whole(QStringLiteral("Key Code2"), "edtKC2", "KeyCode2", 0, 255);
    b.group(QStringLiteral("Preset Discounts "));
    static const char *const discEdits[] = {"edtDisc1", "edtDisc2", "edtDisc3", "edtDisc4", "edtDisc5", "edtDisc6", "edtDisc7", "edtDisc8"};
    static const char *const discColumns[] = {"Disc1", "Disc2", "Disc3", "Disc4", "Disc5", "Disc6", "Disc7", "Disc8"};
    // Eight preset discounts, each from 0 to 100 percent.
    for (int i = 0; i < 8; ++i)
        b.amount(QStringLiteral("Discount %1 %").arg(i + 1), discEdits[i], discColumns[i], 100);
    b.endGroup();
}

void ParamsPage::buildListPages(Builder &b)
{
    // All the lists share the page's database connection.
    Database &db = m_dm.DBConnect;
    using Column = ParameterList::Column;
    // Each list grid gets its own group, is attached to its model and is recorded in m_grids for
    // commitOpenEditors.
    const auto grid = [&](const QString &title, const char *name, ParameterList *list) {
        auto *box = b.group(title);
        auto *view = new QTableView(box);
        view->setObjectName(QLatin1String(name));
        view->setMinimumSize(420, 360);
        view->setMaximumWidth(760);
        list->attach(view);
        b.row(QString(), view);
        b.endGroup();
        m_grids << view;
        return view;
    };
    // Options in order: table, key, order, columns, blank row at end, delete question; the Del
    // column stays on by default.
    m_petty = new ParameterList(db, {QStringLiteral("PettyReason"), QStringLiteral("PId"), QStringLiteral("PId"),
                                     {{QStringLiteral("PDesc"), QStringLiteral("Description")}}, true,
                                     QStringLiteral("Delete this Petty Cash reason?")},
                                this);
    m_cancel = new ParameterList(db, {QStringLiteral("OCReason"), QStringLiteral("OId"), QStringLiteral("OId"),
                                      {{QStringLiteral("ODesc"), QStringLiteral("Description")}}, true,
                                      QStringLiteral("Delete this Order Cancel reason?")},
                                 this);
    b.startPage(QStringLiteral("Static Lists"));
    b.column();
    grid(QStringLiteral("Petty Cash/Cash Removal Reason Description"), "grdPettyDesc", m_petty);
    b.column();
    grid(QStringLiteral("Order Cancellation Reason"), "grdOrdCancel", m_cancel);

    // An empty delete question gives no Del column and no deleting; commission is held to 0 to
    // 100, and the monthly target takes any money amount.
    m_reps = new ParameterList(db, {QStringLiteral("SalesReps"), QStringLiteral("RepID"), QStringLiteral("RepID"),
                                    {{QStringLiteral("RepName"), QStringLiteral("Name")},
                                     {QStringLiteral("RepComm"), QStringLiteral("Comm%"), Column::Amount, 0, 100, 2},
                                     {QStringLiteral("RepTarget"), QStringLiteral("Monthly Target"), Column::Amount, 0, 0, 2}},
                                    true, QString()},
                               this);
    b.startPage(QStringLiteral("Sales Reps"));
    b.column();
    grid(QStringLiteral("Sales Rep Information"), "grdReps", m_reps);

    // Units are ordered by count, then id; the list keeps one row, so an empty list's blank row is
    // posted through beforePost.
    m_units = new ParameterList(db, {QStringLiteral("UOM"), QStringLiteral("UOMId"), QStringLiteral("UOMUnits, UOMId"),
                                     {{QStringLiteral("UOMName"), QStringLiteral("Description")},
                                      {QStringLiteral("UOMUnits"), QStringLiteral("#Units"), Column::Whole, 0, 0, 0},
                                      {QStringLiteral("UOMSymbol"), QStringLiteral("Symbol")}},
                                     true, QStringLiteral("Delete this record?"), true, /* keepsOneRow */ true},
                                this);
    // The row's description, count and symbol are passed as text, in column order; a refusal keeps
    // the row in edit.
    m_units->beforePost = [](const QVariantList &row) { return TDM::qUoMBeforePost(row[0].toString(), row[1].toString(), row[2].toString()); };
    // The new unit's UOMIdx is taken inside ParameterList's lock on the table, just before the
    // insert.
    m_units->newRecord = [this] { return SqlValues{{QStringLiteral("UOMIdx"), m_dm.qUoMNewRecord()}}; };
    b.startPage(QStringLiteral("Unit Of Measure"));
    b.column();
    grid(QStringLiteral("Unit of Measure description and quantity"), "grdUOM", m_units);
}

void ParamsPage::buildTextPages(Builder &b)
{
    b.startPage(QStringLiteral("Document Footers"));
    b.column();
    // The footers are held to 5, 10 and 5 lines by limitLines.
    b.memo(QStringLiteral("Invoice Footer Message"), "memFooter", "DocFooter", 5);
    b.memo(QStringLiteral("Extended Message or Terms & Conditions"), "memExtFooter", "DocMessage", 10);
    b.memo(QStringLiteral("Loyalty Redeem Slip Footer Message"), "memLoyalFooter", "LoyalFooter", 5);

    b.startPage(QStringLiteral("E-Mail Setup"));
    b.column();
    b.group(QStringLiteral("Outgoing Server/Authentication"));
    QLineEdit *host = b.text(QStringLiteral("SMTP Host"), "edtSMTPName", "SMTP", 40);
    QLineEdit *user = b.text(QStringLiteral("User Name"), "edtMailUserName", "MailUser", 40);
    QLineEdit *password = b.text(QStringLiteral("Password"), "edtMailPassword", "MailPW", 40);
    for (QLineEdit *edit : {host, user, password})
        edit->setFixedWidth(340);
    // The server and the login are read as they are set; only the password is masked.
    password->setEchoMode(QLineEdit::Password);
    b.endGroup();
    // The mail list has no blank row (Add appends one) and no Del column; the Delete button asks
    // the delete question instead.
    m_mails = new ParameterList(m_dm.DBConnect, {QStringLiteral("MailAddy"), QStringLiteral("MailID"), QStringLiteral("MailID"),
                                                 {{QStringLiteral("MailName"), QStringLiteral("Recipient Name")},
                                                  {QStringLiteral("MailAddy"), QStringLiteral("E-mail Address")}},
                                                 false, QStringLiteral("Delete this email address?"), false},
                                this);
    // A refusal from qEmailsBeforeInsert stops the Add silently.
    m_mails->beforeInsert = [this] { return m_dm.qEmailsBeforeInsert(); };
    auto *recipients = b.group(QStringLiteral("Current Recipients"));
    MailGrid = new QTableView(recipients);
    MailGrid->setObjectName(QStringLiteral("MailGrid"));
    MailGrid->setMinimumSize(560, 260);
    MailGrid->setMaximumWidth(760);
    m_mails->attach(MailGrid);
    m_grids << MailGrid;
    b.row(QString(), MailGrid);
    auto *mailButtons = new QWidget(recipients);
    auto *mailLayout = new QHBoxLayout(mailButtons);
    mailLayout->setContentsMargins(0, 0, 0, 0);
    auto *add = new QPushButton(QStringLiteral("Add"), mailButtons);
    add->setObjectName(QStringLiteral("btnAddMail"));
    auto *del = new QPushButton(QStringLiteral("Delete"), mailButtons);
    del->setObjectName(QStringLiteral("btnDelMAil"));
    mailLayout->addWidget(add);
    mailLayout->addWidget(del);
    mailLayout->addStretch();
    b.row(QString(), mailButtons);
    b.endGroup();
    connect(add, &QPushButton::clicked, this, &ParamsPage::btnAddMailClick);
    connect(del, &QPushButton::clicked, this, &ParamsPage::btnDelMAilClick);

    b.startPage(QStringLiteral("SMS Setup"));
    b.column();
    b.group(QStringLiteral("WinSMS Authentication Details"));
    QLineEdit *smsUser = b.text(QStringLiteral("User Name"), "edtSMSUser", "SMSUserName", 40);
    QLineEdit *smsPassword = b.text(QStringLiteral("Password"), "edtSMSPassword", "SMSPassword", 40);
    for (QLineEdit *edit : {smsUser, smsPassword})
        edit->setFixedWidth(340);
    smsPassword->setEchoMode(QLineEdit::Password);
    b.endGroup();

    b.startPage(QStringLiteral("Company Info"));
    b.column();
    b.group(QStringLiteral("Details"));
    // Unbound and disabled: ParametersClick fills it from GlobVars::CompanyName.
    QLineEdit *name = b.text(QStringLiteral("Name"), "edtParCompany", nullptr, 40);
    name->setEnabled(false);
    // Read-only here: say where a shop sets it.
    name->setToolTip(QStringLiteral("The shop's name is set outside this page, on the station's command line:\n"
                                    "Marqueta_BackOffice --set-shop-name \"Your Shop\" (see man Marqueta_BackOffice)."));
    name->setMinimumWidth(360);
    static const char *const lineEdits[] = {"edtCompany1", "edtCompany2", "edtCompany3", "edtCompany4", "edtCompany5"};
    static const char *const lineColumns[] = {"CompLine1", "CompLine2", "CompLine3", "CompLine4", "CompLine5"};
    // Five address lines without captions, up to 50 characters each.
    for (int i = 0; i < 5; ++i)
        b.text(QString(), lineEdits[i], lineColumns[i], 50);
    b.endGroup();
    b.column();
    auto *logoBox = b.group(QStringLiteral("Logo"));
    auto *panel = new QFrame(logoBox);
    panel->setObjectName(QStringLiteral("ImagePanel"));
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setFixedSize(320, 200);
    panel->setStyleSheet(QStringLiteral("#ImagePanel { background: white; }"));
    auto *panelLayout = new QGridLayout(panel);
    ImagePanelCaption = new QLabel(QStringLiteral("No Image"), panel);
    ImagePanelCaption->setAlignment(Qt::AlignCenter);
    LogoImage = new QLabel(panel);
    LogoImage->setObjectName(QStringLiteral("LogoImage"));
    LogoImage->setAlignment(Qt::AlignCenter);
    panelLayout->addWidget(ImagePanelCaption, 0, 0);
    // The caption and the image share one grid cell; showLogo and the image buttons clear one
    // whenever they fill the other, so only one shows.
    panelLayout->addWidget(LogoImage, 0, 0);
    b.row(QString(), panel);
    auto *logoButtons = new QWidget(logoBox);
    auto *logoLayout = new QHBoxLayout(logoButtons);
    logoLayout->setContentsMargins(0, 0, 0, 0);
    auto *load = new QPushButton(QStringLiteral("Load Image"), logoButtons);
    load->setObjectName(QStringLiteral("btnImageLoad"));
    auto *clear = new QPushButton(QStringLiteral("Clear Image"), logoButtons);
    clear->setObjectName(QStringLiteral("btnImageClear"));
    logoLayout->addWidget(load);
    logoLayout->addWidget(clear);
    logoLayout->addStretch();
    b.row(QString(), logoButtons);
    b.endGroup();
    connect(load, &QPushButton::clicked, this, &ParamsPage::btnImageLoadClick);
    connect(clear, &QPushButton::clicked, this, &ParamsPage::btnImageClearClick);
}

QWidget *ParamsPage::control(const QString &name) const
{
    // Returns the first child with that object name, or null when none has it, so each name must
    // be unique on the page.
    return findChild<QWidget *>(name);
}

QVector<ParameterList *> ParamsPage::lists() const
{
    // The five lists, in the order they are loaded, written on save and discarded on exit.
    return {m_petty, m_cancel, m_reps, m_units, m_mails};
}

// ---- Loading ----

void ParamsPage::ParametersClick()
{
    // Each list loads on its own; a failed load is shown and the other lists still load.
    for (ParameterList *list : lists())
        showingDbErrors([&] { list->load(); });
    // The printers are filled in before the values, so a stored printer is found in the list, or
    // added by showValues when missing.
    QStringList printers = printerNames ? printerNames() : QStringList();
    for (const char *name : {"cmbBCPrinter", "cmbSlipPrinter"}) {
        auto *box = control<QComboBox>(QLatin1String(name));
        box->clear();
        box->addItems(printers);
    }
    ParameterValues values;
    // The values are this terminal's; when the read fails, the error is shown and nothing below
    // runs.
    if (!showingDbErrors([&] { values = SystemParameters(m_dm.DBConnect).load(Utils::TerminalName); }))
        return;
    showValues(values);
    control<QLineEdit>(QStringLiteral("edtParCompany"))->setText(GlobVars::CompanyName);
    // The rules run by hand after the values, because setChecked signals toggled only when a box's
    // state changes.
    chkUsePoleClick();
    chkRetWarnPropertiesChange();
    chkKeyCodeClick();
    chkFoneOrdPropertiesChange();
    rdLaybyClick();
    rdBarcodeTypePropertiesChange();
    // The loyalty value shows while loyalty is on, as the program last read it.
    control(QStringLiteral("lblLoyalRand"))->setVisible(GlobVars::LoyaltyEnabled);
    control(QStringLiteral("edtLoyalRand"))->setVisible(GlobVars::LoyaltyEnabled);
    // The page always opens on its first tab.
    ParameterPage->setCurrentIndex(0);
}

void ParamsPage::showValues(const ParameterValues &values)
{
    // Bindings are walked in build order; a column missing from values gives an invalid QVariant,
    // which reads as false, 0 or empty text.
    for (const Binding &b : std::as_const(*m_bindings)) {
        const QVariant v = values.value(b.column);
        switch (b.kind) {
        case Binding::Flag:
            static_cast<QCheckBox *>(b.widget)->setChecked(v.toBool());
            break;
        case Binding::Radio:
            // A stored number with no button, such as 5 for a two-item group, leaves the current
            // choice checked.
            if (QAbstractButton *button = b.group->button(v.toInt()))
                button->setChecked(true);
            break;
        case Binding::Whole: {
            // A stored value beyond the edit's limit (one seeded or set by the tills) is kept as it is.
            auto *box = static_cast<QSpinBox *>(b.widget);
            // With a maximum of 255 and 300 stored, the maximum becomes 300, so the value shows as
            // stored instead of being cut to 255.
            box->setMaximum(qMax(box->maximum(), v.toInt()));
            box->setValue(v.toInt());
            break;
        }
        case Binding::Amount: {
            auto *box = static_cast<QDoubleSpinBox *>(b.widget);
            box->setMaximum(qMax(box->maximum(), v.toDouble()));
            box->setValue(v.toDouble());
            break;
        }
        case Binding::Text:
            static_cast<QLineEdit *>(b.widget)->setText(v.toString());
            break;
        case Binding::ComboIndex:
            // The stored number is the item position, the same number currentValues writes back.
            static_cast<QComboBox *>(b.widget)->setCurrentIndex(v.toInt());
            break;
        case Binding::ComboText:
        case Binding::ComboNumber: {
            auto *box = static_cast<QComboBox *>(b.widget);
            const QString text = v.toString();
            // A stored value the list lacks (a printer since removed) is still shown and kept.
            if (!text.isEmpty() && box->findText(text) < 0)
                box->addItem(text);
            // An empty stored printer shows no choice; any other text selects its item, which the
            // lines above made sure exists.
            box->setCurrentIndex(text.isEmpty() && b.kind == Binding::ComboText ? -1 : box->findText(text));
            // An editable combo also shows the stored text in its edit.
            if (box->isEditable())
                box->setEditText(text);
            break;
        }
        case Binding::Memo:
            static_cast<QPlainTextEdit *>(b.widget)->setPlainText(v.toString());
            break;
        }
    }
    // The EFT type's name is fixed; an old row without one still shows it.
    auto *eft = control<QLineEdit>(QStringLiteral("edtEFT"));
    if (eft->text().isEmpty())
        eft->setText(QStringLiteral("EFT"));
    // The biometric path and the logo are kept in their own members of ParameterValues, not in the
    // bound columns.
    control<QLineEdit>(QStringLiteral("edtFpPath"))->setText(values.fpPath);
    showLogo(values.logo);
}

void ParamsPage::showLogo(const QByteArray &data)
{
    // Empty or unreadable data both leave m_logo null and show "No Image", so the next save stores
    // no logo.
    m_logo = data.isEmpty() ? QImage() : QImage::fromData(data);
    if (m_logo.isNull()) {
        LogoImage->clear();
        ImagePanelCaption->setText(QStringLiteral("No Image"));
        return;
    }
    ImagePanelCaption->clear();
    // The picture is scaled to fit 310 by 190 inside the 320 by 200 panel, keeping its
    // proportions.
    LogoImage->setPixmap(QPixmap::fromImage(m_logo).scaled(QSize(310, 190), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

ParameterValues ParamsPage::currentValues() const
{
    ParameterValues values;
    for (const Binding &b : std::as_const(*m_bindings)) {
        QVariant v;
        switch (b.kind) {
        case Binding::Flag:
            v = static_cast<QCheckBox *>(b.widget)->isChecked();
            break;
        case Binding::Radio:
            // With no button checked, checkedId gives -1, stored as 0.
            v = qMax(0, b.group->checkedId());
            break;
        case Binding::Whole:
            v = static_cast<QSpinBox *>(b.widget)->value();
            break;
        case Binding::Amount:
            v = static_cast<QDoubleSpinBox *>(b.widget)->value();
            break;
        case Binding::Text:
            v = static_cast<QLineEdit *>(b.widget)->text();
            break;
        case Binding::ComboIndex:
            // A combo with nothing selected gives -1, stored as 0.
            v = qMax(0, static_cast<QComboBox *>(b.widget)->currentIndex());
            break;
        case Binding::ComboText:
            v = static_cast<QComboBox *>(b.widget)->currentText();
            break;
        case Binding::ComboNumber:
            // Text that is not a number converts to 0.
            v = static_cast<QComboBox *>(b.widget)->currentText().toInt();
            break;
        case Binding::Memo:
            v = static_cast<QPlainTextEdit *>(b.widget)->toPlainText();
            break;
        }
        // Every binding writes its column, whether it was changed or not, so the result holds all
        // bound columns.
        values.set(b.column, v);
    }
    values.fpPath = control<QLineEdit>(QStringLiteral("edtFpPath"))->text();
    if (!m_logo.isNull()) {
        QBuffer buffer(&values.logo);
        buffer.open(QIODevice::WriteOnly);
        // The logo is stored as BMP, whatever format its file was.
        m_logo.save(&buffer, "BMP");
    } else {
        // Without a logo, an empty byte array is stored.
        values.logo = QByteArray("");
    }
    return values;
}

// ---- Saving and leaving ----

void ParamsPage::commitOpenEditors()
{
    // A cell being typed in hands over its value before anything is read.
    QWidget *focus = QApplication::focusWidget();
    // Only the grid holding the focused editor commits it; commitData hands the typed text to
    // setData, which may still refuse it.
    for (QTableView *grid : std::as_const(m_grids))
        if (focus && grid->viewport()->isAncestorOf(focus))
            QMetaObject::invokeMethod(grid, "commitData", Qt::DirectConnection, Q_ARG(QWidget *, focus));
    // Moving the focus to the heading closes the editor, so later reads see the committed value.
    if (QWidget *heading = findChild<QWidget *>(QStringLiteral("pnlHeading")))
        heading->setFocus();
}

bool ParamsPage::SysSaveBtnClick()
{
    // This comes first so the cell being typed in belongs to its pending row before anything is
    // read or written.
    commitOpenEditors();
    const ParameterValues values = currentValues();
    const SystemParameters::Refusal refusal = SystemParameters::validate(values);
    if (refusal.refused()) {
        ShowNotify(refusal.message, 1, 0, false);
        for (const Binding &b : std::as_const(*m_bindings))
            if (b.column == refusal.column) {
                for (QWidget *w = b.widget; w; w = w->parentWidget())
                    if (int tab = ParameterPage->indexOf(w); tab >= 0)
                        ParameterPage->setCurrentIndex(tab);
                b.widget->setFocus();
            }
        return false;
    }
    // A list row still being typed is kept too; one its list refuses stops the save.
    for (ParameterList *list : lists())
        if (!list->postPending())
            return false;
    QString error;
    // The save reports why it failed through error.
    if (!SystemParameters(m_dm.DBConnect).save(values, Utils::TerminalName, &error)) {
        ShowNotify(QStringLiteral("The parameters were not saved: nothing has changed.\r\r") + error, 1, 1, true);
        return false;
    }
    showingDbErrors([&] {
        Database &db = m_dm.DBConnect;
        // The first System row is read back and handed to SettingsCopies::apply; a read failure
        // here is shown, but the save still counts.
        QSqlQuery row = db.exec(QStringLiteral("SELECT * FROM System") + db.dialect().limitClause(1));
        if (row.next())
            SettingsCopies::apply(row.record(), m_dm);
    });
    // saved carries the values the main window applies before closing the page.
    emit saved(values);
    return true;
}

void ParamsPage::SysCancelBtnClick()
{
    // Pending list edits are dropped (stored rows reload, new rows are cleared) and the System
    // values are left unsaved.
    for (ParameterList *list : lists())
        list->discardPending();
    emit exitRequested();
}

void ParamsPage::chooseFolder(const QString &editName, const QString &caption)
{
    auto *edit = control<QLineEdit>(editName);
    QString folder = edit->text();
    // SelectDirectory starts from the edit's text and returns the chosen folder in it; when it
    // returns false the edit keeps its text.
    if (SelectDirectory(caption, folder))
        edit->setText(folder);
}

void ParamsPage::btnImageLoadClick()
{
    // A cleared hook or a cancelled dialog does nothing.
    const QString file = chooseLogoFile ? chooseLogoFile() : QString();
    if (file.isEmpty())
        return;
    // The file is read before m_logo changes, so a file that is not a picture leaves the current
    // logo in place.
    QImage image(file);
    if (image.isNull()) {
        ShowNotify(QStringLiteral("The file is not a picture this program can read:\r") + file, 1, 1, true);
        return;
    }
    // The new logo lives only on the page until the next save writes it.
    m_logo = image;
    ImagePanelCaption->clear();
    LogoImage->setPixmap(QPixmap::fromImage(m_logo).scaled(QSize(310, 190), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void ParamsPage::btnImageClearClick()
{
    // A cleared logo is saved as empty on the next save.
    m_logo = QImage();
    LogoImage->clear();
    ImagePanelCaption->setText(QStringLiteral("No Image"));
}

void ParamsPage::btnAddMailClick()
{
    // appendRow first writes the pending row and asks beforeInsert; -1 means either refused, and
    // the grid stays where it was.
    const int row = m_mails->appendRow();
    if (row >= 0)
        MailGrid->setCurrentIndex(m_mails->index(row, 0));
}

void ParamsPage::btnDelMAilClick()
{
    // With no stored rows there is nothing to delete.
    if (m_mails->storedRows() == 0)
        return;
    const QModelIndex current = MailGrid->currentIndex();
    // Without a current cell the first row is asked about; for an unstored row deleteRow only
    // drops its typing.
    m_mails->deleteRow(current.isValid() ? current.row() : 0);
}

// ---- Enabling rules ----

void ParamsPage::chkUsePoleClick()
{
    const bool on = control<QCheckBox>(QStringLiteral("chkUsePole"))->isChecked();
    // The label names were set while the customer display group was built.
    for (const char *name : {"cmbPolePort", "edtPoleL1", "edtPoleL2", "lblPolePort", "lblPoleMsgs", "lblPoleL1", "lblPoleL2"})
        control(QLatin1String(name))->setEnabled(on);
}

void ParamsPage::chkRetWarnPropertiesChange()
{
    control(QStringLiteral("rdWarnOpts"))->setEnabled(control<QCheckBox>(QStringLiteral("chkRetWarn"))->isChecked());
}

void ParamsPage::chkKeyCodeClick()
{
    const bool on = control<QCheckBox>(QStringLiteral("chkKeyCode"))->isChecked();
    for (const char *name : {"edtKC1", "edtKC2"}) {
        QWidget *edit = control(QLatin1String(name));
        edit->setEnabled(on);
        // The key code labels belong to their group's form, so they are found through it and
        // follow their edits.
        if (auto *form = qobject_cast<QFormLayout *>(edit->parentWidget()->layout()))
            if (QWidget *label = form->labelForField(edit))
                label->setEnabled(on);
    }
}

void ParamsPage::chkFoneOrdPropertiesChange()
{
    control(QStringLiteral("grpTakeaway"))->setEnabled(control<QCheckBox>(QStringLiteral("chkFoneOrd"))->isChecked());
}

void ParamsPage::rdLaybyClick()
{
    control(QStringLiteral("grpLayby"))->setEnabled(control<QCheckBox>(QStringLiteral("rdLayby"))->isChecked());
}

void ParamsPage::ckLoyaltyClick()
{
    // The loyalty value follows the box at once, while loading follows GlobVars::LoyaltyEnabled
    // instead.
    const bool on = control<QCheckBox>(QStringLiteral("ckLoyalty"))->isChecked();
    control(QStringLiteral("lblLoyalRand"))->setVisible(on);
    control(QStringLiteral("edtLoyalRand"))->setVisible(on);
}

void ParamsPage::rdBarcodeTypePropertiesChange()
{
    // As in the constructor, the binding is found by column; id 1, the second button, shows
    // "Price", and any other id, including none checked, shows "Weight".
    for (const Binding &b : std::as_const(*m_bindings))
        if (b.column == QLatin1String("BCType"))
            control<QLabel>(QStringLiteral("lblBCType"))->setText(b.group->checkedId() == 1 ? QStringLiteral("Price") : QStringLiteral("Weight"));
}
