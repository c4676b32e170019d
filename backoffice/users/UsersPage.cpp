/*
 * Shows the stored users in a two-column grid, with one user's name, PIN, profile and station in a
 * form beside it that can be changed only while a user is added or edited. A page-wide state
 * (Browsing, Editing, Adding) decides which widgets are enabled and whether moving through the
 * grid refills the form; qUsersAfterScroll copies the current row into the form. Add appends a
 * blank row to the grid model, which Cancel removes again. Save hands the form to UserAccounts to
 * be checked and stored, then reloads the grid on the saved user. Logins1Click fills both combo
 * boxes, so the form can show a profile or station only after it has run.
 */
#include "UsersPage.h"

#include "common/ColumnEdits.h"
#include "backoffice/catalogue/CatalogueModels.h"
#include "common/FingerprintReader.h"
#include "common/GlobVars.h"
#include "common/ShowDbError.h"
#include "common/formNotify.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The users grid: the stored users, and while one is added the row "Add" appends for them.
class UserRows : public RowsModel
{
public:
    using RowsModel::RowsModel;
    // Appends a row of empty cells, one per field (at least one when the model has no fields), and
    // returns its index so the caller can make it current.
    int appendNewRow()
    {
        const int row = rowCount();
        beginInsertRows(QModelIndex(), row, row);
        m_rows.push_back(QVector<QVariant>(std::max<qsizetype>(m_fields.size(), 1)));
        endInsertRows();
        return row;
    }
    void removeNewRow()
    {
        // Acts on the last row only, and only when its key reads 0, so a last row with any other
        // key stays; an empty model is left as it is.
        const int row = rowCount() - 1;
        if (row < 0 || keyAt(row) != 0)
            return;
        beginRemoveRows(QModelIndex(), row, row);
        m_rows.removeLast();
        endRemoveRows();
    }
};

// Every page button gets an object name and the same 96 by 32 minimum size.
QPushButton *button(const QString &caption, const char *name, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setMinimumSize(96, 32);
    return b;
}

} // namespace

UsersPage::UsersPage(Database &db, QWidget *parent) : QWidget(parent), m_db(db), m_accounts(db)
{
    setObjectName(QStringLiteral("UsersPage"));
    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(QStringLiteral("User Logins"), this);
    QFont titleFont = title->font();
    titleFont.setPointSize(titleFont.pointSize() + 4);
    titleFont.setBold(true);
    title->setFont(titleFont);
    layout->addWidget(title);
    layout->addWidget(new QLabel(QStringLiteral("The people who may log in, their PIN, rights profile and stations"), this));

    auto *body = new QHBoxLayout;
    m_users = new UserRows(this);
    // Only Name and Profile are shown; reload also loads Pin and Station, which the form reads
    // from the row by field name.
    m_users->setColumns({{QStringLiteral("Name"), QStringLiteral("Name")}, {QStringLiteral("uProfile"), QStringLiteral("Profile")}});
    grdUsers = new QTableView(this);
    grdUsers->setObjectName(QStringLiteral("grdUsers"));
    grdUsers->setModel(m_users);
    grdUsers->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdUsers->setSelectionMode(QAbstractItemView::SingleSelection);
    // Cells are not edited in place; every change goes through the form.
    grdUsers->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdUsers->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    grdUsers->verticalHeader()->hide();
    grdUsers->setMinimumWidth(360);
    grdUsers->setMaximumWidth(520);
    body->addWidget(grdUsers, 1);
    // Moving the current row refills the form only while browsing, so making the appended blank
    // row current during Add leaves the cleared form alone.
    connect(grdUsers->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        if (m_state == State::Browsing)
            qUsersAfterScroll();
    });

    boxUsers = new QGroupBox(QStringLiteral("User"), this);
    boxUsers->setObjectName(QStringLiteral("boxUsers"));
    auto *form = new QFormLayout(boxUsers);
    edtUName = new QLineEdit(boxUsers);
    edtUName->setObjectName(QStringLiteral("edtUName"));
    limitToColumn(edtUName, u"Users", u"Name");
    edtPinNo = new QLineEdit(boxUsers);
    edtPinNo->setObjectName(QStringLiteral("edtPinNo"));
    edtRptPinNo = new QLineEdit(boxUsers);
    edtRptPinNo->setObjectName(QStringLiteral("edtRptPinNo"));
    // PINs are typed on the login's pad: digits only.
    auto *digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,10}")), this);
    for (QLineEdit *pin : {edtPinNo, edtRptPinNo}) {
        // Length 10 matches the validator's at most ten digits; an empty PIN still passes the
        // validator.
        pin->setMaxLength(10);
        pin->setEchoMode(QLineEdit::Password);
        pin->setValidator(digits);
    }
    cmbProfile = new QComboBox(boxUsers);
    cmbProfile->setObjectName(QStringLiteral("cmbProfile"));
    cmbStation = new QComboBox(boxUsers);
    cmbStation->setObjectName(QStringLiteral("cmbStation"));
    for (QWidget *w : {static_cast<QWidget *>(edtUName), static_cast<QWidget *>(edtPinNo), static_cast<QWidget *>(edtRptPinNo),
                       static_cast<QWidget *>(cmbProfile), static_cast<QWidget *>(cmbStation)})
        w->setMinimumWidth(220);
    form->addRow(QStringLiteral("Name"), edtUName);
    form->addRow(QStringLiteral("PIN"), edtPinNo);
    form->addRow(QStringLiteral("Confirm PIN"), edtRptPinNo);
    form->addRow(QStringLiteral("Profile"), cmbProfile);
    // Labelled as its refusal names it ("Please select Station access/limit").
    form->addRow(QStringLiteral("Station access/limit"), cmbStation);
    auto *side = new QVBoxLayout;
    side->addWidget(boxUsers);
    side->addStretch(1);
    body->addLayout(side);
    body->addStretch(1);
    layout->addLayout(body, 1);

    auto *buttons = new QHBoxLayout;
    btnAdd = button(QStringLiteral("Add"), "UserNewBtn", this);
    btnEdit = button(QStringLiteral("Edit"), "cxButton20", this);
    btnSave = button(QStringLiteral("Save"), "UserSaveBtn", this);
    btnCancel = button(QStringLiteral("Cancel"), "UserCanclBtn", this);
    btnDelete = button(QStringLiteral("Delete"), "UserDelBtn", this);
    btnRegFinger = button(QStringLiteral("Finger"), "btnRegFinger", this);
    auto *exit = button(QStringLiteral("Exit"), "btnClose", this);
    for (QPushButton *b : {btnAdd, btnEdit, btnSave, btnCancel, btnDelete, btnRegFinger})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(exit);
    layout->addLayout(buttons);
    connect(btnAdd, &QPushButton::clicked, this, &UsersPage::UserNewBtnClick);
    connect(btnEdit, &QPushButton::clicked, this, &UsersPage::cxButton20Click);
    connect(btnSave, &QPushButton::clicked, this, &UsersPage::UserSaveBtnClick);
    connect(btnCancel, &QPushButton::clicked, this, &UsersPage::UserCanclBtnClick);
    connect(btnDelete, &QPushButton::clicked, this, &UsersPage::UserDelBtnClick);
    connect(btnRegFinger, &QPushButton::clicked, this, &UsersPage::btnRegFingerClick);
    connect(exit, &QPushButton::clicked, this, [this] {
        if (m_state != State::Browsing)
            UserCanclBtnClick();
        emit exitRequested();
    });
    // Starts in browsing with the form disabled; the grid stays empty until Logins1Click loads it.
    setEditing(State::Browsing);
}

int UsersPage::currentUserId() const
{
    const QModelIndex index = grdUsers->currentIndex();
    // -1 when nothing is current, otherwise the current row's key as an int.
    return index.isValid() ? int(m_users->keyAt(index.row())) : -1;
}

void UsersPage::selectUser(int userId)
{
    const int row = m_users->rowOfKey(userId);
    if (row >= 0)
        grdUsers->setCurrentIndex(m_users->index(row, 0));
}

void UsersPage::reload(int selectId)
{
    // Pin and Station are loaded though not shown, for qUsersAfterScroll; rows come in UId order.
    m_users->load(m_db, {QStringLiteral("SELECT UId, Name, uProfile, Pin, Station FROM Users ORDER BY UId"), {}});
    // With no users nothing is made current, and qUsersAfterScroll then clears the form.
    if (m_users->rowCount() == 0)
        return;
    const int row = m_users->rowOfKey(selectId);
    // An id not in the list falls back to the first row; for example, reload(-1) after a delete
    // selects the first user.
    grdUsers->setCurrentIndex(m_users->index(row >= 0 ? row : 0, 0));
}

void UsersPage::setEditing(State state)
{
    m_state = state;
    const bool browsing = state == State::Browsing;
    // The grid is disabled while editing, so the current row, and with it the edited user, cannot
    // change until Save or Cancel.
    boxUsers->setEnabled(!browsing);
    grdUsers->setEnabled(browsing);
    // The page's buttons follow the user's rights, as everywhere in the back office.
    const GlobVars::Rights &r = GlobVars::UserRights;
    btnAdd->setEnabled(browsing && r.RAdd);
    // Edit, Delete and Finger also need at least one row, so an empty list offers only Add.
    btnEdit->setEnabled(browsing && r.REdit && m_users->rowCount() > 0);
    btnDelete->setEnabled(browsing && r.RDel && m_users->rowCount() > 0);
    btnRegFinger->setEnabled(browsing && r.REdit && m_users->rowCount() > 0);
    btnSave->setEnabled(!browsing);
    btnCancel->setEnabled(!browsing);
}

void UsersPage::Logins1Click()
{
    // The grid is loaded before the combo boxes are refilled, so a selection change inside reload
    // may match the form against the old combo items; the qUsersAfterScroll at the end refills it
    // against the new ones.
    showingDbErrors([&] {
        reload(currentUserId());
        cmbStation->clear();
        cmbStation->addItems(m_accounts.stationList());
        cmbProfile->clear();
        cmbProfile->addItems(m_accounts.profileNames());
    });
    // Returns to browsing whatever state the page was in, which also re-enables the buttons for
    // the new row count.
    setEditing(State::Browsing);
    qUsersAfterScroll();
}

void UsersPage::qUsersAfterScroll()
{
    const QModelIndex index = grdUsers->currentIndex();
    // With no current row every form field is emptied and both combos show no choice.
    if (!index.isValid()) {
        edtUName->clear();
        edtPinNo->clear();
        edtRptPinNo->clear();
        cmbProfile->setCurrentIndex(-1);
        cmbStation->setCurrentIndex(-1);
        return;
    }
    const int row = index.row();
    // The stored PIN goes into the PIN field while the confirmation is emptied, so the two match
    // only once the PIN is typed again.
    edtPinNo->setText(m_users->valueAt(row, QStringLiteral("Pin")).toString());
    edtRptPinNo->clear();
    edtUName->setText(m_users->valueAt(row, QStringLiteral("Name")).toString());
    // findText gives -1 for a profile or station that is not among the combo items, which leaves
    // the combo with no choice.
    cmbProfile->setCurrentIndex(cmbProfile->findText(m_users->valueAt(row, QStringLiteral("uProfile")).toString()));
    cmbStation->setCurrentIndex(cmbStation->findText(m_users->valueAt(row, QStringLiteral("Station")).toString()));
}

void UsersPage::UserNewBtnClick()
{
    // Only from browsing and with the add right, the same conditions setEditing uses to enable the
    // button.
    if (m_state != State::Browsing || !GlobVars::UserRights.RAdd)
        return;
    edtUName->clear();
    edtPinNo->clear();
    edtRptPinNo->clear();
    cmbProfile->setCurrentIndex(-1);
    cmbStation->setCurrentIndex(-1);
    // -1 marks no user as edited; Save passes -1 to UserAccounts for a new user.
    m_editedId = -1;
    // Read before the blank row is appended, while the current row is still a stored user, so
    // Cancel can return to it.
    m_beforeAdd = currentUserId();
    // Set to Adding before the blank row becomes current, so the row change does not refill the
    // just-cleared form.
    setEditing(State::Adding);
    // The new user's row, at the end of the grid until it is saved or cancelled.
    grdUsers->setCurrentIndex(m_users->index(static_cast<UserRows *>(m_users)->appendNewRow(), 0));
    edtUName->setFocus();
}

void UsersPage::cxButton20Click()
{
    if (m_state != State::Browsing || currentUserId() < 0 || !GlobVars::UserRights.REdit)
        return;
    // The id is kept because Save reads m_editedId, not the grid.
    m_editedId = currentUserId();
    // Only the confirmation is emptied; the PIN field keeps the stored PIN that qUsersAfterScroll
    // put there.
    edtRptPinNo->clear();
    setEditing(State::Editing);
    edtUName->setFocus();
}

void UsersPage::focus(UserAccounts::Field field)
{
    // Moves the cursor to the field a refusal names; Field::None leaves the focus where it is.
    switch (field) {
    case UserAccounts::Field::Name:
        edtUName->setFocus();
        break;
    case UserAccounts::Field::Pin:
        edtPinNo->setFocus();
        break;
    case UserAccounts::Field::Confirmation:
        edtRptPinNo->setFocus();
        break;
    case UserAccounts::Field::Profile:
        cmbProfile->setFocus();
        break;
    case UserAccounts::Field::Station:
        cmbStation->setFocus();
        break;
    case UserAccounts::Field::None:
        break;
    }
}

bool UsersPage::UserSaveBtnClick()
{
    // Nothing is saved while browsing, and false is returned.
    if (m_state == State::Browsing)
        return false;
    // A combo with no choice gives an empty profile or station rather than its text.
    const UserAccounts::UserEntry entry{edtUName->text(), edtPinNo->text(), edtRptPinNo->text(),
                                        cmbProfile->currentIndex() >= 0 ? cmbProfile->currentText() : QString(),
                                        cmbStation->currentIndex() >= 0 ? cmbStation->currentText() : QString()};
    // -1 for an added user; while editing, the id kept by Edit.
    const int edited = m_state == State::Editing ? m_editedId : -1;
    int saved = -1;
    const bool ok = showingDbErrors([&] {
        // checkUser runs first, and saveUser may still refuse; either refusal is shown and focuses
        // its field, and the page stays in Adding or Editing with the form as typed.
        const UserAccounts::Refusal refusal = m_accounts.checkUser(entry, edited);
        if (refusal.refused()) {
            ShowNotify(refusal.message, 1, 1, true);
            focus(refusal.field);
            return;
        }
        const UserAccounts::Saved stored = m_accounts.saveUser(entry, edited);
        if (stored.refusal.refused()) {
            ShowNotify(stored.refusal.message, 1, 1, true);
            focus(stored.refusal.field);
            return;
        }
        saved = stored.id;
    });
    // False when a refusal or a false result from showingDbErrors stopped the save; the state is
    // left unchanged so the user can correct the form and Save again.
    if (!ok || saved < 0)
        return false;
    // Browsing is set before reload so that selecting the saved user refills the form, and set
    // again after it so Edit, Delete and Finger follow the new row count.
    setEditing(State::Browsing);
    showingDbErrors([&] { reload(saved); });
    setEditing(State::Browsing);
    qUsersAfterScroll();
    return true;
}

void UsersPage::UserCanclBtnClick()
{
    // Only an Add leaves a blank row to drop; the grid then returns to the user selected before
    // Add, if that user is still listed.
    if (m_state == State::Adding) {
        static_cast<UserRows *>(m_users)->removeNewRow();
        selectUser(m_beforeAdd);
    }
    setEditing(State::Browsing);
    // The form is refilled from the current row, which discards what was typed.
    qUsersAfterScroll();
}

void UsersPage::UserDelBtnClick()
{
    if (m_users->rowCount() == 0 || !GlobVars::UserRights.RDel)
        return;
    // An unsaved add or edit is cancelled first, so the id taken below belongs to a stored row and
    // not to the blank one.
    if (m_state != State::Browsing)
        UserCanclBtnClick();
    const int id = currentUserId();
    if (id < 0)
        return;
    showingDbErrors([&] {
        // checkUserDelete is asked before the confirmation, so a refusal is shown without the
        // question.
        const UserAccounts::Refusal refusal = m_accounts.checkUserDelete();
        if (refusal.refused()) {
            ShowNotify(refusal.message, 1, 1, true);
            return;
        }
        // Goes on only when ShowNotify returns true for the question.
        if (!ShowNotify(QStringLiteral("Delete this record?"), 3, 2, true))
            return;
        m_accounts.deleteUser(id);
        // After the delete, reload(-1) makes the first user current.
        reload(-1);
    });
    setEditing(State::Browsing);
    qUsersAfterScroll();
}

void UsersPage::btnRegFingerClick()
{
    const int id = currentUserId();
    if (id < 0 || m_state != State::Browsing)
        return;
    if (!GlobVars::BiometricActive) {
        ShowNotify(QStringLiteral("Biometric sub-system is inactive"), 1, 0, false);
        return;
    }
    FingerprintReader &reader = FPReader();
    reader.FPRUserID = id;
    // The name passed to the reader is cut to its first 20 characters.
    reader.FPRUserName = m_users->valueAt(grdUsers->currentIndex().row(), QStringLiteral("Name")).toString().left(20);
    reader.FPRStatusText.clear();
    // runAction returns the enrolment's status; on Success or -14 nothing more is shown.
    const int status = reader.runAction(FingerprintReader::Enrol);
    // The reader's dialog shows the progress; what ends an enrolment without it is said here.
    switch (status) {
    case FingerprintReader::Success:
    case -14: // cancelled by the user
        return;
    // Here the reader's status text is read as another user's id; when it parses, that user's name
    // is looked up and added to the message, otherwise the message names nobody.
    case -4: {
        bool numeric = false;
        const int other = reader.FPRStatusText.toInt(&numeric);
        QString who;
        if (numeric)
            showingDbErrors([&] { who = m_db.scalar(QStringLiteral("SELECT Name FROM Users WHERE UId = ?"), {other}).toString(); });
        ShowNotify(QStringLiteral("This fingerprint is already enrolled for another user") + (who.isEmpty() ? QString() : QStringLiteral(": ") + who) +
                       QStringLiteral(".\rNothing was saved."),
                   1, 1, true);
        return;
    }
    default: {
        // The status is set so the StatusText action can turn it into text; the text the enrolment
        // left is kept first because that action may replace FPRStatusText.
        reader.FPRStatus = status;
        const QString detail = reader.FPRStatusText;
        reader.runAction(FingerprintReader::StatusText);
        QString text = QStringLiteral("The fingerprint was not enrolled.\r") + reader.FPRStatusText;
        // The enrolment's own text is appended only when it is not empty and differs from the text
        // for the status.
        if (!detail.isEmpty() && detail != reader.FPRStatusText)
            text += QLatin1Char('\r') + detail;
        ShowNotify(text, 1, 1, true);
        // FPRStatus is set back to the enrolment's status after the StatusText action.
        reader.FPRStatus = status;
    }
    }
}
