#pragma once
// How the report preview e-mails a report. The preview writes the PDF and hands its path over only when
// the file was written this moment; the mailer asks for the recipients and sends it.
//
// The program's mailer shows the send-mail dialog (TfrmSendMail) and sends over SMTP by the mail rule
// with the mail settings of RepVars. Tests and the automatic mailer put their own in its place.

#include <QString>
#include <memory>

class QWidget;

struct ReportMailResult {
    enum class Outcome { Cancelled, Sent, Failed };
    Outcome outcome = Outcome::Cancelled;
    QString error; // the reason of a failed send, for "Send Error: "
};

class ReportMailer
{
public:
    virtual ~ReportMailer() = default;
    // Asks for the recipients, subject and message and sends the PDF as an attachment.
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
