#pragma once
// An item's purchase history ("ItemPurchaseHist"), from the Stock page: its GRV lines over a period,
// this month unless changed, with the printed list.

#include "Purchases.h"
#include "backoffice/reports/stock/StockRules.h"
#include "backoffice/catalogue/CatalogueModels.h"

#include <QWidget>
#include <functional>

class QDateEdit;
class QLabel;
class QPushButton;

class ItemPurchHistPage : public QWidget
{
    Q_OBJECT
public:
    ItemPurchHistPage(Database &db, QWidget *parent = nullptr);

    // btnPurchHistClick: the item's purchases of the current month; false when it is gone.
    bool start(const QString &code);

    ItemPurchaseFilter filter() const;
    const QString &description() const { return m_desc; }
    // The printed list: set by the main window to the item purchase history report.
    std::function<void(const ItemPurchaseFilter &, const QString &description)> printList;

    QDateEdit *fromDate() const { return m_from; }
    QDateEdit *toDate() const { return m_to; }
    RowsModel *model() const { return m_model; }
    QPushButton *printButton() const { return btnPrtItmHist; }

signals:
    void exitRequested();

public slots:
    void btnPHExecClick();
    void btnPrtItmHistClick();

private:
    void query();

    Database &m_db;
    Purchases m_purchases;
    QString m_code, m_desc;
    QLabel *m_item;
    QDateEdit *m_from, *m_to;
    RowsModel *m_model;
    QPushButton *btnPHExec, *btnPrtItmHist, *btnPHExit;
};
