/*
 * Sends one random keystroke or input-method commit per call to a text area, drawing from the
 * seeded generator, so the same seed repeats the same sequence.
 */
#include "KeystrokeMix.h"

#include "TMemo.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QTest>

void KeystrokeMix::typeOne(TMemo& memo)
{
    static constexpr Qt::Key controlLetters[]
        = { Qt::Key_A, Qt::Key_B, Qt::Key_E, Qt::Key_F, Qt::Key_Q, Qt::Key_W, Qt::Key_Y };
    const auto letter = static_cast<Qt::Key>(Qt::Key_A + m_random() % 26);
    switch (m_random() % 5) {
    case 0:
        QTest::keyClick(&memo, letter);
        break;
    case 1:
        QTest::keyClick(&memo, Qt::Key_Return);
        break;
    case 2:
        QTest::keyClick(&memo, Qt::Key_Backspace);
        break;
    case 3:
        QTest::keyClick(
            &memo, controlLetters[m_random() % std::size(controlLetters)], Qt::ControlModifier);
        break;
    default: {
        QInputMethodEvent commit;
        // Picks one of 80 characters in a row from あ (U+3042) to ゑ (U+3091), so the commit is
        // always a single hiragana.
        commit.setCommitString(QString(QChar(u'あ' + static_cast<char16_t>(m_random() % 80))));
        QApplication::sendEvent(&memo, &commit);
        break;
    }
    }
}
