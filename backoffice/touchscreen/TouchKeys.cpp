/*
 * Implements the touch-button widgets shared by both layout pages. TouchKey paints one TouchButton
 * with its face, caption colour and a frame that is red and thicker while selected; TouchPanel
 * creates a run of numbered keys and places them through TouchGeometry on each resize.
 * ColourChoice keeps a colour as a Windows-style int, converted for display with TouchColour.
 * selectTouchKey moves the selection frame and loads the key's colours into the two choices, and
 * renameTouchKey asks TfrmRenameButton for a new caption.
 */
#include "TouchKeys.h"

#include "backoffice/foundation/DialogHook.h"
#include "common/formNotify.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>

TouchKey::TouchKey(int number, QWidget *parent) : QAbstractButton(parent), m_number(number)
{
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::NoFocus);
    setMinimumSize(40, 30);
    // Goes through setButton so text and tooltip match the default button from the start.
    setButton(TouchButton());
}

void TouchKey::setButton(const TouchButton &button)
{
    m_button = button;
    setText(button.caption);
    setToolTip(button.code); // the code is kept in the hint, as the tills' editor showed it
    update();
}

void TouchKey::setSelected(bool selected)
{
    m_selected = selected;
    update();
}

QColor TouchKey::frameColor() const
{
    return m_selected ? QColor(Qt::red) : QColor(Qt::white);
}

void TouchKey::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF area = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    const bool hovered = underMouse() && isEnabled();
    p.setPen(QPen(frameColor(), m_selected ? 3 : 1.5));
    // Hover only counts for an enabled key.
    p.setBrush(TouchColour::toColor(hovered ? m_button.hover : m_button.face));
    p.drawRoundedRect(area, 5, 5);
    QFont f = font();
    f.setBold(true);
    p.setFont(f);
    // When the hover colour equals the font colour the caption is drawn in the face colour, so it
    // stays readable on the hover fill: a white font with white hover shows the text in the face
    // colour.
    p.setPen(TouchColour::toColor(hovered && m_button.hover == m_button.font ? m_button.face : m_button.font));
    p.drawText(area.adjusted(3, 3, -3, -3), Qt::AlignCenter | Qt::TextWordWrap, m_button.caption);
}

TouchPanel::TouchPanel(const TouchGeometry::Grid &grid, int first, int count, const QString &namePrefix, QWidget *parent)
    : QWidget(parent), m_grid(grid)
{
    // At least 56 by 44 pixels for each grid cell.
    setMinimumSize(grid.columns * 56, grid.rows * 44);
    for (int n = first; n < first + count; ++n) {
        auto *key = new TouchKey(n, this);
        key->setObjectName(namePrefix + QString::number(n));
        m_keys << key;
    }
}

void TouchPanel::resizeEvent(QResizeEvent *)
{
    // Keys are placed by their index within this panel, not by their number: key 37 is cell 0 of
    // the second panel.
    for (int i = 0; i < m_keys.size(); ++i)
        m_keys[i]->setGeometry(TouchGeometry::buttonRect(i, m_grid, size()));
}

ColourChoice::ColourChoice(const QString &caption, int windowsColour, QWidget *parent)
    : QPushButton(parent), m_caption(caption), m_value(windowsColour)
{
    setValue(windowsColour);
    connect(this, &QPushButton::clicked, this, &ColourChoice::choose);
}

void ColourChoice::setValue(int windowsColour)
{
    m_value = windowsColour;
    const QColor c = TouchColour::toColor(windowsColour);
    setText(m_caption);
    // Caption text is black on light colours (lightness above 140) and white on dark ones.
    setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid #777; padding: 4px 10px; }")
                      .arg(c.name(), c.lightness() > 140 ? QStringLiteral("black") : QStringLiteral("white")));
}

void ColourChoice::choose()
{
    const QColor chosen = QColorDialog::getColor(TouchColour::toColor(m_value), this, m_caption);
    // A cancelled dialog gives an invalid colour, so the value is kept.
    if (chosen.isValid())
        setValue(TouchColour::fromColor(chosen));
}

TfrmRenameButton::TfrmRenameButton(const QString &caption, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmRenameButton"));
    setWindowTitle(QStringLiteral("Rename Button"));
    auto *form = new QFormLayout(this);
    edtNewName = new QLineEdit(caption, this);
    edtNewName->setObjectName(QStringLiteral("edtNewName"));
    // 40 characters, the same length saves and sorting cut captions to.
    edtNewName->setMaxLength(40);
    form->addRow(QStringLiteral("New Name"), edtNewName);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

QString renameTouchButton(const QString &caption, QWidget *parent)
{
    TfrmRenameButton dialog(caption, parent);
    dialog.edtNewName->selectAll();
    if (runModal(dialog) != QDialog::Accepted)
        return QString();
    return dialog.edtNewName->text();
}

void renameTouchKey(TouchKey *key, QWidget *parent)
{
    if (!key)
        return;
    if (key->button().isFree()) {
        ShowNotify(QStringLiteral("Cannot rename unlinked button"), 1, 1, false);
        return;
    }
    const QString name = renameTouchButton(key->button().caption, parent);
    if (name.isNull())
        return;
    TouchButton b = key->button();
    b.caption = name;
    key->setButton(b);
}

// selected is the page's member, taken by reference so it moves to the new key; key must not be
// null.
void selectTouchKey(TouchKey *&selected, TouchKey *key, ColourChoice *face, ColourChoice *font)
{
    if (selected)
        selected->setSelected(false);
    selected = key;
    key->setSelected(true);
    face->setValue(key->button().face);
    font->setValue(key->button().font);
}
