/*
 * Posts a debit or credit journal against one debtor and builds the printable note for it. The
 * dialog opens with neither type checked and the data module's current date. Save passes the raw
 * fields to DebtorJournals::PostJournal, which decides whether to refuse and which field should
 * get focus. Only after a successful post is m_note filled from the entries and the new history
 * id. The preview is made only when the print box is ticked. TfrmCreditNoteRep::build lays the
 * note out from those strings alone, so it needs no database work of its own.
 */
#include "DBCreditNote.h"

#include "common/ColumnEdits.h"
#include "backoffice/foundation/DModule.h"
#include "backoffice/reports/QRPrev.h"
#include "common/GlobVars.h"
#include "common/NumberFormat.h"
#include "common/ShowDbError.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

void TfrmCreditNoteRep::build(StandardReport &report)
{
    // Positions are x, y, width, height from the content's left edge. The value column starts at
    // 55 and is width − 65 wide, so it ends 10 units short of the right edge, matching the 10-unit
    // left margin.
    const double width = report.contentWidth();
    Band &band = report.titleBand(90);
    band.text({0, 0, width, 9}, GlobVars::CompanyName).bold().size(14).center();
    band.text({0, 12, width, 8}, QStringLiteral("DEBTOR")).bold().size(12).center();
    const std::pair<const char *, QString> lines[] = {{"Account No:", Account}, {"Name:", Name}, {"Date:", NoteDate}, {"Credit Note No:", NoteNo}};
    // The four caption rows are 7 units apart starting at 26, so top is 54 after the loop. DETAILS
    // then sits at 58, the column headings at 66 and the reason and amount at 73.
    double top = 26;
    for (const auto &[caption, value] : lines) {
        band.text({10, top, 45, 6}, QLatin1String(caption)).bold();
        band.text({55, top, width - 65, 6}, value);
        top += 7;
    }
    band.text({10, top + 4, width - 20, 6}, QStringLiteral("DETAILS")).bold().underline();
    band.text({10, top + 12, 120, 6}, QStringLiteral("Reason")).bold();
    band.text({width - 60, top + 12, 50, 6}, QStringLiteral("Amount")).bold().right();
    band.text({10, top + 19, 120, 6}, Reason);
    band.text({width - 60, top + 19, 50, 6}, Amount).right();
    report.standardPageFooter();
}

TfrmDBCreditNote::TfrmDBCreditNote(TDM &dm, const QString &acc, const QString &name, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("frmDBCreditNote"));
    setWindowTitle(QStringLiteral("Debtor Adjustments"));
    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(QStringLiteral("<b>Debtor Adjustments</b><br>Journal Debit/Credit entries"), this);
    layout->addWidget(title);
    edtCompany = new QLineEdit(name, this);
    limitToColumn(edtCompany, u"Debtors", u"DbtCompany");
    edtCompany->setReadOnly(true);
    edtAccount = new QLineEdit(acc, this);
    limitToColumn(edtAccount, u"Debtors", u"DbtAcc");
    edtAccount->setReadOnly(true);
    rdDebit = new QRadioButton(QStringLiteral("   Debit"), this);
    rdCredit = new QRadioButton(QStringLiteral("   Credit"), this);
    // Debit gets id 0 and Credit id 1; Save reads the buttons themselves, not the ids.
    m_type = new QButtonGroup(this);
    m_type->addButton(rdDebit, 0);
    m_type->addButton(rdCredit, 1);
    edtReason = new QLineEdit(this);
    edtReason->setObjectName(QStringLiteral("edtReason"));
    limitToColumn(edtReason, u"DbtHistory", u"DbtReason");
    edtAmount = new QLineEdit(this);
    edtAmount->setObjectName(QStringLiteral("edtAmount"));
    // Caps the typed amount at 10 characters.
    edtAmount->setMaxLength(10);
    edtAmount->setMaximumWidth(120);
    edtAmount->setAlignment(Qt::AlignRight);
    edtDate = new QDateEdit(this);
    edtDate->setCalendarPopup(true);
    edtDate->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    chkPrint = new QCheckBox(QStringLiteral("Print adjustment note"), this);
    auto *types = new QHBoxLayout;
    types->addWidget(rdDebit);
    types->addWidget(rdCredit);
    types->addStretch(1);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Company"), edtCompany);
    form->addRow(QStringLiteral("Account No"), edtAccount);
    form->addRow(QStringLiteral("Journal Type"), types);
    form->addRow(QStringLiteral("Reason"), edtReason);
    form->addRow(QStringLiteral("Amount"), edtAmount);
    form->addRow(QStringLiteral("Date"), edtDate);
    form->addRow(QString(), chkPrint);
    layout->addLayout(form);
    btnSave = new QPushButton(QStringLiteral("Save"), this);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnExit = new QPushButton(QStringLiteral("Exit"), this);
    btnExit->setObjectName(QStringLiteral("btnExit"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnSave);
    buttons->addWidget(btnExit);
    layout->addLayout(buttons);
    connect(btnSave, &QPushButton::clicked, this, &TfrmDBCreditNote::btnSaveClick);
    connect(btnExit, &QPushButton::clicked, this, &TfrmDBCreditNote::btnExitClick);
    // Resetting here means a newly built dialog starts with no type chosen and today's date.
    FormShow();
}

void TfrmDBCreditNote::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The base class runs first, and then the reason field takes focus on every show.
    edtReason->setFocus();
}

void TfrmDBCreditNote::FormShow()
{
    edtDate->setDate(m_dm.Now().date());
    // An exclusive group will not let its checked button be unchecked, so exclusivity is switched
    // off, both buttons are cleared, and then it is turned back on. This leaves no type chosen,
    // which Save passes on as JournalType::None.
    m_type->setExclusive(false);
    rdDebit->setChecked(false);
    rdCredit->setChecked(false);
    m_type->setExclusive(true);
}

void TfrmDBCreditNote::btnSaveClick()
{
    const DebtorJournals::JournalType type = rdDebit->isChecked()    ? DebtorJournals::JournalType::Debit
                                             : rdCredit->isChecked() ? DebtorJournals::JournalType::Credit
                                                                     : DebtorJournals::JournalType::None;
    // Only when a type and a non-blank reason are given and the amount is within the field's
    // bounds is the text rewritten in ######0.00 form. Otherwise the text is left as typed.
    const double amount = DebtorJournals::journalAmount(edtAmount->text());
    // A number the field does not hold stays as typed, so its refusal shows what was wrong.
    if (type != DebtorJournals::JournalType::None && !edtReason->text().trimmed().isEmpty() && !readNumber(edtAmount->text(), DebtorJournals::amountField()).outOfBounds())
        edtAmount->setText(FormatFloat(QStringLiteral("######0.00"), amount));
    // PostJournal gets the amount as text and makes every refusal itself. This dialog only moves
    // focus to the field it names.
    const DebtorJournals::JournalResult r =
        DebtorJournals(m_dm).PostJournal(edtAccount->text(), edtCompany->text(), type, edtReason->text(), edtAmount->text(), edtDate->date());
    if (!r.saved) {
        if (r.focus == DebtorJournals::JournalResult::Focus::Reason)
            edtReason->setFocus();
        else if (r.focus == DebtorJournals::JournalResult::Focus::Amount)
            edtAmount->setFocus();
        return;
    }
    // Resetting first means nothing from a note saved earlier in this dialog carries over;
    // NoteNo's default "0" is replaced by the new history id.
    m_note = TfrmCreditNoteRep();
    m_note.Account = edtAccount->text();
    m_note.Name = edtCompany->text();
    m_note.NoteDate = DateText::dayText(edtDate->date());
    m_note.NoteNo = QString::number(r.historyId);
    // The reason is trimmed, and the amount comes from the posted result r.amount rather than from
    // the field.
    m_note.Reason = edtReason->text().trimmed();
    m_note.Amount = FormatFloat(QStringLiteral("######0.00"), r.amount);
    if (chkPrint->isChecked())
        showingDbErrors([&] { m_preview = previewReport(m_note.prepare(m_dm.DBConnect, m_dm.Now()), parentWidget()); });
    // Accepting happens whenever the post succeeded, whether or not the note was printed.
    accept();
}
