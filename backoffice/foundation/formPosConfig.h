#pragma once
// The two station lists of "View POS Config": the registered tills (TfrmPosConfig) and the stations
// connected to this database now (TfrmActivePos). Each fills its grid on show and empties it on close.

#include <QDialog>

class Database;
class QStandardItemModel;
class QTableView;

class TfrmStationList : public QDialog
{
    Q_OBJECT
public:
    QTableView *grid = nullptr;
    QStandardItemModel *model = nullptr;
    int rowCount() const;
    QString cell(int row, int column) const;

protected:
    TfrmStationList(const Database &db, const QString &banner, const QStringList &columns, QWidget *parent);
    void showEvent(QShowEvent *event) override;
    void done(int result) override;
    virtual void fill() = 0;
    const Database &m_db;
};

class TfrmPosConfig : public TfrmStationList
{
    Q_OBJECT
public:
    explicit TfrmPosConfig(const Database &db, QWidget *parent = nullptr);

protected:
    void fill() override;
};

class TfrmActivePos : public TfrmStationList
{
    Q_OBJECT
public:
    // stationName: this station's own name, which the list leaves out.
    TfrmActivePos(const Database &db, const QString &stationName, QWidget *parent = nullptr);

protected:
    void fill() override;

private:
    QString m_stationName;
};
