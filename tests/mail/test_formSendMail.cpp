// The send-mail dialog offscreen: presets, the three ways of choosing recipients, the checks on "Send",
// and a message from the dialog's values arriving at a loopback SMTP server.
#include "common/GlobVars.h"
#include "common/RepVars.h"
#include "common/formNotify.h"
#include "common/formSendMail.h"
#include "tests/support/SmtpTestServer.h"

#include <QFile>
#include <QJsonArray>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Fixture for the send-mail dialog tests. Each test starts from reset program-wide values. Every
// notice the dialog raises is captured instead of shown, and the hook returns false, so any
// question a notice asks is answered no.
class SendMailDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both global stores are reset so that presets and mail values left by an earlier test
        // cannot change what the next test's dialog shows or what it leaves in RepVars.
        GlobVars::reset();
        RepVars::reset();
        // Notices are appended in the order they are raised. Tests check both how many there are
        // and their fields, so the hook pushes exactly once per notice.
        setNotifyAnswerHook([this](const NotifyRequest &request) {
            notices.push_back(request);
            return false;
        });
    }
    void TearDown() override
    {
        // Both hooks are cleared after each test. Otherwise a later dialog in the same process
        // would run a closure that captures this fixture after the fixture is gone.
        setNotifyAnswerHook({});
        setSendMailAnswerHook({});
    }

    // Shows the dialog through the routine the senders call, letting act play the user.
    bool show(std::function<void(TfrmSendMail &)> act)
    {
        // The closure is installed as the answer hook before ShowSendMail runs, so it is what acts
        // on the form while the dialog is shown. ShowSendMail's return value is what the tests
        // read as accepted or refused.
        setSendMailAnswerHook(std::move(act));
        return ShowSendMail();
    }

    // Fills preset slots from index 0 in list order. Slots past the list keep the empty value the
    // reset gave them, so {a, b} leaves slots 2 and up empty.
    void setPresets(const QStringList &addresses)
    {
        for (int i = 0; i < addresses.size(); ++i)
            GlobVars::MailAddresses[i] = addresses[i];
    }

    // Checking a box goes through the list's own item-change path. In picking mode that path
    // rebuilds the address field, so the tests see the field change without any further call.
    static void check(QListWidget *list, int row) { list->item(row)->setCheckState(Qt::Checked); }

    // Every notice raised since SetUp, in the order raised. Tests that loop over cases clear it
    // themselves before each case.
    std::vector<NotifyRequest> notices;
};

// With no preset, the list is empty but the all-presets mode (index 1) is still selected. The
// address field is therefore empty and disabled. Send reports the missing "Mail To" address and
// leaves RepVars::MailTo untouched.
TEST_F(SendMailDialog, withoutPresetsTheAddressIsEmptyAndDisabledAndSendReportsIt)
{
    bool inspected = false;
    const bool ok = show([&](TfrmSendMail &form) {
        EXPECT_EQ(form.bxEmails->count(), 0);
        EXPECT_EQ(form.rdMailsIndex(), 1);
        EXPECT_TRUE(form.edtToAddy->text().isEmpty());
        EXPECT_FALSE(form.edtToAddy->isEnabled());
        form.edtSubject->setText(QStringLiteral("Sales VAT"));
        form.edtMessage->setPlainText(QStringLiteral("Attached"));
        form.EnterBtn->click();
        inspected = true;
    });
    // The inspected flag proves the closure really ran. Without it, a dialog that was never shown
    // would pass every expectation inside the closure without checking anything.
    ASSERT_TRUE(inspected);
    EXPECT_FALSE(ok);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].text, QStringLiteral("Please type in a \"Mail To\" address"));
    // Kind 1, no buttons and no wait are the fields every refusal notice in these tests carries.
    EXPECT_EQ(notices[0].kind, 1);
    EXPECT_EQ(notices[0].buttons, 0);
    EXPECT_FALSE(notices[0].wait);
    EXPECT_TRUE(RepVars::MailTo.isEmpty());
}

TEST_F(SendMailDialog, presetsAreJoinedBySemicolonsAllAtOnceAndByCommasWhenPicked)
{
    // An empty entry between presets is skipped, the order kept.
    GlobVars::MailAddresses[0] = QStringLiteral("a@example.test");
    // Slots 1, 2 and 4 to 8 stay empty. The list still shows three rows, in slot order, with b at
    // row 1.
    GlobVars::MailAddresses[3] = QStringLiteral("b@example.test");
    GlobVars::MailAddresses[9] = QStringLiteral("c@example.test");
    show([&](TfrmSendMail &form) {
        ASSERT_EQ(form.bxEmails->count(), 3);
        EXPECT_EQ(form.bxEmails->item(1)->text(), QStringLiteral("b@example.test"));
        EXPECT_EQ(form.rdMailsIndex(), 1);
        // Mode 1 joins all presets with ';' and no spaces. The address is not typed in this mode,
        // so focus goes straight to the subject.
        EXPECT_EQ(form.edtToAddy->text(), QStringLiteral("a@example.test;b@example.test;c@example.test"));
        EXPECT_FALSE(form.bxEmails->isEnabled());
        EXPECT_EQ(form.focusWidget(), form.edtSubject);

        // Switching to picking mode (2) enables the list and disables the field. The previous text
        // stays until a box changes.
        form.setRdMailsIndex(2);
        EXPECT_TRUE(form.bxEmails->isEnabled());
        EXPECT_FALSE(form.edtToAddy->isEnabled());
        EXPECT_EQ(form.edtToAddy->text(), QStringLiteral("a@example.test;b@example.test;c@example.test"));
        // Checking row 2 and then row 1 still gives b before c. The picked text follows list
        // order, not click order, and uses ',' instead of ';'.
        check(form.bxEmails, 2);
        check(form.bxEmails, 1);
        EXPECT_EQ(form.edtToAddy->text(), QStringLiteral("b@example.test,c@example.test"));
        // Unchecking every box empties the field rather than falling back to the full preset list.
        form.bxEmails->item(1)->setCheckState(Qt::Unchecked);
        form.bxEmails->item(2)->setCheckState(Qt::Unchecked);
        EXPECT_TRUE(form.edtToAddy->text().isEmpty());

        // Typing mode (0) clears the field, enables it, disables the list and moves focus into the
        // field.
        form.setRdMailsIndex(0);
        EXPECT_TRUE(form.edtToAddy->isEnabled());
        EXPECT_FALSE(form.bxEmails->isEnabled());
        EXPECT_TRUE(form.edtToAddy->text().isEmpty());
        EXPECT_EQ(form.focusWidget(), form.edtToAddy);

        // Returning to mode 1 rebuilds the full ';' list, whatever was typed or picked before.
        form.setRdMailsIndex(1);
        EXPECT_EQ(form.edtToAddy->text(), QStringLiteral("a@example.test;b@example.test;c@example.test"));
    });
}

// Send checks the subject first, then the message, and only then copies the values into RepVars,
// turning each line break into CR LF.
TEST_F(SendMailDialog, sendChecksSubjectThenMessageThenLeavesTheValuesWithCrLfLines)
{
    setPresets({QStringLiteral("a@example.test")});
    RepVars::MailSubject = QStringLiteral("old subject");
    const bool ok = show([&](TfrmSendMail &form) {
        form.edtMessage->setPlainText(QStringLiteral("x"));
        form.edtMessage->setFocus();
        form.EnterBtn->click(); // no subject: only the focus moves
        // A missing subject raises no notice at all. Only the focus moves, and the result stays
        // Rejected, so the dialog is still open for the next click.
        EXPECT_TRUE(notices.empty());
        EXPECT_EQ(form.focusWidget(), form.edtSubject);
        EXPECT_EQ(form.result(), QDialog::Rejected);
        // The earlier subject survives a refused Send, because values reach RepVars only when Send
        // is accepted.
        EXPECT_EQ(RepVars::MailSubject, QStringLiteral("old subject"));

        form.edtSubject->setText(QStringLiteral("Sales VAT"));
        form.edtMessage->clear();
        form.edtSubject->setFocus();
        form.EnterBtn->click();
        ASSERT_EQ(notices.size(), 1u);
        // Unlike the subject, a missing message is reported, and focus moves to the message box.
        EXPECT_EQ(notices[0].text, QStringLiteral("Please type in a \"Message\""));
        EXPECT_EQ(notices[0].kind, 1);
        EXPECT_EQ(notices[0].buttons, 0);
        EXPECT_FALSE(notices[0].wait);
        EXPECT_EQ(form.focusWidget(), form.edtMessage);
        EXPECT_EQ(form.result(), QDialog::Rejected);

        // Each '\n' typed in the editor becomes "\r\n" in MailBody. The empty line between two
        // others becomes "\r\n\r\n".
        form.edtMessage->setPlainText(QStringLiteral("Good morning\nThe report is attached.\n\nRegards"));
        form.EnterBtn->click();
    });
    EXPECT_TRUE(ok);
    // A single preset in mode 1 gives a MailTo with no separator at all.
    EXPECT_EQ(RepVars::MailTo, QStringLiteral("a@example.test"));
    EXPECT_EQ(RepVars::MailSubject, QStringLiteral("Sales VAT"));
    EXPECT_EQ(RepVars::MailBody, QStringLiteral("Good morning\r\nThe report is attached.\r\n\r\nRegards"));
}

// One TfrmSendMail object is shown twice, to show that reopening the same object starts from an
// empty, default state.
TEST_F(SendMailDialog, cancelKeepsTheOldValuesAndEachShowingStartsEmpty)
{
    setPresets({QStringLiteral("a@example.test"), QStringLiteral("b@example.test")});
    RepVars::MailTo = QStringLiteral("old@example.test");
    RepVars::MailSubject = QStringLiteral("old subject");
    RepVars::MailBody = QStringLiteral("old body");
    TfrmSendMail form;
    // BtnEnh12 closes the dialog without sending. Exec returns Rejected, and MailTo, MailSubject
    // and MailBody keep the values set before showing, even though a box was checked and text
    // typed.
    setSendMailAnswerHook([](TfrmSendMail &f) {
        f.setRdMailsIndex(2);
        check(f.bxEmails, 0);
        f.edtSubject->setText(QStringLiteral("typed"));
        f.edtMessage->setPlainText(QStringLiteral("typed"));
        f.BtnEnh12->click();
    });
    EXPECT_EQ(form.exec(), QDialog::Rejected);
    EXPECT_EQ(RepVars::MailTo, QStringLiteral("old@example.test"));
    EXPECT_EQ(RepVars::MailSubject, QStringLiteral("old subject"));
    EXPECT_EQ(RepVars::MailBody, QStringLiteral("old body"));

    // The second showing starts with empty subject and message, mode 1, the joined presets in a
    // disabled field and every box unchecked, whatever the first showing left.
    setSendMailAnswerHook([](TfrmSendMail &f) {
        EXPECT_TRUE(f.edtSubject->text().isEmpty());
        EXPECT_TRUE(f.edtMessage->toPlainText().isEmpty());
        EXPECT_EQ(f.rdMailsIndex(), 1);
        EXPECT_EQ(f.edtToAddy->text(), QStringLiteral("a@example.test;b@example.test"));
        EXPECT_FALSE(f.edtToAddy->isEnabled());
        for (int i = 0; i < f.bxEmails->count(); ++i)
            EXPECT_EQ(f.bxEmails->item(i)->checkState(), Qt::Unchecked);
    });
    EXPECT_EQ(form.exec(), QDialog::Rejected);
}

// Each case runs a fresh dialog in typing mode. Accepted text is stored in MailTo exactly as
// typed, separators and spaces included.
TEST_F(SendMailDialog, typedAddressesMustEachBeAPlainMailbox)
{
    struct Case {
        const char *typed;
        bool accepted;
    };
    // Typed addresses split on both ',' and ';', and a space after a separator is allowed. Empty
    // pieces are skipped: "…;;" passes, but ";" alone has no mailbox and fails. A domain without a
    // dot, an empty domain label, an empty local part, a space in the local part and a "Name
    // <address>" form are each refused.
    const Case cases[] = {
        {"manager@example.test", true},
        {"manager@example.test, owner@example.test;ops@example.test", true},
        {"manager@example", false},
        {"manager@.test", false},
        {"@example.test", false},
        {"man ager@example.test", false},
        {"manager@example.test;Spy <spy@evil.test>", false},
        {"manager@example.test;;", true},
        {";", false},
    };
    for (const Case &c : cases) {
        // Notices and MailTo are reset for each case, so each check sees only that case's results.
        notices.clear();
        RepVars::MailTo.clear();
        const bool ok = show([&](TfrmSendMail &form) {
            form.setRdMailsIndex(0);
            form.edtToAddy->setText(QString::fromUtf8(c.typed));
            form.edtSubject->setText(QStringLiteral("Sales VAT"));
            form.edtMessage->setPlainText(QStringLiteral("Attached"));
            // Focus starts in the message box, so the refused cases can show that Send moves it
            // back to the address field.
            form.edtMessage->setFocus();
            form.EnterBtn->click();
            if (!c.accepted) {
                EXPECT_EQ(form.focusWidget(), form.edtToAddy) << c.typed;
            }
        });
        EXPECT_EQ(ok, c.accepted) << c.typed;
        if (c.accepted) {
            EXPECT_TRUE(notices.empty()) << c.typed;
            EXPECT_EQ(RepVars::MailTo, QString::fromUtf8(c.typed));
        } else {
            ASSERT_EQ(notices.size(), 1u) << c.typed;
            EXPECT_EQ(notices[0].text, QStringLiteral("Invalid e-mail address format")) << c.typed;
            EXPECT_TRUE(RepVars::MailTo.isEmpty()) << c.typed;
        }
    }
}

// setOwnPresets gives this form its own ten slots in place of GlobVars::MailAddresses. Only the
// single non-empty own slot is listed, and the global slot 0 is ignored.
TEST_F(SendMailDialog, theMailerKeepsTenAddressesOfItsOwn)
{
    GlobVars::MailAddresses[0] = QStringLiteral("backoffice@example.test");
    TfrmSendMail form;
    std::array<QString, 10> own;
    own[4] = QStringLiteral("auto@example.test");
    form.setOwnPresets(own);
    setSendMailAnswerHook([](TfrmSendMail &f) {
        ASSERT_EQ(f.bxEmails->count(), 1);
        // With one own preset in mode 1, the field holds that address alone.
        EXPECT_EQ(f.edtToAddy->text(), QStringLiteral("auto@example.test"));
    });
    form.exec();
}

// The values the dialog leaves in RepVars are sent by sendMailFromRepVars, with the file attached,
// to a local SMTP server that uses STARTTLS and the same login as MailFrom and MailPassword.
TEST_F(SendMailDialog, whatTheDialogLeavesIsSentWithTheReportAttached)
{
    SmtpTestServer server;
    ASSERT_TRUE(server.start({SmtpTestServer::Mode::StartTls, false, QStringLiteral("shop@example.test"),
                              QStringLiteral("pw-123456")}))
        << server.errorString().toStdString();
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("Sales VAT.PDF"));
    {
        QFile file(pdf);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("%PDF-1.4\n% a stand-in page\n%%EOF\n");
    }
    RepVars::MailHost = QStringLiteral("mail.example.test");
    RepVars::MailFrom = QStringLiteral("shop@example.test");
    RepVars::MailFromName = GlobVars::ApplicationTitle;
    RepVars::MailPassword = QStringLiteral("pw-123456");
    setPresets({QStringLiteral("a@example.test"), QStringLiteral("b@example.test"), QStringLiteral("c@example.test")});

    ASSERT_TRUE(show([](TfrmSendMail &form) {
        // Checking rows 0 and 2 makes the recipients a and c. The server must see them as two
        // separate RCPT addresses.
        form.setRdMailsIndex(2);
        check(form.bxEmails, 0);
        check(form.bxEmails, 2);
        form.edtSubject->setText(QStringLiteral("Sales VAT"));
        form.edtMessage->setPlainText(QStringLiteral("Good morning\nAttached."));
        form.EnterBtn->click();
    }));

    SmtpOptions options;
    // The port, the loopback address and the server's CA file point the client at this server and
    // let it verify the certificate. The 10-second timeout bounds a stalled exchange.
    options.port = server.port();
    options.resolveTo = QStringLiteral("127.0.0.1");
    options.caFile = server.caFile();
    options.timeoutSeconds = 10;
    const SmtpResult result = sendMailFromRepVars({pdf}, options);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    const auto mail = server.waitForMail();
    ASSERT_TRUE(mail.has_value());
    // The From header combines MailFromName, set to the application title, with MailFrom in angle
    // brackets.
    EXPECT_EQ(mail->info.value("rcpt_tos").toArray().toVariantList(), (QVariantList{"a@example.test", "c@example.test"}));
    EXPECT_EQ(mail->info.value("headers").toObject().value("From").toString(),
              QStringLiteral("Marqueta POS <shop@example.test>"));
    // The body arrives with CR LF lines, and "\r\n\r\n" follows the dialog's text.
    EXPECT_EQ(mail->info.value("body").toString(), QStringLiteral("Good morning\r\nAttached.\r\n\r\n"));
    ASSERT_EQ(mail->info.value("attachments").toArray().size(), 1);
    // The attachment keeps the file's base name, including the space and the upper-case extension.
    EXPECT_EQ(mail->info.value("attachments").toArray()[0].toObject().value("filename").toString(),
              QStringLiteral("Sales VAT.PDF"));
}

} // namespace
