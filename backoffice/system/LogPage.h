#pragma once
// "View Log File": the page "Log File" lists the event log (SysLog) of a span of days, newest first,
// narrowed by a search in the function and details as the text is typed, and prints what it lists.

#include "backoffice/foundation/SysLogQuery.h"

#include <QWidget>

class QDateEdit;
class QLineEdit;
class QPushButton;
class QSqlQueryModel;
class QTableView;
class QToolButton;
class TDM;
class TfrmMain;

class LogPage : public QWidget
{
    Q_OBJECT
public:
    LogPage(TDM &dm, QWidget *parent = nullptr);

    QDateEdit *dtLogSt = nullptr, *dtLogEnd = nullptr;
    QLineEdit *edtLogSearch = nullptr;
    QToolButton *btnClearSearch = nullptr, *btnRefresh = nullptr;
    QPushButton *btnPrintLog = nullptr, *btnLogExit = nullptr;
    QTableView *grdLog = nullptr;

    // ViewLogFile1Click: both dates today, then the query.
    void ViewLogFile1Click();
    // The query of the dates and search shown; an end before the start is refused and the rows stay.
    void DoLogQryClick();
    void cxButtonEdit14PropertiesButtonClick();
    void btnPrintLogClick();

    SysLogFilter filter() const;
    int rowCount() const;
    // A cell as the grid shows it.
    QString cell(int row, const QString &heading) const;

signals:
    void exitRequested();

private:
    TDM &m_dm;
    QSqlQueryModel *m_model = nullptr;
};

void registerLogPage(TfrmMain &main);
