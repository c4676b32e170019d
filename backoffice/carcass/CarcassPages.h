#pragma once
// The carcass pages of the main window: templates ("Carcass BreakDown"), the capture and the history,
// and their menu commands under Master File > Inventory > "Carcass Management" and General.

#include "CarcassBreakdown.h"
#include "backoffice/catalogue/CatalogueModels.h"

#include <QWidget>
#include <functional>

class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QTableView;
class QTableWidget;
class TfrmMain;

// Templates and their cuts; cuts are items dragged from the item list.
class CarcassTemplatesPage : public QWidget
{
    Q_OBJECT
public:
    CarcassTemplatesPage(TDM &dm, QWidget *parent = nullptr);
    void showPage();

    QListWidget *templateList() const { return m_templates; }
    QTableWidget *cutGrid() const { return m_cuts; }
    RowsModel *items() const { return m_items; }
    QLineEdit *searchBox() const { return m_search; }
    qint64 currentTemplate() const;

    void btnCarcNewClick();
    void btnCarcEditClick();
    void btnCarcDelClick();
    void grdCarcComponentsDragDrop(const QList<int> &rows);
    void btnCardDetDelClick();

signals:
    void exitRequested();

private:
    void loadTemplates(qint64 keep);
    void loadCuts();

    CarcassBreakdown m_rules;
    Database &m_db;
    QVector<CarcassBreakdown::Template> m_list;
    QVector<CarcassBreakdown::Cut> m_cutList;
    QListWidget *m_templates;
    QTableWidget *m_cuts;
    RowsModel *m_items;
    QTableView *m_itemGrid;
    QLineEdit *m_search;
};

// One capture: the template chosen, the total carcass weight and each cut's weight, typed or weighed.
class CarcassCapturePage : public QWidget
{
    Q_OBJECT
public:
    using Weigh = std::function<double(const QString &description)>;
    CarcassCapturePage(TDM &dm, QWidget *parent = nullptr);

    // CarcassCapture1Click: the template list first; false when it was cancelled or failed.
    bool startCapture();
    // How a weight is read (GetScaleWeight unless a test sets another).
    void setWeigh(Weigh weigh) { m_weigh = std::move(weigh); }

    QLabel *templateLabel() const { return m_name; }
    QDoubleSpinBox *totalWeight() const { return m_total; }
    QTableWidget *cutGrid() const { return m_grid; }
    qint64 templateId() const { return m_template.id; }

    void spdCarcWeightClick();
    void grdCarcCapScalePropertiesButtonClick(int row);
    void btnSaveCarcClick();

signals:
    void exitRequested();

private:
    void loadCuts();
    void weightEdited(int row, int column);

    CarcassBreakdown m_rules;
    TDM &m_dm;
    CarcassBreakdown::Template m_template;
    QVector<CarcassBreakdown::Cut> m_cutList;
    bool m_filling = false;
    Weigh m_weigh;
    QLabel *m_name;
    QDoubleSpinBox *m_total, *m_variance;
    QTableWidget *m_grid;
};

// The breakdowns saved, newest first, with their cuts and yield; "Print" previews one.
class CarcassHistoryPage : public QWidget
{
    Q_OBJECT
public:
    CarcassHistoryPage(TDM &dm, QWidget *parent = nullptr);
    void showPage();

    QTableWidget *headGrid() const { return m_heads; }
    QTableWidget *cutGrid() const { return m_cuts; }
    void grdCarcHeadCellClick(int row);
    void btnCCHPrintClick();
    int currentSerial() const;

signals:
    void exitRequested();

private:
    CarcassBreakdown m_rules;
    Database &m_db;
    QVector<CarcassBreakdown::Head> m_list;
    QTableWidget *m_heads, *m_cuts;
};

void registerCarcassPages(TfrmMain &main);
