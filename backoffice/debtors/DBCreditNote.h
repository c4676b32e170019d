#pragma once
// TfrmDBCreditNote ("Debtor Adjustments", "Journal Debit/Credit entries"): a journal debit or credit of
// the selected debtor with its reason and date. After a save the adjustment note (TfrmCreditNoteRep)
// is filled, and shown in the preview when "Print adjustment note" is ticked.
//
// TfrmCreditNoteRep: the one-page note of a journal, headed by the company name.

#include "DebtorJournals.h"
#include "backoffice/reports/ReportForm.h"

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TQRStandardPreview;

class TfrmCreditNoteRep : public TReportForm
{
public:
    QString reportTitle() const override { return QStringLiteral("Credit Note"); }
    QString Account, Name, NoteDate, NoteNo = QStringLiteral("0"), Reason, Amount;

protected:
    void compute(const Database &) override {}
    void build(StandardReport &report) override;
};

class TfrmDBCreditNote : public QDialog
{
    Q_OBJECT
public:
    TfrmDBCreditNote(TDM &dm, const QString &acc, const QString &name, QWidget *parent = nullptr);

    QLineEdit *edtCompany, *edtAccount, *edtReason, *edtAmount;
    QRadioButton *rdDebit, *rdCredit;
    QDateEdit *edtDate;
    QCheckBox *chkPrint;
    QPushButton *btnSave, *btnExit;

    // The note of the last journal saved.
    const TfrmCreditNoteRep &note() const { return m_note; }
    TQRStandardPreview *notePreview() const { return m_preview; }

    void FormShow();
    void btnSaveClick();
    void btnExitClick() { reject(); }

protected:
    void showEvent(QShowEvent *event) override;

private:
    TDM &m_dm;
    QButtonGroup *m_type;
    TfrmCreditNoteRep m_note;
    TQRStandardPreview *m_preview = nullptr;
};
