#pragma once
// TfrmNumber: the touch number pad "Enter a Quantity". AskNumber shows a fresh pad with "." and "-"
// disabled and returns the number entered, 0 after Exit.

#include <QDialog>
#include <QMap>
#include <optional>

class QLabel;
class QPushButton;

// The pad's display rules, without a window.
class NumberEntry
{
public:
    static constexpr int MaxLength = 10;
    bool pointEnabled = true;
    bool dashEnabled = true;

    const QString &text() const { return m_text; }
    void digit(int d);
    void point();
    void dash();
    void clear() { m_text.clear(); }
    // Enter turns an empty display into "0".
    void enter();
    // The display as an integer; nullopt when it is not one that fits.
    std::optional<int> value() const;

private:
    QString m_text;
};

class TfrmNumber : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmNumber(QWidget *parent = nullptr);

    QLabel *lblCaption = nullptr;
    QLabel *edtNumber = nullptr;
    QPushButton *PointBtn = nullptr;
    QPushButton *DashBtn = nullptr;
    QPushButton *button(const QString &caption) const { return m_buttons.value(caption); }
    NumberEntry &entry() { return m_entry; }
    void setPointAndDashEnabled(bool point, bool dash);

    void press(const QString &caption);

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void refresh();
    NumberEntry m_entry;
    QMap<QString, QPushButton *> m_buttons;
};

int AskNumber(const QString &caption);
