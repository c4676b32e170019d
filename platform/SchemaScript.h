#pragma once
// The schema batch rendered for each dialect, and "POS-Schema.txt" that carries them all.

#include "SqlDialect.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace SchemaScript {

// The plain batch for one dialect: one CREATE TABLE (and its indexes) per statement, each ending ";",
// then the item search index where the dialect has one.
QString render(const SqlDialect &dialect);

// The file's bytes: every dialect's section under a line "-- dialect: <provider>", complemented.
QByteArray posSchemaFile();

// The statements of the given dialect's section from the plain (already complemented back) text;
// empty when the file has no section for that dialect.
QStringList statementsFor(const QString &plainText, const SqlDialect &dialect);

} // namespace SchemaScript
