#pragma once
// The groupings page ("Combos/Groupings"): master items, the chosen master's members and the items that
// may join it. An available item joins by dragging it onto the members or by a double click.

#include "Groupings.h"

#include <QWidget>

class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;

class GroupingsPage : public QWidget
{
    Q_OBJECT
public:
    GroupingsPage(Database &db, QWidget *parent = nullptr);

    // Opens the page; false when there are no items. fromButton: Exit returns to the item list page.
    bool showPage(bool fromButton = false);
    Groupings &groupings() { return m_groupings; }

    QLineEdit *masterSearch() const { return m_masterSearch; }
    QLineEdit *availableSearch() const { return m_availableSearch; }
    QListWidget *masters() const { return m_masters; }
    QTableWidget *members() const { return m_members; }
    QListWidget *available() const { return m_available; }
    QString currentMaster() const;

    void selectMaster(int row);
    void addAvailable(int row);
    void removeMember(int row);

signals:
    void exitRequested(bool toItemList);

private:
    void loadMasters();
    void loadMembers();
    void loadAvailable(int minChars);
    bool eventFilter(QObject *watched, QEvent *event) override;

    Groupings m_groupings;
    bool m_fromButton = false;
    QLineEdit *m_masterSearch, *m_availableSearch;
    QListWidget *m_masters, *m_available;
    QTableWidget *m_members;
};
