#pragma once
// The mail settings of the back office, loaded from the settings row at start-up.

#include <QString>

namespace RepVars {

inline QString MailFrom;     // sender address and SMTP user
inline QString MailFromName; // the application title
inline QString MailTo;
inline QString MailSubject;
inline QString MailBody;
inline QString MailPassword;
inline QString MailHost;

void reset();

} // namespace RepVars
