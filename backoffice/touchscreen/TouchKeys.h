#pragma once
// What the touch-layout pages draw: a touch button as the till shows it (face, caption in its font
// colour, a white frame that turns red when selected, the hover colour under the pointer), a panel of
// them placed by TouchGeometry, the colour choices, and the rename dialog TfrmRenameButton.

#include "TouchLayout.h"

#include <QAbstractButton>
#include <QDialog>
#include <QPushButton>

class QLineEdit;

class TouchKey : public QAbstractButton
{
    Q_OBJECT
public:
    TouchKey(int number, QWidget *parent = nullptr);
    int number() const { return m_number; }
    const TouchButton &button() const { return m_button; }
    void setButton(const TouchButton &button);
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    // The frame's colour: white, red when selected.
    QColor frameColor() const;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    int m_number;
    TouchButton m_button;
    bool m_selected = false;
};

// Touch buttons first..first+count-1 in the till's arrangement.
class TouchPanel : public QWidget
{
public:
    TouchPanel(const TouchGeometry::Grid &grid, int first, int count, const QString &namePrefix, QWidget *parent = nullptr);
    const QVector<TouchKey *> &keys() const { return m_keys; }

protected:
    void resizeEvent(QResizeEvent *) override;

private:
    TouchGeometry::Grid m_grid;
    QVector<TouchKey *> m_keys;
};

// A colour choice: shows its colour, and a click offers the colour dialog.
class ColourChoice : public QPushButton
{
    Q_OBJECT
public:
    ColourChoice(const QString &caption, int windowsColour, QWidget *parent = nullptr);
    int value() const { return m_value; }
    void setValue(int windowsColour);

private:
    void choose();
    QString m_caption;
    int m_value;
};

// "Rename Button": the new caption of a button.
class TfrmRenameButton : public QDialog
{
public:
    TfrmRenameButton(const QString &caption, QWidget *parent = nullptr);
    QLineEdit *edtNewName;
};

// Asks for a button's new caption; empty (null) when cancelled.
QString renameTouchButton(const QString &caption, QWidget *parent);
// "Rename" on either page: a free button is refused with "Cannot rename unlinked button"; otherwise
// the dialog's text becomes the caption.
void renameTouchKey(TouchKey *key, QWidget *parent);
// A click on either page: the frame moves from the button selected before to this one, and the colour
// choices show its colours.
void selectTouchKey(TouchKey *&selected, TouchKey *key, ColourChoice *face, ColourChoice *font);
