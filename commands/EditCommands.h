#pragma once

class TMemo;

// The Edit menu's commands over the text area. Cut, paste and delete set the modification flag
// only when they change the text; with no selection, cut, copy and delete do nothing.
namespace nuruka {

void cutSelection(TMemo& memo);
void copySelection(TMemo& memo);
void pasteClipboard(TMemo& memo);
void deleteSelection(TMemo& memo);
// Selects the whole text, or, when it is already selected, puts the caret at the start.
void toggleSelectAll(TMemo& memo);

} // namespace nuruka
