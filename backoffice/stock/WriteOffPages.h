#pragma once
// The write-off page ("Stock Write Off") for the item chosen on the Stock page, and the write-off
// history page ("WriteOffHistory") with its period, search and printed list.

#include "StockOperations.h"
#include "backoffice/catalogue/CatalogueModels.h"

#include <QWidget>
#include <functional>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

class WriteOffPage : public QWidget
{
    Q_OBJECT
public:
    WriteOffPage(Database &db, QWidget *parent = nullptr);

    // btnWriteOffClick: shows the item at the back store; false when it is no longer on file.
    bool start(const QString &code);

    QComboBox *stockPoints() const { return cmbWrStockPt; }
    QLineEdit *unitCost() const { return edtWrUnitCost; }
    QLineEdit *qtyOnHand() const { return edtWrQtyOnHand; }
    QLineEdit *totalValue() const { return edtWrTotValue; }
    QLineEdit *reason() const { return edtWrReason; }
    QLineEdit *quantity() const { return edtWrQty; }
    QPushButton *saveButton() const { return cxButton26; }

signals:
    // Back to the Stock page; recorded: its list is read again.
    void exitRequested(bool recorded);

public slots:
    void cmbWrStockPtPropertiesCloseUp();
    void cxButton26Click();
    void cxButton16Click() { emit exitRequested(false); }

private:
    void showPoint(int point, const QString &mask);
    // The stock point of the list's current entry (-1 without one).
    int chosenPoint() const;

    Database &m_db;
    StockOperations m_ops;
    StockOperations::Item m_item;
    QLabel *m_code, *m_desc;
    QComboBox *cmbWrStockPt;
    QLineEdit *edtWrUnitCost, *edtWrQtyOnHand, *edtWrTotValue, *edtWrReason, *edtWrQty;
    QPushButton *cxButton26, *m_exit;
};

class WriteOffHistoryPage : public QWidget
{
    Q_OBJECT
public:
    WriteOffHistoryPage(Database &db, QWidget *parent = nullptr);

    // MenuItem55Click: today's write-offs.
    void start();
    WriteOffFilter filter() const;

    // The printed list: set by the main window to the write-off list report.
    std::function<void(const WriteOffFilter &)> printList;

    QDateEdit *fromDate() const { return m_from; }
    QDateEdit *toDate() const { return m_to; }
    QLineEdit *searchBox() const { return m_search; }
    RowsModel *model() const { return m_model; }
    QPushButton *printButton() const { return cxButton30; }

signals:
    void exitRequested();

public slots:
    void btnWriteOffQryClick();
    void cxButton30Click();

private:
    Database &m_db;
    StockOperations m_ops;
    QDateEdit *m_from, *m_to;
    QLineEdit *m_search;
    RowsModel *m_model;
    QTableView *m_view;
    QPushButton *btnWriteOffQry, *cxButton30, *m_exit;
};
