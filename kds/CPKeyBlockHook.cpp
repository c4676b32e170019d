#include "CPKeyBlockHook.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QLocale>

namespace Kds {

namespace {

// The layout's name in the eight-digit form the keyboard layouts were known by: the language
// identifier of the input locale in the low word.
QString activeLayoutName()
{
    QLocale locale = QLocale::system();
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        if (QInputMethod *im = app->inputMethod())
            locale = im->locale();
    struct Known {
        QLocale::Language language;
        QLocale::Territory territory;
        unsigned id;
    };
    static const Known known[] = {
        {QLocale::English, QLocale::UnitedStates, 0x0409}, {QLocale::English, QLocale::UnitedKingdom, 0x0809},
        {QLocale::English, QLocale::SouthAfrica, 0x1C09},  {QLocale::Afrikaans, QLocale::SouthAfrica, 0x0436},
        {QLocale::German, QLocale::Germany, 0x0407},       {QLocale::French, QLocale::France, 0x040C},
    };
    for (const Known &k : known)
        if (locale.language() == k.language && locale.territory() == k.territory)
            return QStringLiteral("%1").arg(k.id, 8, 16, QLatin1Char('0')).toUpper();
    return QStringLiteral("00000409");
}

} // namespace

TCPKeyBlockHook::TCPKeyBlockHook(QObject *owner) : QObject(owner), m_keyboardLayout(activeLayoutName())
{
    setObjectName(QStringLiteral("KeyBlockHook"));
}

TCPKeyBlockHook::~TCPKeyBlockHook()
{
    // Nothing to remove: the hook library is never loaded.
    m_hookLibLoaded = false;
}

} // namespace Kds
