#pragma once
// The mailer's daily backup ("MarquetaBackup<n>.bak" in the rotation the back office shares). The
// rotation itself is the back office's; until it stands, run() refuses with a reason, which the mailer
// logs as a failed backup.

class TDM;

namespace MailerBackup {

// Writes the next backup of the rotation; throws std::exception when no backup was made.
void run(TDM &dm);

} // namespace MailerBackup
