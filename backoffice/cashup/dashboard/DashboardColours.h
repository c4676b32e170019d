#pragma once
// The colours of the dashboard's six summary figures and six tenders, one each, alike on the screen and
// on the printed dashboard, so that a figure keeps its colour from one to the other.

#include <QColor>

namespace DashboardColours {
inline const QColor Summary[6] = {QColor(0x2f, 0x6d, 0xb5), QColor(0xd9, 0x7a, 0x2b), QColor(0x3f, 0x9b, 0x4f),
                                  QColor(0x8a, 0x5c, 0xb8), QColor(0xc8, 0x3e, 0x3e), QColor(0x6b, 0x7b, 0x8c)};
inline const QColor Pay[6] = {QColor(0x2f, 0x8f, 0x9b), QColor(0xe0, 0xa8, 0x25), QColor(0x5b, 0x6e, 0xc7),
                              QColor(0x9b, 0x4f, 0x7a), QColor(0x6e, 0x9b, 0x2f), QColor(0x9b, 0x6b, 0x4f)};
} // namespace DashboardColours
