#pragma once
// The upgrader's windows: the splash that tells the station an upgrade is under way, and the invisible
// main form that runs the upgrade once it is shown and then closes, which ends the program.

#include "ProgramUpgrade.h"

#include <QLabel>
#include <QWidget>

class TfrmSplash : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmSplash(QWidget *parent = nullptr);
    QLabel *Label1 = nullptr;
};

namespace Upgrade {

class TForm8 : public QWidget
{
    Q_OBJECT
public:
    explicit TForm8(ProgramUpgrade::Settings settings, QWidget *parent = nullptr);

    ProgramUpgrade upgrade;
    ProgramUpgrade::Outcome outcome = ProgramUpgrade::Outcome::NoParameters;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    bool m_started = false;
};

} // namespace Upgrade
