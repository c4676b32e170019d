/*
 * Builds two station lists on a shared base, TfrmStationList: a banner, a read-only grid and a
 * Cancel button. On every show the base empties the model and calls the subclass's fill. A
 * database error appears in a notice and leaves the rows read so far. done empties the model
 * again. TfrmPosConfig lists the registered tills from PosCfg by number, and TfrmActivePos asks
 * the dialect for the other connected stations, giving this station's name so that it is left out.
 */
#include "formPosConfig.h"

#include "common/formNotify.h"
#include "platform/Database.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

TfrmStationList::TfrmStationList(const Database &db, const QString &banner, const QStringList &columns, QWidget *parent)
    : QDialog(parent), m_db(db)
{
    setWindowTitle(banner);
    resize(420, 380);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 12);
    auto *title = new QLabel(banner, this);
    title->setAlignment(Qt::AlignCenter);
    title->setMinimumHeight(40);
    title->setStyleSheet(QStringLiteral("QLabel { background: #1f4f8a; color: white; font-size: 13pt; font-weight: bold; }"));
    layout->addWidget(title);
    // The model has one column per header given: two for the tills, one for the active stations.
    model = new QStandardItemModel(0, int(columns.size()), this);
    model->setHorizontalHeaderLabels(columns);
    grid = new QTableView(this);
    grid->setModel(model);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
    auto *inner = new QVBoxLayout;
    inner->setContentsMargins(12, 6, 12, 0);
    inner->addWidget(grid);
    layout->addLayout(inner, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(cancel);
    buttons->addSpacing(12);
    layout->addLayout(buttons);
}

int TfrmStationList::rowCount() const
{
    return model->rowCount();
}

QString TfrmStationList::cell(int row, int column) const
{
    return model->data(model->index(row, column)).toString();
}

void TfrmStationList::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Removing the last show's rows first keeps a reopened list from repeating them.
    model->removeRows(0, model->rowCount());
    try {
        fill();
    } catch (const DbError &e) {
        // The grid keeps the rows appended before the failure.
        ShowNotify(e.message(), 1, 0, false);
    }
}

void TfrmStationList::done(int result)
{
    // The model is emptied on close as well, so no station rows are held while the dialog is
    // hidden.
    model->removeRows(0, model->rowCount());
    QDialog::done(result);
}

TfrmPosConfig::TfrmPosConfig(const Database &db, QWidget *parent)
    : TfrmStationList(db, QStringLiteral("POS Station Config"), {QStringLiteral("Pos#"), QStringLiteral("Station Name")}, parent)
{
    setObjectName(QStringLiteral("frmPosConfig"));
    // Only the number column gets a fixed width; the name column, being last, stretches to fill
    // the rest.
    grid->setColumnWidth(0, 80);
}

void TfrmPosConfig::fill()
{
    QSqlQuery query = m_db.exec(QStringLiteral("SELECT PosStn, PosName FROM PosCfg ORDER BY PosStn"));
    while (query.next())
        model->appendRow({new QStandardItem(query.value(0).toString()), new QStandardItem(query.value(1).toString())});
    // The read error is checked after the loop, so rows already appended stay when this throws.
    m_db.throwIfReadFailed(query);
}

TfrmActivePos::TfrmActivePos(const Database &db, const QString &stationName, QWidget *parent)
    : TfrmStationList(db, QStringLiteral("Active POS Stations"), {QStringLiteral("Terminal /  Station")}, parent), m_stationName(stationName)
{
    setObjectName(QStringLiteral("frmActivePos"));
}

void TfrmActivePos::fill()
{
    // An empty statement from the dialect means the engine offers no such list, and the grid stays
    // empty.
    const QString sql = m_db.dialect().otherStationsSql();
    if (sql.isEmpty())
        return; // one embedded file: no other station can be connected
    QSqlQuery query = m_db.exec(sql, {m_stationName});
    while (query.next())
        model->appendRow(new QStandardItem(query.value(QStringLiteral("hostname")).toString()));
    m_db.throwIfReadFailed(query);
}
