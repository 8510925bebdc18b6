#pragma once

class QString;
class QWidget;

// Shows a caption on a window exactly as written. Qt takes "[*]" in a window title as the place of
// its unsaved-changes mark and drops it, and "[*][*]" as a literal "[*]"; so every "[*]" is handed
// to Qt doubled. The window's title bar, task-bar entry and accessible name then read the caption,
// while QWidget::windowTitle() returns the doubled form.
void setCaption(QWidget& window, const QString& caption);
