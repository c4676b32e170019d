#pragma once
// The supplier list ("Supplier") with its buttons by the user's rights, and the supplier form
// ("EditClientPage").

#include "Suppliers.h"
#include "backoffice/catalogue/CatalogueModels.h"

#include <QWidget>
#include <array>
#include <functional>

class QLineEdit;
class QPushButton;
class QTableView;

class SupplierListPage : public QWidget
{
    Q_OBJECT
public:
    SupplierListPage(Database &db, QWidget *parent = nullptr);

    // CreditoInfoClick: lists every supplier and sets the buttons.
    void start();
    void refresh();
    // The current supplier; nullopt when the list is empty.
    std::optional<SupplierRecord> current() const;
    void selectSupplier(qint64 id);

    // Reports the list hands to the main window: the creditor list and the balances.
    std::function<void()> printList, balances;

    QTableView *grid() const { return m_view; }
    RowsModel *model() const { return m_model; }
    QPushButton *addButton() const { return NewClient; }
    QPushButton *editButton() const { return EditClient; }
    QPushButton *deleteButton() const { return DelClient; }
    QPushButton *printButton() const { return PrintCLient; }
    QPushButton *paymentButton() const { return cxButton35; }
    QPushButton *historyButton() const { return btnSppHist; }
    QPushButton *statisticsButton() const { return btnSummary; }
    QPushButton *balancesButton() const { return btnBalances; }

signals:
    void addRequested();
    void editRequested(qint64 id);
    void paymentRequested(const SupplierRecord &supplier);
    void historyRequested(const SupplierRecord &supplier);
    void statisticsRequested(const SupplierRecord &supplier);
    void exitRequested();

public slots:
    void EditClientClick();
    void DelClientClick();

private:
    void applyRights();

    Database &m_db;
    Suppliers m_suppliers;
    RowsModel *m_model;
    QTableView *m_view;
    QPushButton *NewClient, *EditClient, *DelClient, *PrintCLient, *cxButton35, *btnSppHist, *btnSummary, *btnBalances, *CLoseClient;
};

class SupplierFormPage : public QWidget
{
    Q_OBJECT
public:
    SupplierFormPage(Database &db, QWidget *parent = nullptr);

    // "Add new": an empty form with the account number open.
    void startNew();
    // "Edit": the supplier, its account number fixed. False when it is gone.
    bool startEdit(qint64 id);

    enum Field { Acc, Company, Contact, Add1, Add2, Add3, Postal, Tel, Mobile, Fax, Email, FieldCount };
    QLineEdit *field(Field f) const { return m_fields[size_t(f)]; }
    QPushButton *saveButton() const { return clientSave; }

signals:
    void saved(qint64 id);
    void closed();

public slots:
    void clientSaveClick();
    void ClientCancelClick() { emit closed(); }

private:
    SupplierRecord record() const;
    void show(const SupplierRecord &s);
    bool eventFilter(QObject *watched, QEvent *event) override;

    Database &m_db;
    Suppliers m_suppliers;
    qint64 m_id = 0;
    std::array<QLineEdit *, FieldCount> m_fields{};
    QPushButton *clientSave, *ClientCancel;
};
