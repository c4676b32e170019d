#pragma once
// What the rules of the stock, purchase and recipe pages share: the clock they read, the four ways they
// speak through ShowNotify. Typed numbers go through the bounded rule of common/NumberFormat.h.
//
// error(text, wait): kind 1; with wait off the box closes itself. information(text): kind 2 without a
// wait. question(text): kind 3 with Yes and No, true on Yes. failure(e): the database's own text as an
// error that waits, shown instead of any success.

#include "platform/Database.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

namespace Operation {

using Clock = std::function<QDateTime()>;
// The clock's time, or the data module's (TDM::programNow) when none is given.
QDateTime now(const Clock &clock);

void error(const QString &text, bool wait);
void information(const QString &text);
bool question(const QString &text);
void failure(const DbError &e);

} // namespace Operation
