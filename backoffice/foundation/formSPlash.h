#pragma once
// TfrmSplash: shown by the main routine while the program starts, closed once the database is ready.

#include <QWidget>

class QLabel;

class TfrmSplash : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmSplash(QWidget *parent = nullptr);
    QLabel *lblEdition = nullptr;
    // Moves the working indicator on; the start-up calls it when it lets messages run.
    void step();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_phase = 0;
};
