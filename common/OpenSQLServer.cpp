/*
 * Builds the server-connection dialog and turns the user's choice into connection strings.
 * ListSQLServers gathers the choices once, when the form is constructed. The embedded SQLite
 * folder comes first, then PostgreSQL sockets found in two local folders, then hosts from a
 * machine setting. buildFor maps the combo text back to a choice, or treats typed text as
 * PostgreSQL, and stores m_server and m_catalog. The Test and Ok handlers read those fields, so
 * each must build before it checks them. SelectSQLServer runs the form, through a test hook when
 * one is set, and also publishes the master string in Utils::MasterConnectionString.
 */
#include "OpenSQLServer.h"

#include "GlobVars.h"
#include "formNotify.h"
#include "platform/ConnectionString.h"
#include "platform/Database.h"
#include "platform/MachineSettings.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace {

// Set by setServerDialogHook. While it is non-empty, SelectSQLServer calls it instead of running
// the form's own event loop.
ServerDialogHook dialogHook;

const QString EmbeddedLabel = QStringLiteral("Embedded database");

// Known labels win over typed text, so picking the embedded entry yields its SQLite folder rather
// than a PostgreSQL source named after the label. Example: typing " db1:5433 " gives label and
// source "db1:5433" with QPSQL. Text of only spaces gives an empty choice, which callers read as
// no server.
ServerChoice choiceFromText(const QString &text, const QList<ServerChoice> &known)
{
    const QString trimmed = text.trimmed();
    for (const ServerChoice &c : known)
        if (c.label == trimmed)
            return c;
    if (trimmed.isEmpty())
        return {};
    // Anything typed is a PostgreSQL server: "host", "host:port" or a socket folder.
    return {trimmed, QStringLiteral("QPSQL"), trimmed};
}

} // namespace

QString defaultDataFolder()
{
    // The folder may not exist yet; the Test button creates it with mkpath before checking that it
    // can be written.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/marqueta");
}

QList<ServerChoice> ListSQLServers()
{
    QList<ServerChoice> list;
    // The embedded entry is always first, so the form's setCurrentIndex(0) selects it by default.
    list.append({EmbeddedLabel, QStringLiteral("QSQLITE"), defaultDataFolder()});

    // Local servers answer on a socket in one of the usual folders.
    for (const QString &folder : {QStringLiteral("/var/run/postgresql"), QStringLiteral("/tmp")}) {
        // System and Hidden are needed because sockets are not regular files and their names start
        // with a dot.
        const QFileInfoList sockets = QDir(folder).entryInfoList({QStringLiteral(".s.PGSQL.*")}, QDir::System | QDir::Hidden);
        for (const QFileInfo &socket : sockets) {
            // Lock files sit beside each socket with the suffix "lock"; skipping them keeps one
            // entry per socket.
            if (socket.suffix() == QLatin1String("lock"))
                continue;
            const QString port = socket.suffix();
            // The socket's suffix is its port. Example: /tmp/.s.PGSQL.5433 becomes "/tmp:5433",
            // while port 5432 leaves just "/tmp".
            const QString source = port == QLatin1String("5432") ? folder : folder + QLatin1Char(':') + port;
            list.append({source, QStringLiteral("QPSQL"), source});
        }
    }
    // Servers on other machines that the installer named (comma-separated "host[:port]").
    if (const auto hosts = MachineSettings::readValue(MachineSettings::Hive::LocalMachine, QStringLiteral("\\Software\\Marqueta\\Servers"),
                                                      QStringLiteral("Hosts"))) {
        // Empty pieces from doubled or trailing commas are skipped. Each host is trimmed so that
        // label and source match what choiceFromText compares.
        for (const QString &host : QString::fromUtf8(*hosts).split(QLatin1Char(','), Qt::SkipEmptyParts))
            list.append({host.trimmed(), QStringLiteral("QPSQL"), host.trimmed()});
    }
    return list;
}

TOpenSQLServerForm::TOpenSQLServerForm(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("SQL Server Connection Properties"));
    // With no title bar there is nothing to move or close the dialog, so only its buttons end it.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setObjectName(QStringLiteral("TOpenSQLServerForm"));
    // Without a window frame the dialog draws its own edge.
    setStyleSheet(QStringLiteral("#TOpenSQLServerForm { border: 1px solid #2f5f8f; background: palette(window); }"));

    auto *layout = new QVBoxLayout(this);
    auto *banner = new QLabel(QStringLiteral("SQL Server Properties"), this);
    banner->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 16px; padding: 8px; background: #2f5f8f; color: white;"));
    layout->addWidget(banner);
    layout->addWidget(new QLabel(QStringLiteral("Point of Sale System"), this));
    layout->addWidget(new QLabel(QStringLiteral("Marqueta POS for Linux"), this));

    auto *group = new QGroupBox(QStringLiteral(" Server Connection && Login"), this);
    auto *groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(new QLabel(QStringLiteral("Server name"), group));
    cboServers = new QComboBox(group);
    // Editable, so a server missing from the list can be typed; choiceFromText then treats the
    // text as PostgreSQL.
    cboServers->setEditable(true);
    cboServers->setObjectName(QStringLiteral("cboServers"));
    cboServers->setMinimumWidth(320);
    groupLayout->addWidget(cboServers);
    layout->addWidget(group);

    auto *buttons = new QHBoxLayout;
    auto *testButton = new QPushButton(QStringLiteral("Test"), this);
    auto *okButton = new QPushButton(QStringLiteral("Ok"), this);
    auto *cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    // Ok is the default button, so Enter in the server box runs btnOKClick.
    okButton->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(testButton);
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    layout->addLayout(buttons);
    connect(testButton, &QPushButton::clicked, this, &TOpenSQLServerForm::TestConButtonClick);
    connect(okButton, &QPushButton::clicked, this, &TOpenSQLServerForm::btnOKClick);
    connect(cancelButton, &QPushButton::clicked, this, &TOpenSQLServerForm::btnCancelClick);

    // FormCreate: the list is built once, with the wait cursor showing.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The guard restores the cursor when the constructor ends, including when listing the servers
    // throws.
    const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    // m_choices keeps the same order as the combo items, and choiceFromText searches it by label.
    m_choices = ListSQLServers();
    for (const ServerChoice &c : m_choices)
        cboServers->addItem(c.label);
    cboServers->setCurrentIndex(0);
}

QString TOpenSQLServerForm::serverText() const
{
    return cboServers->currentText().trimmed();
}

void TOpenSQLServerForm::setServerText(const QString &text)
{
    cboServers->setCurrentText(text);
}

QString TOpenSQLServerForm::buildFor(const QString &catalog)
{
    // Sets m_server and m_catalog as a side effect. Test and Ok read these fields afterwards
    // rather than the returned string.
    const ServerChoice choice = choiceFromText(serverText(), m_choices);
    m_server = choice.dataSource;
    m_catalog = catalog;
    // With no server the result is empty, but m_catalog is still set.
    if (m_server.isEmpty())
        return QString();
    // Going through parse and build leaves the layout of the string for each provider to
    // ConnectionString.
    ConnectionParams params = ConnectionString::parse(QStringLiteral("Provider=%1;Data Source=%2;").arg(choice.provider, choice.dataSource));
    params.catalog = catalog;
    return ConnectionString::build(params);
}

QString TOpenSQLServerForm::BuildConnectionString()
{
    // The catalog is the program's database name from GlobVars, which may be empty; btnOKClick
    // checks for that.
    return buildFor(GlobVars::DBName);
}

QString TOpenSQLServerForm::BuildMasterConnectionString()
{
    const ServerChoice choice = choiceFromText(serverText(), m_choices);
    // The maintenance catalog follows the provider. Example: the embedded entry gives "master" and
    // any server gives "postgres".
    return buildFor(choice.provider == QLatin1String("QSQLITE") ? QStringLiteral("master") : QStringLiteral("postgres"));
}

void TOpenSQLServerForm::TestConButtonClick()
{
    // Building first sets m_server, which the empty check below relies on.
    const QString master = BuildMasterConnectionString();
    if (m_server.isEmpty()) {
        ShowNotify(QStringLiteral("Please select a SQL Server from the list"), 1, 1, true);
        return;
    }
    try {
        const ConnectionParams params = ConnectionString::parse(master);
        // SQLite only gets a check for a writable folder, so no file is opened. A server gets a
        // real open and close under the given application name.
        if (params.isSqlite()) {
            // The embedded database needs a folder this user may write to; its "master" is never made.
            if (!QDir().mkpath(params.dataSource) || !QFileInfo(params.dataSource).isWritable())
                throw DbError(QStringLiteral("The folder %1 cannot be written").arg(params.dataSource));
        } else {
            // A DbError thrown by open skips the success message and is shown by the catch below.
            Database probe;
            probe.open(params, QStringLiteral("Marqueta setup"));
            probe.close();
        }
        ShowNotify(QStringLiteral("Connection successful"), 2, 1, true);
    } catch (const DbError &e) {
        ShowNotify(QStringLiteral("Database Connection Error: ") + e.message(), 1, 1, true);
    }
}

void TOpenSQLServerForm::btnOKClick()
{
    // Test runs first and shows its own result; Ok goes on whatever that result was.
    TestConButtonClick();
    // Rebuilt with the program's catalog so that m_catalog holds the database name, not the
    // maintenance name Test left there.
    BuildConnectionString();
    // With no server, Test has already said so, so nothing more is shown.
    if (!m_server.isEmpty() && !m_catalog.trimmed().isEmpty()) {
        accept();
    } else if (!m_server.isEmpty()) {
        // Nothing in this dialog can give the name: say where it comes from instead of staying open unexplained.
        ShowNotify(QStringLiteral("The database name is empty, so Ok cannot go on: the first line of CnctDbx.txt in %1 names no database.\r"
                                  "Delete that file to use the database \"Kelvoran\", or put this station's own copy there; then press Cancel "
                                  "and start the program again.")
                       .arg(QDir::toNativeSeparators(QDir::currentPath())),
                   1, 1, true);
    }
}

void TOpenSQLServerForm::btnCancelClick()
{
    reject();
}

void setServerDialogHook(ServerDialogHook hook)
{
    dialogHook = std::move(hook);
}

QString SelectSQLServer()
{
    TOpenSQLServerForm form;
    bool ok;
    if (dialogHook) {
        // The hook's true means Ok was pressed. The form's result must also be Accepted, so Ok
        // pressed without a server or database name still counts as cancelled.
        ok = dialogHook(form) && form.result() == QDialog::Accepted;
    } else {
        ok = form.exec() == QDialog::Accepted;
    }
    if (!ok) {
        // A cancelled choice also clears the shared master string, so no earlier server stays in
        // it.
        Utils::MasterConnectionString.clear();
        return QString();
    }
    // Built again after the dialog closed, from the combo text it left behind.
    const QString result = form.BuildConnectionString();
    Utils::MasterConnectionString = form.BuildMasterConnectionString();
    return result;
}

#include "moc_OpenSQLServer.cpp" // compiled with this file: see cmake/Marqueta.cmake
