#pragma once
// How a report is e-mailed. The PDF a mail attaches is its own (MailPdf): written for that mail in a folder
// of its own, under the name the export would give it, and gone with it, so that mailing a report never
// touches a PDF the manager exported into the export folder. The mailer asks for the recipients (the
// subject starts with the report's title) and sends it.
//
// The program's mailer shows the send-mail dialog (TfrmSendMail) and sends over SMTP by the mail rule
// with the mail settings of RepVars. Tests and the automatic mailer put their own in its place.
//
//     MailPdf pdf(QStringLiteral("Sales VAT.PDF"));
//     if (!pdf.write(document)) show("Create Error: " + pdf.error());
//     const ReportMailResult mailed = mailer.mailReport(pdf.path(), document.title, parent);

#include <QString>
#include <QTemporaryDir>
#include <memory>

class QWidget;
class ReportDocument;

struct ReportMailResult {
    enum class Outcome { Cancelled, Sent, Failed };
    Outcome outcome = Outcome::Cancelled;
    QString error;      // the reason of a failed send, for "Send Error: "
    QString recipients; // whom a sent mail went to, as the user gave them
};

class ReportMailer
{
public:
    virtual ~ReportMailer() = default;
    // Asks for the recipients, subject (starting with the title) and message and sends the PDF as an
    // attachment.
    virtual ReportMailResult mailReport(const QString &pdfPath, const QString &title, QWidget *parent) = 0;
};

// The send-mail dialog, then SMTP.
class SendMailReportMailer : public ReportMailer
{
public:
    ReportMailResult mailReport(const QString &pdfPath, const QString &title, QWidget *parent) override;
};

// The mailer new previews use (SendMailReportMailer unless replaced).
std::shared_ptr<ReportMailer> defaultReportMailer();
void setDefaultReportMailer(std::shared_ptr<ReportMailer> mailer);

// The PDF one e-mail attaches: in a folder of its own under the system's temporary folder, removed with
// everything in it when this goes.
class MailPdf
{
public:
    // fileName: the attachment's name, "Sales VAT.PDF".
    explicit MailPdf(const QString &fileName);
    // Writes the report; false with error() when it could not.
    bool write(const ReportDocument &document);
    QString path() const { return m_path; }
    QString error() const { return m_error; }
    // Writes a copy under target, whole: empty when written, else why (the earlier file then kept).
    QString copyTo(const QString &target) const;

private:
    QTemporaryDir m_folder;
    QString m_path;
    QString m_error;
};
