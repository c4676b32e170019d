#pragma once
// "Note Pad": the page "NotePad" keeps short text documents (table NotePad), one named document per row.
// Its navigator appends (asking the name), deletes (after asking), edits (the name again, then the text),
// posts, cancels (after asking) and prints a document. The text can be typed only between Append or Edit
// and Post or Cancel; meanwhile the list stays on that document, and leaving the page with a change not
// posted asks "Abandon changes?" first.

#include "backoffice/reports/ReportRows.h"

#include <QDialog>
#include <QString>
#include <QWidget>

class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class TDM;
class TfrmMain;

// The document name the notepad and its name dialog pass to each other (at most 30 characters).
inline QString NoteDocName;

// "New Document" / "Edit Document": the name of a document.
class TfrmNewNote : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmNewNote(QWidget *parent = nullptr);
    QLineEdit *edtModName = nullptr;
    QPushButton *BtnOK = nullptr, *btnCancel = nullptr;

    void FormShow();
    void BtnOKClick();

protected:
    void showEvent(QShowEvent *event) override;
};

// The printed document: company name and the document's name over a rule on every page, its text
// (long lines wrapped to the page), "Printed:" and "Page n of N" below.
class TfrmNoteRep : public TListReportForm
{
public:
    QString NoteName;
    QString NoteData;
    QString reportTitle() const override { return NoteName; }

    // The text as printed lines: each line of the document wrapped at word breaks to the print width.
    static QStringList printedLines(const QString &text, double widthMm);

protected:
    ReportData read(const Database &db) const override;
    void build(StandardReport &report) override;
};

class NotePadPage : public QWidget
{
    Q_OBJECT
public:
    NotePadPage(TDM &dm, QWidget *parent = nullptr);

    enum class NavButton { Append, Delete, Edit, Post, Cancel, Print };
    QListWidget *grdNotes = nullptr;
    QPlainTextEdit *memNoteData = nullptr;
    QWidget *nPadNav = nullptr;
    QPushButton *navButton(NavButton button) const;
    QPushButton *btnExit = nullptr;

    // NotePad1Click: the documents listed, the first one shown, the text read-only.
    void NotePad1Click();
    // cxDBNavigator1ButtonsButtonClick.
    void navigatorClick(NavButton button);
    // cxButton15Click: back home, after asking when a change is not posted. False when the user stays.
    bool cxButton15Click();

    bool editing() const { return m_editing; }
    // The document names in list order.
    QStringList names() const;
    int currentNoteId() const;

signals:
    void exitRequested();

private:
    void load(int selectId);
    void showCurrent();
    void setEditing(bool on);
    bool changed() const;
    void append();
    void edit();
    void post();
    void cancel();
    void remove();
    void print();

    TDM &m_dm;
    QVector<int> m_ids;
    QString m_storedName, m_storedText, m_pendingName;
    bool m_editing = false;
    QVector<QPushButton *> m_nav;
};

void registerNotePadPage(TfrmMain &main);
