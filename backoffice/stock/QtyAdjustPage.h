#pragma once
// The quantity adjustment page ("StockAdjust"): every item with its back-store level, the quantity to
// adjust by and "+" or "-", each entry stored at once; "Save" applies them all.

#include "EditableRowsModel.h"
#include "StockOperations.h"

#include <QWidget>

class QLineEdit;
class QPushButton;
class QTableView;

class QtyAdjustPage : public QWidget
{
    Q_OBJECT
public:
    QtyAdjustPage(Database &db, QWidget *parent = nullptr);

    // QtyAdjustClick: false (after its message) when there is nothing to adjust.
    bool start();

    QLineEdit *searchBox() const { return edtStkAdjSrch; }
    QTableView *grid() const { return m_view; }
    EditableRowsModel *model() const { return m_model; }
    QPushButton *saveButton() const { return btnApplyAdj; }

    enum Columns { DescColumn, DeptColumn, LevelColumn, AdjustByColumn, SignColumn };

signals:
    void exitRequested();

public slots:
    void btnApplyAdjClick();
    void cxButton8Click() { emit exitRequested(); }

private:
    void edtStkAdjSrchKeyUp();

    Database &m_db;
    StockOperations m_ops;
    EditableRowsModel *m_model;
    QTableView *m_view;
    QLineEdit *edtStkAdjSrch;
    QPushButton *btnApplyAdj, *m_exit;
};
