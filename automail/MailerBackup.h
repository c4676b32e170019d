#pragma once
// The mailer's daily backup: the next file "MarquetaBackup<n>.bak" of the rotation the back office
// shares (System.BackupIdx), written whole or not at all and copied into the second and third backup
// folders.

class TDM;

namespace MailerBackup {

// Writes the next backup of the rotation; a copy into another folder that failed is logged (the backup
// itself stands). Throws std::exception with the reason when no backup was made.
void run(TDM &dm);

} // namespace MailerBackup
