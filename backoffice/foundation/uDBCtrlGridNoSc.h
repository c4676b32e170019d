#pragma once
// TDBCtrlGridNoSc: a grid of panels that never shows a vertical scroll bar; the cashier picker
// pages through it with its own buttons.

#include <QTableView>

class TDBCtrlGridNoSc : public QTableView
{
    Q_OBJECT
public:
    explicit TDBCtrlGridNoSc(QWidget *parent = nullptr) : QTableView(parent)
    {
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
};
