#pragma once

class QAction;
class QStatusBar;
class QWidget;
class TFontDialog;
class TMemo;

// The Format and View menus' commands. The menu items' check marks follow the state they show.
namespace nuruka {

void toggleWordWrap(TMemo& memo, QAction& wordWrapItem);
// The font dialog opens with its own last font and colour; on OK the text area takes both.
void chooseFont(TMemo& memo, TFontDialog& fontDialog, QWidget& window);
void toggleStatusBar(QStatusBar& statusBar, QAction& statusBarItem);

} // namespace nuruka
