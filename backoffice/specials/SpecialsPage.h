#pragma once
// The "Promotions" page (Master File > Inventory > "Promotions Setup"): the items with a search box, the
// promotions on file, and the period that items dropped on the promotions get. The promotional price
// is typed into the grid and stored at once.

#include "Specials.h"
#include "backoffice/catalogue/CatalogueModels.h"

#include <QWidget>

class QDateTimeEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTableView;
class QTableWidget;

class SpecialsPage : public QWidget
{
    Q_OBJECT
public:
    SpecialsPage(Database &db, Specials::Clock now, QWidget *parent = nullptr);

    // SpecialsSetupClick.
    void showPage();

    QDateTimeEdit *startEdit() const { return m_start; }
    QDateTimeEdit *endEdit() const { return m_end; }
    QLineEdit *searchBox() const { return m_search; }
    RowsModel *items() const { return m_items; }
    QTableView *itemGrid() const { return m_itemGrid; }
    QTableWidget *promotionGrid() const { return m_grid; }
    QLabel *descriptionLabel() const { return m_desc; }
    QString weekdays() const { return m_weekdays; }
    Specials &specials() { return m_specials; }

    // grdSpecialsDragDrop: item rows dropped on the promotions, in the order they were chosen.
    void grdSpecialsDragDrop(const QList<int> &rows);
    void grdSpecialsCellClick(int row);
    void deleteRow(int row);
    void btnClearExpiredClick();
    void btnClrSpecialClick();
    void rdPeriodClick();

signals:
    void exitRequested();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void loadPromotions();
    void priceEdited(int row, int column);
    bool search();
    void weekdaysChanged();

    Database &m_db;
    Specials m_specials;
    Specials::Clock m_now;
    QVector<Specials::Promotion> m_list;
    QString m_weekdays = QStringLiteral("0000000");
    bool m_filling = false;
    QDateTimeEdit *m_start, *m_end;
    QRadioButton *m_period, *m_days, *m_quantity;
    QGroupBox *m_periodBox, *m_daysBox, *m_quantityBox;
    std::array<class QCheckBox *, 7> m_dayTicks{};
    QRadioButton *m_qtyGreater, *m_qtyMultiple, *m_qtyUpTo;
    QLineEdit *m_qty;
    QLineEdit *m_search;
    RowsModel *m_items;
    QTableView *m_itemGrid;
    QTableWidget *m_grid;
    QLabel *m_desc;
};
