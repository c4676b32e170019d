#pragma once
// TfrmEmailInfo: "Send e-mail" with a recipient's name and address. OK refuses an address that is
// not acceptable and stays open.

#include <QDialog>

class QLineEdit;

class TfrmEmailInfo : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmEmailInfo(QWidget *parent = nullptr);
    QLineEdit *edtSendName = nullptr;
    QLineEdit *edtSendAddy = nullptr;

public slots:
    void btnOKClick();
};
