#pragma once
// The Profiles page (Setup > Users > Profiles): named rights profiles, each a name and 46 rights in four
// groups. The name and the rights are editable only while a profile is added or edited.

#include "UserAccounts.h"

#include <QHash>
#include <QWidget>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTableView;
class RowsModel;

class ProfilesPage : public QWidget
{
    Q_OBJECT
public:
    explicit ProfilesPage(Database &db, QWidget *parent = nullptr);

    enum class State { Browsing, Editing, Adding };
    State state() const { return m_state; }
    int currentProfileId() const;
    void selectProfile(int profileId);
    QCheckBox *rightBox(const QString &column) const { return m_boxes.value(column); }
    int rightCount() const { return int(m_boxes.size()); }

    QTableView *grid = nullptr;
    QGroupBox *ProfileBox = nullptr, *OptionsBox = nullptr;
    QLineEdit *edtProfile = nullptr;
    QPushButton *btnAdd = nullptr, *btnEdit = nullptr, *btnSave = nullptr, *btnCancel = nullptr, *btnDelete = nullptr;
    RowsModel *profiles() const { return m_profiles; }

signals:
    void exitRequested();

public slots:
    void Profiles1Click();
    void cxButton37Click(); // Add
    void cxButton40Click(); // Edit
    bool cxButton36Click(); // Save
    void cxButton39Click(); // Cancel
    void cxButton38Click(); // Delete
    void cxButton31Click(); // Exit
    void qUserProfileAfterScroll();

private:
    void reload(int selectId);
    void setEditing(State state);

    Database &m_db;
    UserAccounts m_accounts;
    RowsModel *m_profiles = nullptr;
    QHash<QString, QCheckBox *> m_boxes;
    State m_state = State::Browsing;
    int m_editedId = -1;
};
