#pragma once
// The reprints of stored slips: TfrmPrintDailys lists the stored waiter cash-ups (DOPrint rows of type
// "C"), TfrmDayEnds the stored day ends ("D"), newest first. "Print" lays the chosen one out on A4 from
// its stored lines (TfrmDailyRepFF / TfrmDayEndRepFF) and shows it in the report preview.
//
// The main window's End of Day > "Reprint Cashup" and "Day End":
//     ShowCashupReprints(dm, mainWindow);
//     ShowDayEndReprints(dm, mainWindow);

#include "StoredSlipReports.h"

#include <QDateTime>
#include <QDialog>
#include <QVector>
#include <functional>
#include <memory>

class Database;
class QPushButton;
class QTableWidget;
class TDM;

// One stored slip as the lists show it.
struct StoredSlip {
    qint64 id = 0;
    QDateTime date;
    QString till;
    QString user; // the waiter of a cash-up (DOPrint.PrUser, else the waiter its lines were stored under)
    QString super;
    int serial = 0;
};

// The stored slips of one type ("C" cash-ups, "D" day ends), newest first. Throws DbError.
QVector<StoredSlip> StoredSlips(const Database &db, const QString &type);

class TStoredSlipList : public QDialog
{
    Q_OBJECT
public:
    QTableWidget *grid = nullptr;
    QPushButton *YesBtn = nullptr;
    QPushButton *NoBtn = nullptr;
    QVector<StoredSlip> slips;
    // How the laid-out reprint is shown: the modal report preview unless replaced (tests).
    std::function<void(ReportDocument &&, QWidget *)> ShowPreview;

    // Loads the list; a database failure is shown and the list stays empty.
    void load();
    void NoBtnClick();
    void YesBtnClick();

protected:
    TStoredSlipList(TDM &dm, const QString &type, const QString &title, QWidget *parent);
    virtual std::unique_ptr<TStoredSlipReport> makeReport() const = 0;

private:
    TDM &m_dm;
    QString m_type;
};

class TfrmPrintDailys : public TStoredSlipList
{
    Q_OBJECT
public:
    explicit TfrmPrintDailys(TDM &dm, QWidget *parent = nullptr);

protected:
    std::unique_ptr<TStoredSlipReport> makeReport() const override { return std::make_unique<TfrmDailyRepFF>(); }
};

class TfrmDayEnds : public TStoredSlipList
{
    Q_OBJECT
public:
    explicit TfrmDayEnds(TDM &dm, QWidget *parent = nullptr);

protected:
    std::unique_ptr<TStoredSlipReport> makeReport() const override { return std::make_unique<TfrmDayEndRepFF>(); }
};

void ShowCashupReprints(TDM &dm, QWidget *parent = nullptr);
void ShowDayEndReprints(TDM &dm, QWidget *parent = nullptr);
