#pragma once

class QString;

enum class Answer { Yes, No, Cancel };

// The warning box that asks before data is dropped or overwritten: "はい", "いいえ" and
// "キャンセル", Yes the default, Esc and the close box answering Cancel, centred on the screen.
Answer askQuestion(const QString& message);
