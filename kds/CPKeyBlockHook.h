#pragma once
// TCPKeyBlockHook: the point where a station's lock-out would block keys. It would take its key
// events from a system-wide keyboard hook library; this system loads none and switches it on nowhere,
// so it never reports or blocks a key. Enabled and KeyboardLayout keep their values whatever is set.

#include <QObject>
#include <QString>

namespace Kds {

struct TKeyStates {
    struct KeyRecord {
        quint32 vkCode = 0, scanCode = 0, flags = 0, time = 0;
        quintptr extraInfo = 0;
    } key;
    bool keyDown = false;
    bool ctrlDown = false, shiftDown = false, altDown = false;
    bool extended = false;
    int repeatCount = 0;
};

struct TKeyNames {
    QChar keyChar;
    QString keyName; // up to 100 characters
};

class TCPKeyBlockHook : public QObject
{
    Q_OBJECT
public:
    explicit TCPKeyBlockHook(QObject *owner = nullptr);
    ~TCPKeyBlockHook() override;

    bool HookLibLoaded() const { return m_hookLibLoaded; }
    quintptr WindowHandle() const { return 0; }
    unsigned UserHookMsg = 1224;
    bool DisableKeyboard = false;
    bool BlockSystemKeys = false;
    bool HookInjected = false;

    bool Enabled() const { return m_enabled; }
    void setEnabled(bool) {}
    QString KeyboardLayout() const { return m_keyboardLayout; }
    void setKeyboardLayout(const QString &) {}

signals:
    // OnKey: never raised, since no hook library is loaded.
    void OnKey(TCPKeyBlockHook *sender, const TKeyStates &keyStates, const TKeyNames &keyNames, bool blocked, bool injected);

private:
    bool m_hookLibLoaded = false;
    bool m_enabled = false;
    QString m_keyboardLayout;
};

} // namespace Kds
