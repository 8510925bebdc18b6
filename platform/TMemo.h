#pragma once

#include <QPlainTextEdit>
#include <functional>

class QAction;

// The multi-line text area. Every character that reaches it is first offered to OnKeyPress, which
// may set it to NUL so that nothing is inserted; keys without a character (caret movement, Delete)
// work natively. Menu shortcuts belong to the menu, enabled or not. Text only enters through the
// program's own paths: drops and X11 middle-click paste are refused, and paste filters the
// clipboard to what code page 932 can hold.
class TMemo : public QPlainTextEdit
{
    Q_OBJECT
public:
    enum class ScrollBars { Vertical, Both };

    explicit TMemo(QWidget* parent = nullptr);

    std::function<void(QChar& key)> OnKeyPress;

    bool modified() const;
    void setModified(bool modified);

    // Adds a line at the very end: after a line break of its own when the text does not already
    // end with one. The caret ends after it, scrolled into view.
    void appendLine(const QString& line);
    // A whole-text replacement: clears the modification flag and the undo history.
    void replaceText(const QString& text);

    int selStart() const;
    int selLength() const;
    void setSelLength(int length);
    int textLength() const;
    void replaceSelection(const QString& text);

    void pasteFromClipboard();

    ScrollBars scrollBars() const { return m_scrollBars; }
    // Wraps at the right edge exactly when there is no horizontal scroll bar. Keeps the text and
    // the flag; the caret returns to the start and the view to the top.
    void setScrollBars(ScrollBars scrollBars);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QAction* menuItemFor(const QKeyEvent& event) const;
    void offerCharacter(QChar key);

    ScrollBars m_scrollBars = ScrollBars::Both;
};
