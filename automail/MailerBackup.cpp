#include "MailerBackup.h"

#include <stdexcept>

namespace MailerBackup {

void run(TDM &)
{
    throw std::runtime_error("backups are not available in this build yet");
}

} // namespace MailerBackup
