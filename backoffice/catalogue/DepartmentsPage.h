#pragma once
// The departments page ("Department Setup"): the departments with their starting codes, and the buttons
// that open TfrmDeptEdit for a new or the current department.

#include "CatalogueModels.h"

#include <QWidget>
#include <functional>

class QPushButton;
class QTableView;
class TfrmDeptEdit;

class DepartmentsPage : public QWidget
{
    Q_OBJECT
public:
    DepartmentsPage(Database &db, QWidget *parent = nullptr);

    void showPage();
    RowsModel *model() const { return m_model; }
    QTableView *grid() const { return m_grid; }
    TfrmDeptEdit *dialog() const { return m_dialog; }
    // How the dialog is shown; tests replace it so that nothing waits on a window.
    std::function<int(TfrmDeptEdit *)> execDialog;

signals:
    void exitRequested();

public slots:
    void cxButton28Click(); // "Add new department"
    void cxButton33Click(); // "Edit department"

private:
    void runDialog(const QString &name, const QString &start, qint64 id);

    Database &m_db;
    RowsModel *m_model;
    QTableView *m_grid;
    TfrmDeptEdit *m_dialog;
};
