#include "QuestionDialog.h"

#include "MessageText.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

Answer askQuestion(const QString& message)
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("警告"), QString(), QMessageBox::NoButton,
        QApplication::activeWindow());
    setMessageText(box, message);
    // Qt orders the buttons of a dialog by their roles, each desktop its own way: the GNOME order
    // puts Cancel first and Yes last. Buttons of the action role keep the order they were added
    // in on every desktop, so all three take that role and the answer is the button clicked.
    QPushButton* yes = box.addButton(QStringLiteral("はい(&Y)"), QMessageBox::ActionRole);
    QPushButton* no = box.addButton(QStringLiteral("いいえ(&N)"), QMessageBox::ActionRole);
    QPushButton* cancel = box.addButton(QStringLiteral("キャンセル"), QMessageBox::ActionRole);
    box.setDefaultButton(yes);
    box.setEscapeButton(cancel);
    box.adjustSize();
    if (const QScreen* screen = box.screen())
        box.move(screen->availableGeometry().center() - box.rect().center());
    box.exec();
    if (box.clickedButton() == yes)
        return Answer::Yes;
    if (box.clickedButton() == no)
        return Answer::No;
    return Answer::Cancel;
}
