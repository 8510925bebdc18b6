#include "ViewCommands.h"

#include "TFileDialogs.h"
#include "TMemo.h"

#include <QAction>
#include <QStatusBar>

namespace nuruka {

void toggleWordWrap(TMemo& memo, QAction& wordWrapItem)
{
    // The text area's state decides, not the check mark, which Qt flips before the command runs.
    const bool wrapping = memo.scrollBars() == TMemo::ScrollBars::Both;
    memo.setScrollBars(wrapping ? TMemo::ScrollBars::Vertical : TMemo::ScrollBars::Both);
    wordWrapItem.setChecked(wrapping);
}

void chooseFont(TMemo& memo, TFontDialog& fontDialog, QWidget& window)
{
    if (!fontDialog.Execute(&window))
        return;
    memo.setFont(fontDialog.Font);
    memo.setTextColor(fontDialog.FontColor);
}

void toggleStatusBar(QStatusBar& statusBar, QAction& statusBarItem)
{
    // Asked of the bar itself rather than of what is on screen, so it holds while the window is
    // hidden too.
    const bool visible = statusBar.isHidden();
    statusBar.setVisible(visible);
    statusBarItem.setChecked(visible);
}

} // namespace nuruka
