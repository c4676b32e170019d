/*
 * Declares the price-modification dialog. Its widgets are exposed for callers and tests, request()
 * turns their state into a PriceLists::Request, and btnUpdateClick applies that through the
 * PriceLists member, which owns every check and every write.
 */
#pragma once
// TfrmPriceIncrease: "Inventory Items Price Modification". The caller creates it, shows it modally and frees it.

#include "PriceLists.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QRadioButton;
class QPushButton;

class TfrmPriceIncrease : public QDialog
{
    Q_OBJECT
public:
    TfrmPriceIncrease(Database &db, QWidget *parent = nullptr);

    PriceLists::Request request() const;

    QRadioButton *allItems() const { return m_all; }
    QRadioButton *selectDept() const { return m_selectDept; }
    QComboBox *deptList() const { return m_dept; }
    QLineEdit *percentEdit() const { return m_percent; }
    QRadioButton *priceListButton(int i) const { return m_lists[i]; }   // 0 all, 1-3
    QRadioButton *roundingButton(int i) const { return m_rounding[i]; } // 0-3
    QLineEdit *decimalEdit() const { return m_decimal; }

public slots:
    void btnUpdateClick();

private:
    void updateEnabled();

    PriceLists m_lists_;
    QRadioButton *m_all, *m_selectDept;
    QComboBox *m_dept;
    QLineEdit *m_percent, *m_decimal;
    // Both arrays hold their radio buttons in on-screen order, and request() reads that order as
    // the enum value.
    std::array<QRadioButton *, 4> m_lists{}, m_rounding{};
};
