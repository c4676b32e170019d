#pragma once
// TfrmAbout: the about box. On show it puts the dealer's name and contact from the settings row in
// place of the design texts, when the row holds them; a click on the picture closes it.

#include <QDialog>

class Database;
class QLabel;

class TfrmAbout : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmAbout(const Database &db, QWidget *parent = nullptr);
    void setVisible(bool visible) override;
    QLabel *VarName = nullptr;
    QLabel *VarContact = nullptr;
    QLabel *Image1 = nullptr;

    static inline const char *DesignName = "Your Marqueta dealer";
    static inline const char *DesignContact = "See the dealer's card for contact details";

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    const Database &m_db;
};
