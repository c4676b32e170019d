#pragma once
// The touch-screen capture of what a waiter hands in: TfrmCashup ("Cashup": the cash total, card, the
// payment types 3 to 6 and petty cash) and TfrmFullCashup ("Full POS Cashup": the same with a count of
// every note and coin instead of the cash total), each with a numeric keypad. The card slips and
// petty-cash slips behind the amounts are captured in the slip lists (formCapList.h).
//
// Keypad keys: 0-9 digits, 10 the decimal point, 11 back space, 12 save (asks first), 13 cancel,
// 14 lets go of the slip lists and stays open. The saved amounts are in results; the full cash-up also
// leaves them in CaptureVars::FullCashup.

#include "CaptureWork.h"
#include "formCapList.h"

#include <QDialog>
#include <QWidget>
#include <array>
#include <memory>
#include <utility>
#include <vector>

class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;

// The numeric touch keypad; every key press comes out as its number.
class NumKeyPad : public QWidget
{
    Q_OBJECT
public:
    enum Key { Point = 10, Back = 11, Enter = 12, Cancel = 13, Release = 14 };
    explicit NumKeyPad(QWidget *parent = nullptr);
    QPushButton *button(int key) const;
signals:
    void keyClick(int key);
};

class TCaptureForm : public QDialog
{
    Q_OBJECT
public:
    QLineEdit *edtCard = nullptr;
    std::array<QLineEdit *, 4> edtType{}; // edtType3 .. edtType6
    std::array<QLabel *, 4> LblType{};    // LblType3 .. LblType6
    QLineEdit *edtPetty = nullptr;
    QPushButton *btnSCard = nullptr;
    QPushButton *spdPetty = nullptr;
    NumKeyPad *NumKeyPad1 = nullptr;
    // The slip lists of this showing; keys 13 and 14 let them go, a slip button makes them again.
    std::unique_ptr<TfrmCapList> capList;
    std::unique_ptr<TfrmCapPetty> capPetty;
    CaptureResults results;

    void FormShow();
    void NumKeyPadKeyClick(int key);
    virtual void btnSCardClick() = 0;
    virtual void spdPettyClick() = 0;

protected:
    TCaptureForm(Database &db, const QString &title, QWidget *parent);
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    // The edits and labels of the cash part; the first edit that takes the focus.
    virtual void resetCash() = 0;
    virtual QLineEdit *firstEdit() const = 0;
    virtual double cashTotal() const = 0;
    // The edit the cash is typed into as one amount, when the form has one.
    virtual QLineEdit *cashEdit() const { return nullptr; }
    // The note and coin count edits with their captions, when the form counts the cash.
    virtual std::vector<std::pair<QLineEdit *, QString>> countFields() const { return {}; }
    // Every count and amount edit holds what its field takes; else its refusal is shown and it has the focus.
    bool amountsHeld();
    virtual void storeResults() {}
    // An amount edit, display "#########0.00", in the grid row; a label beside it.
    QLineEdit *amountEdit(const QString &name);
    // The card, types 3 to 6 and petty-cash rows, from row on.
    void addNonCashRows(QGridLayout *grid, int row);
    // Shows a slip list modally (made again after keys 13 and 14); true on OK.
    bool showSlipList(QDialog *list);
    TfrmCapList *slipList();
    TfrmCapPetty *pettyList();
    void releaseSlipLists();
    void setAmount(QLineEdit *edit, double value);

    Database &m_db;
    CaptureWork m_work;
    QWidget *m_body = nullptr;
};

class TfrmCashup : public TCaptureForm
{
    Q_OBJECT
public:
    explicit TfrmCashup(Database &db, QWidget *parent = nullptr);
    QLineEdit *edtCash = nullptr;

    void btnSCardClick() override;
    void spdPettyClick() override;

protected:
    void resetCash() override;
    QLineEdit *firstEdit() const override { return edtCash; }
    QLineEdit *cashEdit() const override { return edtCash; }
    double cashTotal() const override;
};

class TfrmFullCashup : public TCaptureForm
{
    Q_OBJECT
public:
    explicit TfrmFullCashup(Database &db, QWidget *parent = nullptr);
    // edt200 .. edt5c and their value labels lbl20000 .. lbl5, largest first.
    std::array<QLineEdit *, 12> countEdits{};
    std::array<QLabel *, 12> valueLabels{};

    void btnSCardClick() override;
    void spdPettyClick() override;

protected:
    void resetCash() override;
    QLineEdit *firstEdit() const override { return countEdits[0]; }
    std::vector<std::pair<QLineEdit *, QString>> countFields() const override;
    double cashTotal() const override;
    void storeResults() override { CaptureVars::FullCashup = results; }
};
