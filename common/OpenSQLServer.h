#pragma once
// TOpenSQLServerForm: "SQL Server Connection Properties". Offers the embedded database first, then the
// PostgreSQL servers it can find (local sockets, configured hosts) or that the user types; "Test"
// really connects. SelectSQLServer returns the chosen connection string, empty when cancelled.

#include <QDialog>
#include <QString>
#include <QStringList>
#include <functional>

class QComboBox;

namespace Utils {
inline QString MasterConnectionString; // the chosen server with its maintenance database
}

// The servers a station can choose from, as the text the server box shows: the embedded database's
// folder first, then "host:port" or socket folders of PostgreSQL servers that answer.
struct ServerChoice {
    QString label;            // what the list shows
    QString provider;         // "QSQLITE" or "QPSQL"
    QString dataSource;       // folder, host or socket folder (with ":port" when not the default)
};
QList<ServerChoice> ListSQLServers();

// Default folder of the embedded database files.
QString defaultDataFolder();

class TOpenSQLServerForm : public QDialog
{
    Q_OBJECT
public:
    explicit TOpenSQLServerForm(QWidget *parent = nullptr);

    QString BuildConnectionString();
    QString BuildMasterConnectionString();
    // The server text as typed or picked.
    QString serverText() const;
    void setServerText(const QString &text);
    QComboBox *servers() const { return cboServers; }

public slots:
    void TestConButtonClick();
    void btnOKClick();
    void btnCancelClick();

private:
    QString buildFor(const QString &catalog);

    QComboBox *cboServers = nullptr;
    QList<ServerChoice> m_choices;
    QString m_server;
    QString m_catalog;
};

// Tests answer the dialog with a hook: it gets the form, may set its server text and press buttons,
// and returns true for "Ok" pressed (the dialog then closes only when "Ok" would have closed it).
using ServerDialogHook = std::function<bool(TOpenSQLServerForm &)>;
void setServerDialogHook(ServerDialogHook hook);

QString SelectSQLServer();
