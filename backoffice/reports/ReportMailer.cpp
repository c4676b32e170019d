#include "ReportMailer.h"

#include "common/formSendMail.h"
#include "common/formWorking.h"

namespace {
std::shared_ptr<ReportMailer> &installedMailer()
{
    static std::shared_ptr<ReportMailer> mailer;
    return mailer;
}
} // namespace

ReportMailResult SendMailReportMailer::mailReport(const QString &pdfPath, const QString &title, QWidget *parent)
{
    Q_UNUSED(title);
    if (!ShowSendMail(parent))
        return {ReportMailResult::Outcome::Cancelled, QString()};
    WorkingIndicator working;
    const SmtpResult sent = sendMailFromRepVars({pdfPath});
    if (!sent.ok)
        return {ReportMailResult::Outcome::Failed, sent.error};
    return {ReportMailResult::Outcome::Sent, QString()};
}

std::shared_ptr<ReportMailer> defaultReportMailer()
{
    std::shared_ptr<ReportMailer> &mailer = installedMailer();
    if (!mailer)
        mailer = std::make_shared<SendMailReportMailer>();
    return mailer;
}

void setDefaultReportMailer(std::shared_ptr<ReportMailer> mailer)
{
    installedMailer() = std::move(mailer);
}
