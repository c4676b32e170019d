/*
 * Wraps the e-mailing of a report behind a replaceable mailer and gives each mail its own PDF. One
 * process-wide shared pointer holds the mailer: defaultReportMailer makes a SendMailReportMailer
 * the first time it finds none, and setDefaultReportMailer replaces it. MailPdf owns a temporary
 * folder and sets its path only when that folder was made, so write() and copyTo() both depend on
 * the constructor's outcome.
 */
#include "ReportMailer.h"

#include "common/RepVars.h"
#include "common/formSendMail.h"
#include "common/formWorking.h"
#include "engine/ReportRender.h"
#include "platform/WholeFile.h"

#include <QDir>
#include <QFile>

namespace {
// A function-local static, made on first call, so the mailer slot exists before any caller reaches
// it.
std::shared_ptr<ReportMailer> &installedMailer()
{
    static std::shared_ptr<ReportMailer> mailer;
    return mailer;
}
} // namespace

ReportMailResult SendMailReportMailer::mailReport(const QString &pdfPath, const QString &title, QWidget *parent)
{
    // A declined dialog means Cancelled with no error text, and nothing is sent.
    if (!ShowSendMail(parent, title))
        return {ReportMailResult::Outcome::Cancelled, QString(), QString()};
    // Lives to the end of the scope, so it stays up for the whole SMTP send.
    WorkingIndicator working;
    const SmtpResult sent = sendMailFromRepVars({pdfPath});
    if (!sent.ok)
        return {ReportMailResult::Outcome::Failed, sent.error, QString()};
    // The recipients are read from RepVars::MailTo after the send, not from a parameter.
    return {ReportMailResult::Outcome::Sent, QString(), RepVars::MailTo};
}

std::shared_ptr<ReportMailer> defaultReportMailer()
{
    std::shared_ptr<ReportMailer> &mailer = installedMailer();
    // An empty slot, including one emptied by setDefaultReportMailer(nullptr), gets a fresh
    // SendMailReportMailer that is kept for later calls.
    if (!mailer)
        mailer = std::make_shared<SendMailReportMailer>();
    return mailer;
}

void setDefaultReportMailer(std::shared_ptr<ReportMailer> mailer)
{
    installedMailer() = std::move(mailer);
}

MailPdf::MailPdf(const QString &fileName) : m_folder(scratchFolderTemplate(QDir::tempPath(), QStringLiteral("Marqueta-mail")))
{
    // If the folder could not be made, m_path stays empty and write() returns the folder error
    // instead of rendering.
    if (m_folder.isValid())
        m_path = m_folder.filePath(fileName);
}

bool MailPdf::write(const ReportDocument &document)
{
    if (!m_folder.isValid()) {
        m_error = QStringLiteral("Cannot make a folder for the e-mail's PDF in %1: %2")
                      .arg(QDir::toNativeSeparators(QDir::tempPath()), m_folder.errorString());
        return false;
    }
    const RenderResult written = writeReportPdf(document, m_path);
    m_error = written.error;
    return written.ok;
}

QString MailPdf::copyTo(const QString &target) const
{
    QFile pdf(m_path);
    if (!pdf.open(QIODevice::ReadOnly))
        return QStringLiteral("Cannot read %1: %2").arg(QDir::toNativeSeparators(m_path), pdf.errorString());
    return writeWholeFile(target, pdf.readAll());
}
