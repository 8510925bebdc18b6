#pragma once

#include "TextDocument.h"
#include "TextView.h"

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QColor>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

class QAction;

// The multi-line text area. Every character that reaches it is first offered to OnKeyPress, which
// may set it to NUL so that nothing is inserted; keys without a character (caret movement, Delete)
// work on the text directly. Menu shortcuts belong to the menu, enabled or not. Text only enters
// through the program's own paths: drops and X11 middle-click paste are refused, and paste filters
// the clipboard to what code page 932 can hold.
//
// The text lives in a TextDocument, which tells the text area of each change, and is drawn by a
// TextView, which lays out only what is shown. This file owns the caret, the selection, the
// clipboard and the context menu; TMemoInput.cpp the keys, the mouse, the input method and the
// caret's blinking; TMemoAccessible.cpp what assistive technology sees, through the public
// interface. Positions and lengths count UTF-16 units, a line break as one.
class TMemo : public QAbstractScrollArea, private nuruka::TextDocument::Listener
{
    Q_OBJECT
public:
    enum class ScrollBars { Vertical, Both };

    explicit TMemo(QWidget* parent = nullptr);

    std::function<void(QChar& key)> OnKeyPress;

    const nuruka::TextDocument& document() const { return m_document; }
    bool modified() const { return m_document.modified(); }
    void setModified(bool modified) { m_document.setModified(modified); }

    // Adds a line at the very end: after a line break of its own when the text does not already
    // end with one. The caret ends after it, scrolled into view.
    void appendLine(const QString& line);
    // A whole-text replacement: clears the modification flag and what there was to undo.
    void replaceText(nuruka::TextBuffer text);
    void replaceText(std::u16string_view text);
    void replaceText(const QString& text);
    bool holds(const nuruka::TextBuffer& text) const { return buffer().pieces() == text.text(); }
    QString toPlainText() const;
    int textLength() const { return static_cast<int>(buffer().size()); }
    // Lines, a line break starting a new one.
    int blockCount() const { return static_cast<int>(buffer().lineCount()); }
    // Counts the changes of the text, so that what was offered of it can tell it is out of date.
    std::uint64_t textVersion() const { return m_textVersion; }
    // The text between two positions as it is seen outside, without code markers.
    QString textBetween(std::size_t start, std::size_t end) const;
    // An edit that undo can take back; the caret ends after the new text, in view.
    void replaceRange(std::size_t position, std::size_t length, std::u16string_view text);
    // Text made for the edit, such as a paste, which it may keep as it is.
    void replaceRange(std::size_t position, std::size_t length, nuruka::TextBuffer text);

    int selStart() const;
    int selLength() const;
    void setSelLength(int length);
    void replaceSelection(const QString& text);
    void selectAll();
    int caretPosition() const { return static_cast<int>(m_caret); }
    int anchorPosition() const { return static_cast<int>(m_anchor); }
    void setSelection(int anchor, int caret);

    void cut();
    void copy();
    void pasteFromClipboard();
    // One level: the last edit made through the text area, until the next edit or append. Undo is
    // itself that edit, so a second undo puts back what the first took back.
    bool canUndo() const { return m_document.canUndo(); }
    void undo();

    ScrollBars scrollBars() const { return m_scrollBars; }
    // Wraps at the right edge exactly when there is no horizontal scroll bar. Keeps the text and
    // the flag; the caret returns to the start and the view to the top.
    void setScrollBars(ScrollBars scrollBars);

    // The palette's text colour until one is set.
    QColor textColor() const;
    void setTextColor(const QColor& color);

    // The caret in viewport coordinates.
    QRect cursorRect() const;
    void ensureCursorVisible();
    // Where the caret would stand at a position, and the position a viewport point is nearest.
    QRectF caretRectAt(std::size_t position) const { return m_view.caretRect(position); }
    std::size_t positionAt(QPoint point) const { return m_view.positionAt(point); }
    void scrollTo(std::size_t position);

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void changeEvent(QEvent* event) override;

private:
    enum class Selecting { Move, Extend };

    const nuruka::TextBuffer& buffer() const { return m_document.buffer(); }
    void textChanged(const nuruka::TextChange& change) override;
    void textAssigned() override;
    void deleteSelection() { replaceSelection(QString()); }
    void moveCaret(std::size_t caret, Selecting selecting);
    void setCaretAndAnchor(std::size_t anchor, std::size_t caret);
    void offerSelectionToX11();
    void updateScrollBars();
    void restartBlinking();
    void updateCaret();
    void updateCaretAt(std::size_t position);
    // Draws again from the first row of the line starting at lineStart down.
    void updateRowsFrom(std::size_t lineStart);

    QAction* menuItemFor(const QKeyEvent& event) const;
    void offerCharacter(QChar key);
    void moveByKey(const QKeyEvent& event);
    void deleteForward(const QKeyEvent& event);
    void dragTo(QPoint point);

    nuruka::TextDocument m_document;
    mutable TextView m_view { m_document.buffer() };
    std::size_t m_anchor = 0;
    std::size_t m_caret = 0;
    std::uint64_t m_textVersion = 0;
    ScrollBars m_scrollBars = ScrollBars::Both;
    QColor m_textColor;
    // Where Up and Down keep the caret, across rows shorter than it.
    std::optional<double> m_desiredX;
    bool m_caretShown = false;
    // While set, the scroll bars wait for the edit to end, so that they are set once for it.
    bool m_scrollBarsHeld = false;
    bool m_dragging = false;
    QPoint m_dragPoint;
    QBasicTimer m_blinkTimer;
    QBasicTimer m_autoScrollTimer;
};
