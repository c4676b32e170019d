#pragma once
// TfrmWorking: the borderless "Working ... please wait" panel shown while long work blocks the program.
// Show it with showNow() (it paints before the work starts) and close it afterwards, or let a
// WorkingIndicator do both for a block of code.

#include <QWidget>

class QLabel;

class TfrmWorking : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmWorking(QWidget *parent = nullptr);

    // Shows the panel centred on the screen, on top, and paints it at once.
    void showNow();

    QLabel *label() const { return m_label; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_label = nullptr;
};

// Shows a working panel for as long as it lives.
class WorkingIndicator
{
public:
    WorkingIndicator() { m_form.showNow(); }
    ~WorkingIndicator() { m_form.close(); }
    WorkingIndicator(const WorkingIndicator &) = delete;
    WorkingIndicator &operator=(const WorkingIndicator &) = delete;

    TfrmWorking &form() { return m_form; }

private:
    TfrmWorking m_form;
};
