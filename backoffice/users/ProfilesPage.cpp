/*
 * Lists the UserProfile rows in a one-column grid, with the profile name and one check box per
 * right from UserAccounts::rights() beside it, grouped as rightGroups() lists them. setEditing
 * moves the page between Browsing, Adding and Editing. It enables either the grid or the edit
 * boxes, and it gates Add, Edit and Delete on the logged-in user's RAdd, REdit and RDel. While
 * browsing, a change of current row refills the boxes through qUserProfileAfterScroll. Save and
 * Delete go through UserAccounts, then reload the grid and reselect a row.
 */
#include "ProfilesPage.h"

#include "backoffice/catalogue/CatalogueModels.h"
#include "common/GlobVars.h"
#include "common/ShowDbError.h"
#include "common/formNotify.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

ProfilesPage::ProfilesPage(Database &db, QWidget *parent) : QWidget(parent), m_db(db), m_accounts(db)
{
    setObjectName(QStringLiteral("ProfilesPage"));
    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(QStringLiteral("User Profiles"), this);
    QFont titleFont = title->font();
    titleFont.setPointSize(titleFont.pointSize() + 4);
    titleFont.setBold(true);
    title->setFont(titleFont);
    layout->addWidget(title);
    layout->addWidget(new QLabel(QStringLiteral("What the users of each profile may do"), this));

    auto *body = new QHBoxLayout;
    m_profiles = new RowsModel(this);
    m_profiles->setColumns({{QStringLiteral("Name"), QStringLiteral("Profile Name")}});
    grid = new QTableView(this);
    grid->setObjectName(QStringLiteral("grdProfiles"));
    grid->setModel(m_profiles);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    grid->verticalHeader()->hide();
    grid->setFixedWidth(230);
    body->addWidget(grid);
    // Only while browsing: in Adding or Editing the boxes hold entries not yet saved.
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        if (m_state == State::Browsing)
            qUserProfileAfterScroll();
    });

    auto *right = new QVBoxLayout;
    ProfileBox = new QGroupBox(this);
    ProfileBox->setObjectName(QStringLiteral("ProfileBox"));
    auto *nameForm = new QFormLayout(ProfileBox);
    edtProfile = new QLineEdit(ProfileBox);
    edtProfile->setObjectName(QStringLiteral("edtProfile"));
    edtProfile->setMaxLength(20);
    edtProfile->setMinimumWidth(220);
    nameForm->addRow(QStringLiteral("Profile Name"), edtProfile);
    right->addWidget(ProfileBox);

    OptionsBox = new QGroupBox(this);
    OptionsBox->setObjectName(QStringLiteral("OptionsBox"));
    auto *groups = new QGridLayout(OptionsBox);
    const QStringList groupNames = UserAccounts::rightGroups();
    QHash<QString, QGridLayout *> groupLayouts;
    QHash<QString, int> placed;
    for (int g = 0; g < groupNames.size(); ++g) {
        auto *box = new QGroupBox(groupNames[g], OptionsBox);
        box->setObjectName(QStringLiteral("grpRights%1").arg(g));
        groupLayouts.insert(groupNames[g], new QGridLayout(box));
        // POS ACCESS, the long group, spans the top; the other three stand side by side below it. The
        // columns keep the whole page within a 1366x768 screen.
        if (g == 0)
            groups->addWidget(box, 0, 0, 1, 3);
        else
            groups->addWidget(box, 1, g - 1, Qt::AlignTop);
    }
    for (const UserAccounts::Right &r : UserAccounts::rights()) {
        const QString group = QLatin1String(r.group);
        auto *box = new QCheckBox(QLatin1String(r.caption), OptionsBox);
        box->setObjectName(QStringLiteral("chk") + QLatin1String(r.column));
        // n counts the boxes already placed in this group, so with four columns the sixth POS
        // right (n = 5) lands at row 1, column 1.
        const int n = placed[group]++;
        // The first group gets four columns, the last one, the others two; every right's group
        // must be one of rightGroups() for groupLayouts to hold its layout.
        const int columns = group == groupNames.first() ? 4 : (group == groupNames.last() ? 1 : 2);
        groupLayouts.value(group)->addWidget(box, n / columns, n % columns);
        // Keyed by UserProfile column name, the key reload, qUserProfileAfterScroll and Save all
        // use.
        m_boxes.insert(QLatin1String(r.column), box);
    }
    right->addWidget(OptionsBox);
    right->addStretch(1);
    body->addLayout(right);
    body->addStretch(1);
    layout->addLayout(body, 1);

    auto *buttons = new QHBoxLayout;
    const auto make = [&](const QString &caption, const char *name) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        b->setMinimumSize(96, 32);
        return b;
    };
    btnAdd = make(QStringLiteral("Add"), "cxButton37");
    btnEdit = make(QStringLiteral("Edit"), "cxButton40");
    btnSave = make(QStringLiteral("Save"), "cxButton36");
    btnCancel = make(QStringLiteral("Cancel"), "cxButton39");
    btnDelete = make(QStringLiteral("Delete"), "cxButton38");
    auto *exit = make(QStringLiteral("Exit"), "cxButton31");
    for (QPushButton *b : {btnAdd, btnEdit, btnSave, btnCancel, btnDelete})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(exit);
    layout->addLayout(buttons);
    connect(btnAdd, &QPushButton::clicked, this, &ProfilesPage::cxButton37Click);
    connect(btnEdit, &QPushButton::clicked, this, &ProfilesPage::cxButton40Click);
    connect(btnSave, &QPushButton::clicked, this, &ProfilesPage::cxButton36Click);
    connect(btnCancel, &QPushButton::clicked, this, &ProfilesPage::cxButton39Click);
    connect(btnDelete, &QPushButton::clicked, this, &ProfilesPage::cxButton38Click);
    connect(exit, &QPushButton::clicked, this, &ProfilesPage::cxButton31Click);
    // No rows are loaded yet, so Edit and Delete stay disabled until a reload fills the grid and
    // setEditing runs again.
    setEditing(State::Browsing);
}

int ProfilesPage::currentProfileId() const
{
    const QModelIndex index = grid->currentIndex();
    // -1 when no row is current; Edit and Delete then do nothing.
    return index.isValid() ? int(m_profiles->keyAt(index.row())) : -1;
}

void ProfilesPage::selectProfile(int profileId)
{
    // A negative row means the id is not loaded, and the current row stays as it was.
    const int row = m_profiles->rowOfKey(profileId);
    if (row >= 0)
        grid->setCurrentIndex(m_profiles->index(row, 0));
}

void ProfilesPage::reload(int selectId)
{
    // Every right column is loaded with the name, so the boxes are filled from the model without
    // another query.
    QStringList columns{QStringLiteral("UId"), QStringLiteral("Name")};
    for (const UserAccounts::Right &r : UserAccounts::rights())
        columns << QLatin1String(r.column);
    m_profiles->load(m_db, {QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM UserProfile ORDER BY UId"), {}});
    if (m_profiles->rowCount() == 0)
        return;
    const int row = m_profiles->rowOfKey(selectId);
    // An id not in the result, such as -1 after a delete, falls back to the first row.
    grid->setCurrentIndex(m_profiles->index(row >= 0 ? row : 0, 0));
}

void ProfilesPage::setEditing(State state)
{
    m_state = state;
    const bool browsing = state == State::Browsing;
    ProfileBox->setEnabled(!browsing);
    OptionsBox->setEnabled(!browsing);
    grid->setEnabled(browsing);
    const GlobVars::Rights &r = GlobVars::UserRights;
    btnAdd->setEnabled(browsing && r.RAdd);
    // Edit and Delete also need at least one profile; Save and Cancel are enabled exactly while
    // adding or editing.
    btnEdit->setEnabled(browsing && r.REdit && m_profiles->rowCount() > 0);
    btnDelete->setEnabled(browsing && r.RDel && m_profiles->rowCount() > 0);
    btnSave->setEnabled(!browsing);
    btnCancel->setEnabled(!browsing);
}

void ProfilesPage::Profiles1Click()
{
    // The state is reset and the boxes refilled whether or not the reload succeeded.
    showingDbErrors([&] { reload(currentProfileId()); });
    setEditing(State::Browsing);
    qUserProfileAfterScroll();
}

void ProfilesPage::qUserProfileAfterScroll()
{
    const QModelIndex index = grid->currentIndex();
    // With no current row the name empties and every box unchecks; otherwise each box takes its
    // column through sqlFlag.
    edtProfile->setText(index.isValid() ? m_profiles->valueAt(index.row(), QStringLiteral("Name")).toString() : QString());
    for (auto it = m_boxes.begin(); it != m_boxes.end(); ++it)
        it.value()->setChecked(index.isValid() && sqlFlag(m_profiles->valueAt(index.row(), it.key())));
}

void ProfilesPage::cxButton37Click()
{
    // The public slots check the state and the rights themselves, not just rely on the buttons
    // being enabled.
    if (m_state != State::Browsing || !GlobVars::UserRights.RAdd)
        return;
    edtProfile->clear();
    for (QCheckBox *box : std::as_const(m_boxes))
        box->setChecked(false);
    m_editedId = -1;
    setEditing(State::Adding);
    edtProfile->setFocus();
}

void ProfilesPage::cxButton40Click()
{
    if (m_state != State::Browsing || currentProfileId() < 0 || !GlobVars::UserRights.REdit)
        return;
    m_editedId = currentProfileId();
    setEditing(State::Editing);
    edtProfile->setFocus();
}

bool ProfilesPage::cxButton36Click()
{
    if (m_state == State::Browsing)
        return false;
    // Adding passes -1; Editing excludes the profile's own row, so keeping its name is not a
    // clash.
    const int edited = m_state == State::Editing ? m_editedId : -1;
    QHash<QString, bool> granted;
    for (auto it = m_boxes.begin(); it != m_boxes.end(); ++it)
        granted.insert(it.key(), it.value()->isChecked());
    int saved = -1;
    const bool ok = showingDbErrors([&] {
        // A refusal from either the check or the save's own repeated check keeps the page in its
        // edit state with the entries kept.
        const UserAccounts::Refusal refusal = m_accounts.checkProfile(edtProfile->text(), edited);
        if (refusal.refused()) {
            ShowNotify(refusal.message, 1, 1, true);
            edtProfile->setFocus();
            return;
        }
        const UserAccounts::Saved stored = m_accounts.saveProfile(edtProfile->text(), granted, edited);
        if (stored.refusal.refused()) {
            ShowNotify(stored.refusal.message, 1, 1, true);
            edtProfile->setFocus();
            return;
        }
        saved = stored.id;
    });
    // A database error or a refusal leaves saved at -1.
    if (!ok || saved < 0)
        return false;
    setEditing(State::Browsing);
    // Reselects the saved profile by the UId saveProfile returned, including a new one's inserted
    // id.
    showingDbErrors([&] { reload(saved); });
    setEditing(State::Browsing);
    qUserProfileAfterScroll();
    return true;
}

void ProfilesPage::cxButton39Click()
{
    if (m_state == State::Browsing)
        return;
    // Declining keeps the edit open; accepting drops the entries and refills the boxes from the
    // current row.
    if (!ShowNotify(QStringLiteral("Cancel updates?"), 3, 2, true))
        return;
    setEditing(State::Browsing);
    qUserProfileAfterScroll();
}

void ProfilesPage::cxButton38Click()
{
    if (!GlobVars::UserRights.RDel)
        return;
    // A pending add or edit is dropped without asking, so the delete acts on the row the grid
    // shows.
    if (m_state != State::Browsing) {
        setEditing(State::Browsing);
        qUserProfileAfterScroll();
    }
    const int id = currentProfileId();
    if (id < 0)
        return;
    // Taken from the loaded row, not the edit box, because checkProfileDelete matches users by
    // profile name.
    const QString name = m_profiles->valueAt(grid->currentIndex().row(), QStringLiteral("Name")).toString();
    showingDbErrors([&] {
        const UserAccounts::Refusal refusal = m_accounts.checkProfileDelete(name);
        if (refusal.refused()) {
            ShowNotify(refusal.message, 1, 1, true);
            return;
        }
        // The user is asked only after the assignment check passes.
        if (!ShowNotify(QStringLiteral("Delete this profile?"), 3, 2, true))
            return;
        m_accounts.deleteProfile(id);
        reload(-1);
    });
    // Runs after success, refusal, decline or error alike, so Edit and Delete follow the new row
    // count.
    setEditing(State::Browsing);
    qUserProfileAfterScroll();
}

void ProfilesPage::cxButton31Click()
{
    if (m_state != State::Browsing) {
        setEditing(State::Browsing);
        qUserProfileAfterScroll();
    }
    // Any unsaved entries were dropped above without asking.
    emit exitRequested();
}
