#pragma once
// "cctparams.txt": the upgrader's two parameters, written by the program that starts it. Each line holds
// the bit-complemented bytes of its text: the connection string of the database, then the file name of the
// program to replace and start.

#include <QString>
#include <optional>

struct UpgradeParams {
    QString connectionString;
    QString targetFile;
};

enum class UpgradeParamsError { Missing, Unreadable };

// The parameters from the file at path; nullopt with the reason when there are none to use.
std::optional<UpgradeParams> readUpgradeParams(const QString &path, UpgradeParamsError *error = nullptr);
