#pragma once
// The Users page (Setup > Users > Logins): the people who may log in, each with a PIN, a rights profile
// and the stations they may work at, and "Finger" to enrol the selected user's fingerprint. The fields
// are editable only while a user is added or edited; Save checks in a fixed order and names what is wrong.

#include "UserAccounts.h"

#include <QWidget>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTableView;
class RowsModel;

class UsersPage : public QWidget
{
    Q_OBJECT
public:
    explicit UsersPage(Database &db, QWidget *parent = nullptr);

    enum class State { Browsing, Editing, Adding };
    State state() const { return m_state; }
    // The selected user's id, -1 without one.
    int currentUserId() const;
    void selectUser(int userId);

    QTableView *grdUsers = nullptr;
    QGroupBox *boxUsers = nullptr;
    QLineEdit *edtUName = nullptr, *edtPinNo = nullptr, *edtRptPinNo = nullptr;
    QComboBox *cmbProfile = nullptr, *cmbStation = nullptr;
    QPushButton *btnAdd = nullptr, *btnEdit = nullptr, *btnSave = nullptr, *btnCancel = nullptr, *btnDelete = nullptr, *btnRegFinger = nullptr;
    RowsModel *users() const { return m_users; }

signals:
    void exitRequested();

public slots:
    void Logins1Click();
    void UserNewBtnClick();
    void cxButton20Click(); // Edit
    bool UserSaveBtnClick();
    void UserCanclBtnClick();
    void UserDelBtnClick();
    void btnRegFingerClick();
    void qUsersAfterScroll();

private:
    void reload(int selectId);
    void setEditing(State state);
    void focus(UserAccounts::Field field);

    Database &m_db;
    UserAccounts m_accounts;
    RowsModel *m_users = nullptr;
    State m_state = State::Browsing;
    int m_editedId = -1;
    int m_beforeAdd = -1; // the user selected when "Add" was pressed
};
