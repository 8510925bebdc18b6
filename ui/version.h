#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

// The About box: created once, when first asked for, and shown modally on demand. It closes by its
// OK button, Enter or its close box; it has no cancel button, so Esc leaves it open.
class TAboutBox : public QDialog
{
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* parent = nullptr);

    QFrame* Panel1;
    QLabel* Label3;
    QLabel* Label2;
    QLabel* Label4;
    QLabel* Label5;
    QLabel* Label1;
    QPushButton* OKButton;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
};

extern TAboutBox* AboutBox;
