#pragma once
// TfrmPrintStkTake: picks a stored stock count to print. The upper grid lists the counts newest first;
// choosing one shows its lines below (ShowCountDetails). "Print" previews the chosen count's result and
// is enabled only when there is a count; "Close" closes the dialog.

#include "StockRules.h"

#include <QDialog>

class Database;
class QPushButton;
class QTableWidget;

class TfrmPrintStkTake : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmPrintStkTake(const Database &db, QWidget *parent = nullptr);

    QTableWidget *gridHeads = nullptr, *gridLines = nullptr;
    QPushButton *btnPrint = nullptr, *btnClose = nullptr;

    void FormShow();
    void ShowCountDetails();
    void btnPrintClick();
    // The count of the current upper row (0 when there is none).
    int currentCount() const;

private:
    const Database &m_db;
    QVector<StockCountHead> m_heads;
};

// Creates the dialog, shows it modally (through the dialog hook in tests) and frees it.
void ShowPrintStockTake(const Database &db, QWidget *parent = nullptr);
