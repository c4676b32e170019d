#pragma once
// The recipe page ("RM Compose"): products, the raw materials not yet in the chosen product's recipe,
// and its lines; a raw material dropped on the lines (or double-clicked) is added. The production page
// ("RM Production"): the products with a recipe and the quantity of each to produce. Both return to the
// item list when opened from its "R/Material" button, else to the home page.

#include "Recipes.h"
#include "backoffice/stock/EditableRowsModel.h"

#include <QWidget>

class QLineEdit;
class QPushButton;
class QTableView;
class TfrmMain;

class RecipePage : public QWidget
{
    Q_OBJECT
public:
    RecipePage(Database &db, QWidget *parent = nullptr);

    // ExecRmSetup: false (after its message) when there is no product.
    bool start();
    QString currentProduct() const;
    void selectProduct(int row);
    // Adds the raw material of the row of the raw-material list to the current product.
    void addRawMaterial(int rawRow);

    QLineEdit *productSearch() const { return edtRMCode; }
    QLineEdit *rawSearch() const { return edtRmKey; }
    RowsModel *products() const { return m_products; }
    RowsModel *rawMaterials() const { return m_raw; }
    EditableRowsModel *lines() const { return m_lines; }
    QTableView *lineGrid() const { return grdRMComps; }
    QTableView *rawGrid() const { return grdRMChoice; }
    QPushButton *saveButton() const { return btnRMSave; }

    enum LineColumns { LineDesc, LineQty, LineCost, LineDelete };

signals:
    void exitRequested();

public slots:
    void grdRMCompMastFocusedRecordChanged();
    void RmTimerTimer();
    void grdRMCompsDelPropertiesButtonClick(int row);
    void btnRMSaveClick();
    void btnRMExitClick() { emit exitRequested(); }

private:
    void loadLines();

    Database &m_db;
    Recipes m_recipes;
    RowsModel *m_products, *m_raw;
    EditableRowsModel *m_lines;
    QTableView *grdRMCompMast, *grdRMChoice, *grdRMComps;
    QLineEdit *edtRMCode, *edtRmKey;
    QPushButton *btnRMSave, *btnRMExit;
};

class ProductionPage : public QWidget
{
    Q_OBJECT
public:
    ProductionPage(Database &db, QWidget *parent = nullptr);

    // RMProduce: false (after its message) when no product has a recipe.
    bool start();

    EditableRowsModel *model() const { return m_model; }
    QTableView *grid() const { return m_view; }
    QPushButton *saveButton() const { return btnRMProd; }

    enum Columns { CodeColumn, DeptColumn, DescColumn, LevelColumn, ProduceColumn };

signals:
    void exitRequested();

public slots:
    void btnRMProdClick();
    void btnRMProdExitClick() { emit exitRequested(); }

private:
    Database &m_db;
    Recipes m_recipes;
    EditableRowsModel *m_model;
    QTableView *m_view;
    QPushButton *btnRMProd, *btnRMProdExit;
};

void registerRecipePages(TfrmMain &main);
// The recipe commands: Setup, Produce and Re-Cost; fromItemList sends the pages back to the item list.
enum class RecipeCommand { Setup, Produce, ReCost };
void runRecipeCommand(TfrmMain &main, RecipeCommand command, bool fromItemList);
