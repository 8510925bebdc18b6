/*
 * Each command acts on the text area passed in and keeps no state.
 */
#include "EditCommands.h"

#include "TMemo.h"

namespace nuruka {

void cutSelection(TMemo& memo)
{
    if (memo.selLength() > 0)
        memo.cut();
}

void copySelection(TMemo& memo)
{
    if (memo.selLength() > 0)
        memo.copy();
}

void pasteClipboard(TMemo& memo)
{
    memo.pasteFromClipboard();
}

void deleteSelection(TMemo& memo)
{
    memo.replaceSelection(QString());
}

void toggleSelectAll(TMemo& memo)
{
    // In an empty text both lengths are 0, so this branch runs and selects nothing.
    if (memo.selLength() == memo.textLength()) {
        memo.setSelLength(0);
        memo.ensureCursorVisible();
    } else {
        memo.selectAll();
    }
}

} // namespace nuruka
