#pragma once
// The stock count page ("Stock Take"): the counted stock point, the department filter and the search,
// the countable items with their counts (each stored as it is typed), and "Save", which replaces the
// counted point's levels with the counts.

#include "EditableRowsModel.h"
#include "StockOperations.h"

#include <QWidget>
#include <array>

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;

class StockCountPage : public QWidget
{
    Q_OBJECT
public:
    StockCountPage(Database &db, QWidget *parent = nullptr);

    // CaptureNew1Click: false (after its message) when no item is countable.
    bool start();
    int countedPoint() const { return m_point; }
    QString countedPointName() const;

    QRadioButton *pointButton(int index) const { return m_points[size_t(index)]; }
    QRadioButton *allDepartments() const { return rdAllDept; }
    QRadioButton *selectDepartment() const { return rdSpecDept; }
    QComboBox *departmentList() const { return cmbDeptList; }
    QLineEdit *searchBox() const { return edtStkTakeSrch; }
    QLineEdit *countName() const { return edtCountName; }
    QLineEdit *countedBy() const { return edtCountedBy; }
    QLineEdit *capturedBy() const { return edtCapturedBy; }
    QTableView *grid() const { return m_view; }
    EditableRowsModel *model() const { return m_model; }
    QPushButton *saveButton() const { return cxButton9; }

    enum Columns { DescColumn, DeptColumn, CountColumn };

signals:
    void exitRequested();

public slots:
    void rdWarehouseClick(int point);
    void rdAllDeptClick();
    void cmbDeptListPropertiesCloseUp() { reload(); }
    void cxButton9Click();
    void cxButton8Click() { emit exitRequested(); }

private:
    void reload();
    void edtStkTakeSrchKeyUp();

    Database &m_db;
    StockOperations m_ops;
    std::array<QString, StockPoints::Count> m_names;
    int m_point = StockPoints::BackStore;
    std::array<QRadioButton *, StockPoints::Count> m_points{};
    QRadioButton *rdAllDept, *rdSpecDept;
    QComboBox *cmbDeptList;
    QLineEdit *edtStkTakeSrch, *edtCountName, *edtCountedBy, *edtCapturedBy;
    EditableRowsModel *m_model;
    QTableView *m_view;
    QPushButton *cxButton9, *m_exit;
};
