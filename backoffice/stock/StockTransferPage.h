#pragma once
// The transfer page ("Stock Transfer"): a quantity of the item chosen on the Stock page moves from one
// named stock point to another.

#include "StockOperations.h"

#include <QVector>
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class StockTransferPage : public QWidget
{
    Q_OBJECT
public:
    StockTransferPage(Database &db, QWidget *parent = nullptr);

    // btnMoveStockClick: false when the item is no longer on file.
    bool start(const QString &code);

    QComboBox *sourceList() const { return cmbStockPoint; }
    QComboBox *destinationList() const { return cmbDestSpoint; }
    QLineEdit *sourceLevel() const { return edtSourceLevel; }
    QLineEdit *destinationLevel() const { return edtDestLevel; }
    QLineEdit *quantity() const { return edtTrfQty; }
    QPushButton *saveButton() const { return btnStkTrfSave; }
    // The points the lists offer, in their order.
    const QVector<StockPoints::Choice> &choices() const { return m_choices; }

signals:
    void exitRequested(bool moved);

public slots:
    void cmbStockPointPropertiesCloseUp();
    void cmbDestSpointPropertiesCloseUp();
    void btnStkTrfSaveClick();
    void btnStkTrfExitClick() { emit exitRequested(false); }

private:
    StockPoints::Choice chosen(const QComboBox *list) const;

    Database &m_db;
    StockOperations m_ops;
    StockOperations::Item m_item;
    QVector<StockPoints::Choice> m_choices;
    QLabel *m_code, *m_desc;
    QComboBox *cmbStockPoint, *cmbDestSpoint;
    QLineEdit *edtSourceLevel, *edtDestLevel, *edtTrfQty;
    QPushButton *btnStkTrfSave, *btnStkTrfExit;
};
