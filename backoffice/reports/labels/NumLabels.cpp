/*
 * Builds and drives the label dialog. The constructor lays out the count box, three radio groups
 * and a two-page sample, wires the signals, and ends with FormShow to set the defaults. Each radio
 * handler refreshes only its own part of the sample. commandLines reads the label texts back from
 * the sample labels, so what is sent matches what is shown. BtnOKClick sends those lines as one
 * raw job through TRawPrint and then closes the dialog.
 */
#include "NumLabels.h"

#include "Barcodes.h"
#include "common/GlobVars.h"
#include "common/RawPrint.h"
#include "common/formNotify.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Stores each new button through its pointer, which sets the caller's member. Each box gets its
// own QButtonGroup, so its buttons exclude one another but not the buttons of other boxes.
QGroupBox *choiceBox(QWidget *parent, const QString &title, std::initializer_list<std::pair<QRadioButton **, const char *>> choices,
                     bool across = false)
{
    auto *box = new QGroupBox(title, parent);
    // across lays the buttons in a row, as for the price box, instead of a column.
    QBoxLayout *layout = across ? static_cast<QBoxLayout *>(new QHBoxLayout(box)) : new QVBoxLayout(box);
    auto *group = new QButtonGroup(box);
    for (const auto &[button, caption] : choices) {
        *button = new QRadioButton(QLatin1String(caption), box);
        group->addButton(*button);
        layout->addWidget(*button);
    }
    layout->addStretch();
    return box;
}

} // namespace

TfrmNumLabels::TfrmNumLabels(const LabelItem &item, const QString &printerName, std::shared_ptr<RawPrinter> printer, QWidget *parent)
    : QDialog(parent), m_item(item), m_printerName(printerName)
{
    setObjectName(QStringLiteral("frmNumLabels"));
    setWindowTitle(QStringLiteral("Barcode Label for Stock Item"));
    setWindowFlag(Qt::FramelessWindowHint);
    setFixedSize(588, 307);
    setStyleSheet(QStringLiteral("#frmNumLabels { border: 1px solid #7a8a9e; background: #f4f6f9; }"));
    // RawPrint is a child of the dialog and is destroyed with it.
    RawPrint = new TRawPrint(this, std::move(printer));

    auto *layout = new QVBoxLayout(this);
    lblCaption = new QLabel(QStringLiteral("Barcode Label for Inventory Item"), this);
    lblCaption->setStyleSheet(QStringLiteral("font-size: 15px; font-weight: bold; color: #1d2a3a;"));
    layout->addWidget(lblCaption);

    auto *body = new QHBoxLayout;
    auto *choices = new QVBoxLayout;
    auto *countRow = new QHBoxLayout;
    countRow->addWidget(new QLabel(QStringLiteral("No of labels:"), this));
    NumLabels = new QSpinBox(this);
    NumLabels->setObjectName(QStringLiteral("NumLabels"));
    // The box allows 0 so that the dialog can open at 0; BtnOKClick is where at least 1 is
    // required.
    NumLabels->setRange(0, 9999);
    countRow->addWidget(NumLabels);
    countRow->addStretch();
    choices->addLayout(countRow);
    auto *boxes = new QGridLayout;
    boxes->addWidget(choiceBox(this, QStringLiteral("Label Type"), {{&rbItemLabel, "Item label"}, {&rbShelfLabel, "Shelf Label"}}), 0, 0);
    boxes->addWidget(choiceBox(this, QStringLiteral("Inventory Code to Print"), {{&rbPluCode, "PLU Code"}, {&rbBarcode, "Barcode"}}), 0, 1);
    // The price box spans both columns of row 1.
    boxes->addWidget(choiceBox(this, QStringLiteral("Retail Price"), {{&rbPrice[0], "Price 1"}, {&rbPrice[1], "Price 2"}, {&rbPrice[2], "Price 3"}}, true),
                     1, 0, 1, 2);
    choices->addLayout(boxes);
    body->addLayout(choices, 3);

    // The sample: a white label of the kind chosen.
    PageControl1 = new QStackedWidget(this);
    PageControl1->setFixedWidth(230);
    PageControl1->setStyleSheet(QStringLiteral("QStackedWidget > QWidget { background: white; border: 1px solid #b8b8b8; }"
                                               "QLabel { border: none; }"));
    auto *itemSheet = new QWidget(PageControl1);
    auto *itemLayout = new QVBoxLayout(itemSheet);
    lblDesc = new QLabel(itemSheet);
    lblDesc->setWordWrap(true);
    lblPrice = new QLabel(itemSheet);
    lblPrice->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: bold;"));
    BarCode = new QLabel(itemSheet);
    BarCode->setObjectName(QStringLiteral("BarCode"));
    BarCode->setAlignment(Qt::AlignCenter);
    BarCode->setMinimumHeight(44);
    lblStkCode = new QLabel(itemSheet);
    lblStkCode->setAlignment(Qt::AlignCenter);
    lblCompany = new QLabel(itemSheet);
    for (QLabel *label : {lblDesc, lblPrice, BarCode, lblStkCode, lblCompany})
        itemLayout->addWidget(label);
    auto *shelfSheet = new QWidget(PageControl1);
    auto *shelfLayout = new QVBoxLayout(shelfSheet);
    sLabel1 = new QLabel(shelfSheet);
    sLabel2 = new QLabel(shelfSheet);
    sPrice = new QLabel(shelfSheet);
    sPrice->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: bold;"));
    for (QLabel *label : {sLabel1, sLabel2})
        label->setFont(QFont(QStringLiteral("DejaVu Sans Mono")));
    shelfLayout->addStretch();
    for (QLabel *label : {sLabel1, sLabel2, sPrice})
        shelfLayout->addWidget(label);
    shelfLayout->addStretch();
    // Index 0 is the item sample and index 1 the shelf sample; LabelTypeClick depends on this
    // order.
    PageControl1->addWidget(itemSheet);
    PageControl1->addWidget(shelfSheet);
    body->addWidget(PageControl1, 2);
    layout->addLayout(body, 1);

    auto *buttons = new QHBoxLayout;
    cxButton1 = new QPushButton(QStringLiteral("Cancel"), this);
    cxButton2 = new QPushButton(QStringLiteral("OK"), this);
    cxButton2->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(cxButton1);
    buttons->addWidget(cxButton2);
    layout->addLayout(buttons);

    // Only one button of each pair is connected. Checking the other button unchecks this one,
    // which also emits toggled, so every change in the box reaches the handler.
    connect(rbItemLabel, &QRadioButton::toggled, this, &TfrmNumLabels::LabelTypeClick);
    connect(rbBarcode, &QRadioButton::toggled, this, &TfrmNumLabels::CodeTypeClick);
    for (QRadioButton *price : rbPrice)
        connect(price, &QRadioButton::toggled, this, &TfrmNumLabels::PriceClick);
    connect(cxButton1, &QPushButton::clicked, this, &TfrmNumLabels::cxButton1Click);
    connect(cxButton2, &QPushButton::clicked, this, &TfrmNumLabels::BtnOKClick);
    // FormShow runs inside the constructor, so the dialog is filled in before runModal shows it.
    FormShow();
}

TfrmNumLabels::~TfrmNumLabels() = default;

void TfrmNumLabels::FormShow()
{
    lblCompany->setText(GlobVars::CompanyName);
    NumLabels->setValue(0);
    lblDesc->setText(m_item.desc);
    const auto [first, second] = LabelRules::shelfLines(m_item.desc);
    sLabel1->setText(first);
    sLabel2->setText(second);
    {
        // Signals are blocked while the defaults are checked. The three handlers then run once
        // each below, in a known order.
        const QSignalBlocker a(rbItemLabel), b(rbPluCode), c(rbPrice[0]);
        rbItemLabel->setChecked(true);
        rbPluCode->setChecked(true);
        rbPrice[0]->setChecked(true);
    }
    LabelTypeClick();
    CodeTypeClick();
    PriceClick();
}

void TfrmNumLabels::LabelTypeClick()
{
    // Only rbShelfLabel decides the page; in every other state the item page shows.
    PageControl1->setCurrentIndex(rbShelfLabel->isChecked() ? 1 : 0);
}

void TfrmNumLabels::CodeTypeClick()
{
    // Choosing Barcode for an item with a blank barcode gives a warning and checks PLU instead, so
    // chosenCode below returns StkCode.
    if (rbBarcode->isChecked() && m_item.barcode.trimmed().isEmpty()) {
        ShowNotify(QStringLiteral("No barcode defined for this item"), 1, 1, false);
        const QSignalBlocker block(rbPluCode);
        rbPluCode->setChecked(true);
    }
    const QString code = chosenCode();
    lblStkCode->setText(code);
    // m_sample is kept for barcodeSample. A null image, for a code that cannot be drawn, clears
    // the sample instead of showing a stale picture.
    m_sample = Barcodes::code128C(code, 40);
    if (m_sample.isNull())
        BarCode->clear();
    else
        BarCode->setPixmap(QPixmap::fromImage(Barcodes::enlarged(m_sample, 1)));
}

void TfrmNumLabels::PriceClick()
{
    const QString price = LabelRules::priceText(chosenPrice());
    lblPrice->setText(price);
    sPrice->setText(price);
}

QString TfrmNumLabels::chosenCode() const
{
    return rbBarcode->isChecked() ? m_item.barcode : m_item.code;
}

double TfrmNumLabels::chosenPrice() const
{
    // Falls back to price 1 when no price button is checked.
    for (int i = 0; i < 3; ++i)
        if (rbPrice[i]->isChecked())
            return m_item.prices[size_t(i)];
    return m_item.prices[0];
}

int TfrmNumLabels::labelCount() const
{
    return NumLabels->value();
}

QStringList TfrmNumLabels::commandLines() const
{
    // The texts come from the sample labels, not from m_item, so the price sent is the formatted
    // text, e.g. "R4,567.50". The shelf label takes the whole description, not the two sample
    // lines.
    if (rbShelfLabel->isChecked())
        return LabelRules::shelfLabel(lblDesc->text(), lblPrice->text(), labelCount());
    return LabelRules::itemLabel(lblDesc->text(), lblPrice->text(), lblStkCode->text(), lblCompany->text(), labelCount());
}

void TfrmNumLabels::BtnOKClick()
{
    // The spin box allows 0, so the count of at least 1 is enforced here.
    if (labelCount() < 1) {
        ShowNotify(QStringLiteral("Please specify the number of labels"), 1, 1, false);
        return;
    }
    RawPrint->DeviceName = m_printerName;
    RawPrint->JobName = QStringLiteral("Barcode Labels");
    QString failure;
    // Only the first error message is kept. The handler captures the local failure by reference,
    // which is why OnError is cleared again before returning.
    RawPrint->OnError = [&failure](TRawPrint &, const QString &message) {
        if (failure.isEmpty())
            failure = message;
    };
    // A failed BeginDoc skips both the lines and EndDoc. The loop stops at the first line that
    // fails, EndDoc still closes the job, and printed stays false if any step failed.
    bool printed = RawPrint->BeginDoc();
    if (printed) {
        for (const QString &line : commandLines())
            if (!(printed = RawPrint->PrintLine(false, line)))
                break;
        printed = RawPrint->EndDoc() && printed;
    }
    // When no handler message arrived, the printer's last error fills the notice.
    if (!printed && failure.isEmpty())
        failure = RawPrint->lastError();
    RawPrint->OnError = nullptr;
    if (!printed)
        ShowNotify(QStringLiteral("Barcode labels not printed\r\r") + failure, 1, 1, false);
    // The dialog is accepted whether or not printing succeeded, after any notice.
    accept();
}

void TfrmNumLabels::cxButton1Click()
{
    reject();
}
