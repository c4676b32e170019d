#pragma once
// The program-wide copies of the settings row: made at start-up, and again whenever the parameters are
// saved, so that a changed VAT rate, mail server or slip printer works at once without a restart.

class QSqlRecord;
class TDM;

namespace SettingsCopies {
// Copies the values of the System row (its mail credentials complemented back) and reloads the preset
// recipients. Throws DbError when the recipients cannot be read.
void apply(const QSqlRecord &system, TDM &dm);
} // namespace SettingsCopies
