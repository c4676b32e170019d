#pragma once
// The slip lists behind a capture, each the station's own: TfrmCapList, the card slips or petty-cash
// slips of one waiter (CapWork), whose amounts are typed from the slips; TfrmCapPetty, the petty-cash
// slip amounts (StationWork), a new row appended for each slip. OK leaves the sum in CaptureVars::CapSlipTotal / CapPettyTotal.

#include "CaptureWork.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTableWidget;

class TfrmCapList : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmCapList(Database &db, QWidget *parent = nullptr);

    QLabel *TitlePanel = nullptr;
    QTableWidget *grid = nullptr; // "Invoice#" (hidden), "Amount"
    QPushButton *btnYes2 = nullptr;
    QPushButton *NoBtn = nullptr;
    QVector<CapSlip> slips;

    void FormShow();
    void btnYes2Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    CaptureWork m_work;
};

class TfrmCapPetty : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmCapPetty(Database &db, QWidget *parent = nullptr);

    QTableWidget *grid = nullptr; // "Petty Cash Amount"
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;

    void FormShow();
    void btnOkClick();
    // The amounts typed so far, in row order.
    QVector<double> amounts() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void appendRow();
    CaptureWork m_work;
};

// The capture forms' fixed scale: laid out for a 768-line screen and shown 883/768 larger.
inline constexpr double CaptureScale = 883.0 / 768.0;
