#pragma once
// The SMS pages of the main window and the delivery areas:
//  - "SMS Manager" (System > SMS > Send SMS): the message with its " chars left" count, the area and the
//    other criteria, the clients they select, "Send" and "Exit";
//  - "SMS Manager History" (System > SMS > View SMS Log): the batches sent, newest first;
//  - "Delivery Area" (Master File > Delivery Area): the areas and their charges, edited in place.

#include "SmsManager.h"

#include <QAbstractTableModel>
#include <QWidget>
#include <functional>
#include <memory>

class Database;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTableView;
class SmsGateway;
class TfrmMain;

// The selected clients: name, mobile, spend and days, in CltID order.
class SmsClientsModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    // Runs the query and shows its rows. Throws DbError.
    void load(const Database &db, const ClientQuery &query);
    int rowCount(const QModelIndex &parent = QModelIndex()) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    int columnCount(const QModelIndex &parent = QModelIndex()) const override { return parent.isValid() ? 0 : 4; }
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    QStringList phones() const;

private:
    struct Row {
        QString name, phone;
        double spend = 0;
        QVariant days;
    };
    QVector<Row> m_rows;
};

class SmsManagerPage : public QWidget
{
    Q_OBJECT
public:
    // gateway: makes the client for one send (the machine settings' gateway unless a test gives its own).
    SmsManagerPage(Database &db, QWidget *parent = nullptr);

    std::function<std::unique_ptr<SmsGateway>()> makeGateway;
    // Today, for the days since the last order; tests pin it.
    std::function<QDate()> today = [] { return TDM::programNow().date(); };
    SmsManager &manager() { return m_manager; }

    // The opening steps after the settings check: days refreshed, areas listed, criteria reset, clients selected.
    void showPage();
    void SetClientFilter();
    void rdAllAreasClick();
    void rdSpecAreaClick();
    void memSMSTxtPropertiesChange();
    void btnSendSMSClick();

    QPlainTextEdit *memSMSTxt = nullptr;
    QLabel *lblChrCnt = nullptr;
    QRadioButton *rdAllAreas = nullptr, *rdSpecArea = nullptr;
    QComboBox *cmbAreaList = nullptr;
    QLineEdit *edtSPend = nullptr, *edtLastVisit = nullptr;
    QTableView *grdClients = nullptr;
    SmsClientsModel *clients = nullptr;
    QPushButton *btnSendSMS = nullptr, *btnSMSExit = nullptr;

signals:
    void exitRequested();

private:
    ClientSelection selection() const;

    Database &m_db;
    SmsManager m_manager;
};

class SmsLogPage : public QWidget
{
    Q_OBJECT
public:
    SmsLogPage(Database &db, QWidget *parent = nullptr);
    void showPage();
    // The log grid's row height for a message of natural height h: h / 17 (whole) x 24, less 24 above 48.
    static int rowHeight(int naturalHeight);

    QTableView *grid = nullptr;
    QPushButton *cxButton23 = nullptr;

signals:
    void exitRequested();

private:
    Database &m_db;
};

class DeliveryAreaPage : public QWidget
{
    Q_OBJECT
public:
    DeliveryAreaPage(Database &db, QWidget *parent = nullptr);
    // Keeps one area at least and lists them.
    void showPage();
    void grdAreaDelPropertiesButtonClick(int row);

    QTableView *grdAreaDel = nullptr;
    QAbstractTableModel *model = nullptr;
    QPushButton *btnAreaExit = nullptr;

signals:
    void exitRequested();

private:
    Database &m_db;
};

// Registers the pages and connects their menu commands.
void registerSmsPages(TfrmMain &main);
