/*
 * Keeps named text documents in the NotePad table, shown as a list of names beside a text editor
 * and edited through a navigator of six buttons, with a name dialog and a printable line report.
 * The page and TfrmNewNote share NoteDocName: the page sets it before running the dialog, the
 * dialog shows it and writes the trimmed name back on OK, and the page reads it only after an
 * accepted dialog. The page holds the stored name and text of the current document beside a
 * pending name, so Post writes the pending values and Cancel restores the stored ones. Printing
 * wraps the stored text into lines measured in points.
 */
#include "NotePadPage.h"

#include "SystemPage.h"
#include "backoffice/foundation/DModule.h"
#include "backoffice/foundation/DialogHook.h"
#include "backoffice/frame/MainForm.h"
#include "backoffice/reports/QRPrev.h"
#include "common/ShowDbError.h"
#include "common/formNotify.h"

#include <QDialogButtonBox>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace {
// Longest document name, used both as the edit's limit and as the cut applied on OK.
constexpr int NameWidth = 30;
}

// ---- the name dialog ----

TfrmNewNote::TfrmNewNote(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmNewNote"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Notepad Doc Name"), this));
    edtModName = new QLineEdit(this);
    edtModName->setObjectName(QStringLiteral("edtModName"));
    edtModName->setMaxLength(NameWidth);
    edtModName->setMinimumWidth(280);
    layout->addWidget(edtModName);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    BtnOK = new QPushButton(QStringLiteral("OK"), this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addWidget(BtnOK);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    connect(BtnOK, &QPushButton::clicked, this, &TfrmNewNote::BtnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// An empty NoteDocName means a new document. The edit starts with the whole name selected, so
// typing replaces it.
void TfrmNewNote::FormShow()
{
    setWindowTitle(NoteDocName.isEmpty() ? QStringLiteral("New Document") : QStringLiteral("Edit Document"));
    edtModName->setText(NoteDocName);
    edtModName->selectAll();
    edtModName->setFocus();
}

// Runs after the base show, so every showing reloads the name from NoteDocName.
void TfrmNewNote::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

// A blank name keeps the dialog open. Otherwise the trimmed name, cut to NameWidth, is written
// back before accept.
void TfrmNewNote::BtnOKClick()
{
    const QString name = edtModName->text().trimmed();
    if (name.isEmpty()) {
        ShowNotify(QStringLiteral("Please enter a document name"), 1, 1, true);
        return;
    }
    NoteDocName = name.left(NameWidth);
    accept();
}

// ---- the print ----

QStringList TfrmNoteRep::printedLines(const QString &text, double widthMm)
{
    // Measured in points, as the report prints: a 72 dpi surface makes one pixel one point.
    QImage surface(1, 1, QImage::Format_ARGB32);
    surface.setDotsPerMeterX(2835);
    surface.setDotsPerMeterY(2835);
    QFont font(ReportFont().family);
    font.setPointSizeF(ReportFont().pointSize);
    const QFontMetricsF metrics(font, &surface);
    // Millimetres to points: 178 mm × 72 / 25.4 gives about 504.6 points.
    const double width = widthMm * 72.0 / 25.4;
    QStringList lines;
    QString normal = text;
    // Every kind of line end becomes a newline and a tab becomes four spaces, so each paragraph
    // splits on newlines alone.
    normal.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n')).replace(QLatin1Char('\t'), QStringLiteral("    "));
    for (const QString &paragraph : normal.split(QLatin1Char('\n'))) {
        QString line;
        // Wraps greedily on single spaces: a word joins the line while the line still fits, and an
        // empty line takes the word whatever its width. A run of spaces gives empty words, so the
        // spacing is kept.
        for (const QString &word : paragraph.split(QLatin1Char(' '))) {
            const QString tried = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
            if (metrics.horizontalAdvance(tried) <= width || line.isEmpty()) {
                line = tried;
            } else {
                lines << line;
                line = word;
            }
            // A word wider than the page is broken where it reaches the edge.
            while (metrics.horizontalAdvance(line) > width && line.size() > 1) {
                // fit counts down from one short of the line until the prefix fits, stopping at
                // one character. So each piece holds at least one character and every pass
                // shortens the line.
                int fit = int(line.size()) - 1;
                while (fit > 1 && metrics.horizontalAdvance(line.left(fit)) > width)
                    --fit;
                lines << line.left(fit);
                line = line.mid(fit);
            }
        }
        // Each paragraph ends its own line, so an empty paragraph prints as a blank line.
        lines << line;
    }
    return lines;
}

ReportData TfrmNoteRep::read(const Database &) const
{
    // One text column named Line, with one row per printed line.
    ReportData data({QStringLiteral("Line")});
    // The text column is a little narrower than A4 portrait's print width.
    for (const QString &line : printedLines(NoteData, 178))
        data.append({line});
    return data;
}

void TfrmNoteRep::build(StandardReport &report)
{
    report.setData(std::move(rows));
    report.setCaptionsInPageHeader(false);
    report.setShade(Qt::white);
    report.columns({ReportColumn(QString(), QStringLiteral("Line"), report.contentWidth())});
}

// ---- the page ----

NotePadPage::NotePadPage(TDM &dm, QWidget *parent) : QWidget(parent), m_dm(dm)
{
    auto *layout = new QVBoxLayout(this);
    QHBoxLayout *heading = addPageHeading(layout, this, QStringLiteral("Note Pad"), QStringLiteral("Capture text based docuents"));
    btnExit = new QPushButton(QStringLiteral("Exit"), this);
    btnExit->setObjectName(QStringLiteral("cxButton15"));
    btnExit->setMinimumSize(90, 32);
    heading->addWidget(btnExit);

    nPadNav = new QWidget(this);
    nPadNav->setObjectName(QStringLiteral("nPadNav"));
    auto *nav = new QHBoxLayout(nPadNav);
    nav->setContentsMargins(0, 0, 0, 0);
    // navButton indexes m_nav by the int value of a NavButton, so this list must keep NavButton's
    // order.
    const struct {
        const char *caption;
        const char *hint;
        NavButton button;
    } buttons[] = {{"Append", "Add a new document", NavButton::Append}, {"Delete", "Delete this document", NavButton::Delete},
                   {"Edit", "Rename and edit this document", NavButton::Edit},  {"Post", "Save the changes", NavButton::Post},
                   {"Cancel", "Abandon the changes", NavButton::Cancel},          {"Print", "Print this document", NavButton::Print}};
    for (const auto &b : buttons) {
        auto *button = new QPushButton(QLatin1String(b.caption), nPadNav);
        button->setObjectName(QStringLiteral("nPad") + QLatin1String(b.caption));
        button->setToolTip(QLatin1String(b.hint));
        const NavButton which = b.button;
        // Each button passes its own NavButton to navigatorClick.
        connect(button, &QPushButton::clicked, this, [this, which] { navigatorClick(which); });
        nav->addWidget(button);
        m_nav << button;
    }
    nav->addStretch(1);
    layout->addWidget(nPadNav);

    auto *body = new QHBoxLayout;
    grdNotes = new QListWidget(this);
    grdNotes->setObjectName(QStringLiteral("grdNotes"));
    auto *left = new QVBoxLayout;
    auto *caption = new QLabel(QStringLiteral("Note Name"), this);
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);
    left->addWidget(caption);
    left->addWidget(grdNotes, 1);
    body->addLayout(left, 1);
    memNoteData = new QPlainTextEdit(this);
    memNoteData->setObjectName(QStringLiteral("memNoteData"));
    memNoteData->setReadOnly(true);
    body->addWidget(memNoteData, 3);
    layout->addLayout(body, 1);

    // Selecting another name shows its stored text. load blocks this signal and calls showCurrent
    // itself.
    connect(grdNotes, &QListWidget::currentRowChanged, this, [this] { showCurrent(); });
    connect(btnExit, &QPushButton::clicked, this, [this] {
        // Exit closes the page only when cxButton15Click allows it.
        if (cxButton15Click())
            emit exitRequested();
    });
    // The page starts read-only, with Delete, Edit and Print off until a document is current.
    setEditing(false);
}

QPushButton *NotePadPage::navButton(NavButton button) const
{
    return m_nav.value(int(button));
}

QStringList NotePadPage::names() const
{
    QStringList list;
    for (int i = 0; i < grdNotes->count(); ++i)
        list << grdNotes->item(i)->text();
    return list;
}

// m_ids runs parallel to the list rows, so a row's id is its document's. Returns -1 when no row is
// current.
int NotePadPage::currentNoteId() const
{
    const int row = grdNotes->currentRow();
    return row >= 0 && row < m_ids.size() ? m_ids[row] : -1;
}

// Leaves any edit without saving, then loads the list with its first document current.
void NotePadPage::NotePad1Click()
{
    setEditing(false);
    showingDbErrors([&] { load(-1); });
}

// Rebuilds the list in NoteID order and selects the row of selectId, falling back to the first row
// when selectId is negative or not found. With ids {3, 7, 9}, selectId 7 selects row 1 and 5
// selects row 0. An empty table leaves no row current.
void NotePadPage::load(int selectId)
{
    m_ids.clear();
    // Blocks currentRowChanged while the list is rebuilt, so showCurrent runs once, at the end.
    const QSignalBlocker quiet(grdNotes);
    grdNotes->clear();
    QSqlQuery q = m_dm.DBConnect.exec(QStringLiteral("SELECT NoteID, NoteName FROM NotePad ORDER BY NoteID"));
    while (q.next()) {
        m_ids << q.value(0).toInt();
        grdNotes->addItem(q.value(1).toString());
    }
    m_dm.DBConnect.throwIfReadFailed(q);
    const int row = selectId < 0 ? 0 : int(m_ids.indexOf(selectId));
    grdNotes->setCurrentRow(m_ids.isEmpty() ? -1 : std::max(row, 0));
    showCurrent();
}

void NotePadPage::showCurrent()
{
    // Cleared first, so no current row, or a row gone from the table, shows an empty document.
    m_storedName.clear();
    m_storedText.clear();
    const int id = currentNoteId();
    if (id >= 0) {
        showingDbErrors([&] {
            QSqlQuery q = m_dm.DBConnect.exec(QStringLiteral("SELECT NoteName, NoteData FROM NotePad WHERE NoteID = ?"), {id});
            if (q.next()) {
                m_storedName = q.value(0).toString();
                m_storedText = q.value(1).toString();
            }
        });
    }
    // Each document shown starts with no pending rename.
    m_pendingName = m_storedName;
    memNoteData->setPlainText(m_storedText);
}

// m_editing decides what changed, post and cancel do. While editing, the list is disabled, Append,
// Delete, Edit and Print are off, and Post and Cancel are on.
void NotePadPage::setEditing(bool on)
{
    m_editing = on;
    memNoteData->setReadOnly(!on);
    // The list stays on the document being edited until it is posted or cancelled.
    grdNotes->setEnabled(!on);
    const bool any = currentNoteId() >= 0;
    navButton(NavButton::Append)->setEnabled(!on);
    navButton(NavButton::Delete)->setEnabled(!on && any);
    navButton(NavButton::Edit)->setEnabled(!on && any);
    navButton(NavButton::Post)->setEnabled(on);
    navButton(NavButton::Cancel)->setEnabled(on);
    navButton(NavButton::Print)->setEnabled(!on && any);
    if (on)
        memNoteData->setFocus();
}

// Outside edit mode nothing counts as changed. In edit mode, a pending rename or any difference in
// the text does.
bool NotePadPage::changed() const
{
    return m_editing && (m_pendingName != m_storedName || memNoteData->toPlainText() != m_storedText);
}

void NotePadPage::navigatorClick(NavButton button)
{
    switch (button) {
    case NavButton::Append:
        append();
        break;
    case NavButton::Delete:
        remove();
        break;
    case NavButton::Edit:
        edit();
        break;
    case NavButton::Post:
        post();
        break;
    case NavButton::Cancel:
        cancel();
        break;
    case NavButton::Print:
        print();
        break;
    }
}

// NoteDocName is cleared so the dialog opens as a new document. The row is inserted with empty
// text, the list reloads on the new id, and that document opens in edit.
void NotePadPage::append()
{
    NoteDocName.clear();
    TfrmNewNote dialog(this);
    if (runModal(dialog) != QDialog::Accepted)
        return;
    showingDbErrors([&] {
        const qint64 id = m_dm.DBConnect.insert(QStringLiteral("NotePad"), {{QStringLiteral("NoteName"), NoteDocName}, {QStringLiteral("NoteData"), QStringLiteral("")}});
        load(int(id));
        setEditing(true);
    });
}

// The rename shows in the list at once but is kept only in m_pendingName. The stored name stays
// for Cancel, and the table changes only on Post. A cancelled dialog leaves the page out of edit.
void NotePadPage::edit()
{
    if (currentNoteId() < 0)
        return;
    NoteDocName = m_storedName;
    TfrmNewNote dialog(this);
    if (runModal(dialog) != QDialog::Accepted)
        return;
    m_pendingName = NoteDocName;
    grdNotes->currentItem()->setText(m_pendingName);
    setEditing(true);
}

// Writes the pending name and the typed text over the current id, then reloads on that id so the
// stored values come from the table.
void NotePadPage::post()
{
    const int id = currentNoteId();
    if (!m_editing || id < 0)
        return;
    const bool saved = showingDbErrors([&] {
        m_dm.DBConnect.update(QStringLiteral("NotePad"),
                              {{QStringLiteral("NoteName"), m_pendingName}, {QStringLiteral("NoteData"), memNoteData->toPlainText()}},
                              QStringLiteral("NoteID = ?"), {id});
    });
    // A refused post keeps the document in edit, its text as typed.
    if (!saved)
        return;
    setEditing(false);
    showingDbErrors([&] { load(id); });
    // Runs after the reload, so Delete, Edit and Print follow the document that is now current.
    setEditing(false);
}

// Asks first, and a false answer keeps the edit. Otherwise the list name, pending name and text go
// back to their stored values.
void NotePadPage::cancel()
{
    if (!m_editing)
        return;
    if (!ShowNotify(QStringLiteral("Abandon changes?"), 3, 0, true))
        return;
    if (grdNotes->currentItem())
        grdNotes->currentItem()->setText(m_storedName);
    m_pendingName = m_storedName;
    memNoteData->setPlainText(m_storedText);
    setEditing(false);
}

// After a confirmed delete the list reloads with its first document current. The buttons are then
// set from whatever row is current.
void NotePadPage::remove()
{
    const int id = currentNoteId();
    if (id < 0)
        return;
    if (!ShowNotify(QStringLiteral("Are you sure you want to delete this note/doc?"), 3, 0, true))
        return;
    showingDbErrors([&] {
        m_dm.DBConnect.exec(QStringLiteral("DELETE FROM NotePad WHERE NoteID = ?"), {id});
        load(-1);
    });
    setEditing(false);
}

// Prints the stored name and text, not the editor's. Print is enabled only outside edit mode.
void NotePadPage::print()
{
    if (currentNoteId() < 0)
        return;
    showingDbErrors([&] {
        TfrmNoteRep report;
        report.NoteName = m_storedName;
        report.NoteData = m_storedText;
        report.RepLabel = m_storedName;
        previewReport(report.prepare(m_dm.DBConnect, m_dm.Now()), window());
    });
}

// Returns false, keeping the page and the edit, when there are unsaved changes and the
// confirmation returns false. Otherwise it leaves edit and empties the list, ids and text before
// the page closes.
bool NotePadPage::cxButton15Click()
{
    if (changed() && !ShowNotify(QStringLiteral("Abandon changes?"), 3, 0, true))
        return false;
    setEditing(false);
    m_ids.clear();
    grdNotes->clear();
    memNoteData->clear();
    return true;
}

// Registers the NotePad page factory, whose Exit closes the page, and makes the System/Note Pad
// command open the page and load its documents.
void registerNotePadPage(TfrmMain &main)
{
    TfrmMain *window = &main;
    TDM &dm = main.dm();
    main.registerPage(QStringLiteral("NotePad"), [window, &dm](QWidget *parent) {
        auto *page = new NotePadPage(dm, parent);
        QObject::connect(page, &NotePadPage::exitRequested, window, &TfrmMain::closePage);
        return page;
    });
    if (QAction *action = main.menuCommand(QStringLiteral("System/Note Pad")))
        QObject::connect(action, &QAction::triggered, window, [window] {
            if (auto *page = qobject_cast<NotePadPage *>(window->openPage(QStringLiteral("NotePad"))))
                page->NotePad1Click();
        });
}
