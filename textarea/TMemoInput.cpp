// The input side of the text area: keys and what they type, caret movement, the mouse, the input
// method, and the caret's blinking.
#include "TApplication.h"
#include "TMemo.h"
#include "TextBoundaries.h"

#include <QAction>
#include <QGuiApplication>
#include <QInputMethod>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QScrollBar>
#include <QStyleHints>
#include <QTextCharFormat>
#include <optional>

namespace {

// The character a key press types, as a Windows edit control would receive it. Decided from the
// key and its modifiers rather than from the event's text, which differs between X11 and
// synthesised events for control keys.
std::optional<QChar> typedCharacter(const QKeyEvent& event)
{
    const Qt::KeyboardModifiers modifiers
        = event.modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    const int key = event.key();
    if (modifiers & (Qt::AltModifier | Qt::MetaModifier))
        return std::nullopt;
    if (modifiers & Qt::ControlModifier) {
        if (key >= Qt::Key_A && key <= Qt::Key_Z)
            return QChar(static_cast<char16_t>(key - Qt::Key_A + 1));
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            return QChar(u'\n');
        if (key == Qt::Key_Backspace)
            return QChar(u'\x7f');
        return std::nullopt;
    }
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QChar(u'\r');
    case Qt::Key_Backspace:
        return QChar(u'\b');
    case Qt::Key_Escape:
        return QChar(u'\x1b');
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Delete:
        return std::nullopt;
    default:
        break;
    }
    const QString text = event.text();
    if (text.isEmpty() || text.at(0).unicode() < 0x20 || text.at(0).unicode() == 0x7f)
        return std::nullopt;
    return text.at(0);
}

// The item among these and their submenus' whose shortcut is the one pressed.
QAction* itemWithShortcut(const QList<QAction*>& items, const QKeySequence& pressed)
{
    for (QAction* item : items) {
        const QKeySequence shortcut = item->shortcut();
        if (!shortcut.isEmpty() && shortcut == pressed)
            return item;
        if (const QMenu* menu = item->menu()) {
            if (QAction* found = itemWithShortcut(menu->actions(), pressed))
                return found;
        }
    }
    return nullptr;
}

// Input methods are offered the caret's line, or this much of it either side of the caret.
constexpr std::size_t surroundingReach = 1024;

// While dragging beyond the edge, the view moves a row this often.
constexpr int autoScrollInterval = 50;

} // namespace

QAction* TMemo::menuItemFor(const QKeyEvent& event) const
{
    // Every key is looked up here, twice, so the window's menus are walked rather than all of
    // its objects searched, which cost the key a twentieth of a bare edit's whole insert.
    const auto* mainWindow = qobject_cast<const QMainWindow*>(window());
    if (!mainWindow || !mainWindow->menuWidget())
        return nullptr;
    return itemWithShortcut(
        mainWindow->menuWidget()->actions(), QKeySequence(event.keyCombination()));
}

bool TMemo::event(QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        const QAction* item = menuItemFor(*key);
        // Enabled menu shortcuts and Alt combinations (menu access keys) go to the menu; every
        // other key comes to keyPressEvent, so no shortcut of the window acts in their place.
        const bool toMenu = (item && item->isEnabled())
            || (key->modifiers() & (Qt::AltModifier | Qt::MetaModifier));
        key->setAccepted(!toMenu);
        return true;
    }
    return QAbstractScrollArea::event(event);
}

void TMemo::keyPressEvent(QKeyEvent* event)
{
    event->accept();
    if (menuItemFor(*event))
        return; // A disabled item's shortcut, taken by the menu without effect.
    if (const std::optional<QChar> key = typedCharacter(*event)) {
        offerCharacter(*key);
        return;
    }
    if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) {
        focusNextPrevChild(
            event->key() == Qt::Key_Tab && !(event->modifiers() & Qt::ShiftModifier));
        return; // Tab moves the focus; it never reaches the text.
    }
    if (event->matches(QKeySequence::Paste))
        pasteFromClipboard();
    else if (event->matches(QKeySequence::Cut))
        cut();
    else if (event->matches(QKeySequence::Copy))
        copy();
    else if (event->modifiers() & (Qt::AltModifier | Qt::MetaModifier))
        return; // System keys type nothing.
    else if (event->key() == Qt::Key_Delete)
        deleteForward(*event);
    else
        moveByKey(*event);
}

void TMemo::offerCharacter(QChar key)
{
    if (OnKeyPress)
        TApplication::instance()->guard([&] { OnKeyPress(key); });
    if (!key.isNull())
        replaceSelection(QString(key));
}

void TMemo::deleteForward(const QKeyEvent& event)
{
    if (m_anchor != m_caret) {
        replaceSelection(QString());
        return;
    }
    const nuruka::TextPieces text = buffer().pieces();
    const std::size_t end = event.modifiers() & Qt::ControlModifier
        ? nuruka::boundaries::nextWord(text, m_caret)
        : nuruka::boundaries::nextCharacter(text, m_caret);
    if (end > m_caret)
        replaceRange(m_caret, end - m_caret, std::u16string_view());
}

void TMemo::moveByKey(const QKeyEvent& event)
{
    namespace boundaries = nuruka::boundaries;
    const nuruka::TextPieces text = buffer().pieces();
    const Selecting selecting
        = event.modifiers() & Qt::ShiftModifier ? Selecting::Extend : Selecting::Move;
    const bool byWord = event.modifiers() & Qt::ControlModifier;
    const bool collapses = selecting == Selecting::Move && m_anchor != m_caret && !byWord;
    std::optional<double> desiredX;
    const auto vertical = [&](int rows) {
        desiredX = m_desiredX ? *m_desiredX : m_view.contentX(m_caret);
        return m_view.positionRowsAway(m_caret, rows, *desiredX);
    };
    std::size_t target;
    switch (event.key()) {
    case Qt::Key_Left:
        target = collapses ? std::min(m_anchor, m_caret)
            : byWord       ? boundaries::previousWord(text, m_caret)
                           : boundaries::previousCharacter(text, m_caret);
        break;
    case Qt::Key_Right:
        target = collapses ? std::max(m_anchor, m_caret)
            : byWord       ? boundaries::nextWord(text, m_caret)
                           : boundaries::nextCharacter(text, m_caret);
        break;
    case Qt::Key_Up:
        target = vertical(-1);
        break;
    case Qt::Key_Down:
        target = vertical(1);
        break;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        // The view moves by a page and the caret with it, keeping its place on the screen.
        const int rows = event.key() == Qt::Key_PageDown ? m_view.pageRows() : -m_view.pageRows();
        target = vertical(rows);
        m_view.scrollRows(rows);
        break;
    }
    case Qt::Key_Home:
        target = byWord ? 0 : m_view.rowBounds(m_caret).first;
        break;
    case Qt::Key_End:
        target = byWord ? buffer().size() : m_view.rowBounds(m_caret).second;
        break;
    default:
        return;
    }
    moveCaret(target, selecting);
    m_desiredX = desiredX;
}

void TMemo::mousePressEvent(QMouseEvent* event)
{
    if (m_view.hasPreedit())
        QGuiApplication::inputMethod()->commit();
    // The middle button would paste X11's selection, which is refused like a drop.
    if (event->button() != Qt::LeftButton)
        return;
    const std::size_t position = m_view.positionAt(event->position());
    const bool extend = event->modifiers() & Qt::ShiftModifier;
    setCaretAndAnchor(extend ? m_anchor : position, position);
    m_dragging = true;
    m_dragPoint = event->position().toPoint();
}

void TMemo::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging || !(event->buttons() & Qt::LeftButton))
        return;
    dragTo(event->position().toPoint());
    if (viewport()->rect().contains(m_dragPoint))
        m_autoScrollTimer.stop();
    else if (!m_autoScrollTimer.isActive())
        m_autoScrollTimer.start(autoScrollInterval, this);
}

void TMemo::dragTo(QPoint point)
{
    m_dragPoint = point;
    const std::size_t position = m_view.positionAt(point);
    if (position == m_caret)
        return;
    m_caret = position;
    viewport()->update();
    ensureCursorVisible();
    restartBlinking();
}

void TMemo::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_dragging)
        return;
    m_dragging = false;
    m_autoScrollTimer.stop();
    setCaretAndAnchor(m_anchor, m_caret);
    offerSelectionToX11();
}

void TMemo::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const auto [start, end]
        = nuruka::boundaries::wordAt(buffer().pieces(), m_view.positionAt(event->position()));
    setCaretAndAnchor(start, end);
    offerSelectionToX11();
}

void TMemo::inputMethodEvent(QInputMethodEvent* event)
{
    // Composition is shown at the caret but is no part of the text, so the selection is collapsed
    // rather than replaced while it lasts.
    TextView::Preedit preedit;
    preedit.text = event->preeditString();
    if (!preedit.text.isEmpty() && m_anchor != m_caret)
        setCaretAndAnchor(m_caret, m_caret);
    preedit.position = m_caret;
    preedit.caret = static_cast<int>(preedit.text.size());
    for (const QInputMethodEvent::Attribute& attribute : event->attributes()) {
        if (attribute.type == QInputMethodEvent::TextFormat) {
            const QTextCharFormat format
                = qvariant_cast<QTextFormat>(attribute.value).toCharFormat();
            if (format.isValid())
                preedit.formats.append({ attribute.start, attribute.length, format });
        } else if (attribute.type == QInputMethodEvent::Cursor) {
            preedit.caret = attribute.start;
        }
    }
    m_view.setPreedit(std::move(preedit));
    viewport()->update();

    const QString committed = event->commitString();
    for (qsizetype i = 0; i < committed.size(); ++i) {
        offerCharacter(committed.at(i));
        if (committed.at(i).isHighSurrogate() && i + 1 < committed.size())
            ++i;
    }
    event->accept();
}

QVariant TMemo::inputMethodQuery(Qt::InputMethodQuery query) const
{
    // The caret's line, cut to a reach either side of the caret on a very long line.
    const nuruka::TextPieces text = buffer().pieces();
    const std::size_t line = buffer().lineOf(m_caret);
    const std::size_t start = nuruka::boundaries::characterStart(
        text, std::max(buffer().lineStart(line), m_caret - std::min(m_caret, surroundingReach)));
    const std::size_t end = nuruka::boundaries::characterStart(
        text, std::min(buffer().lineEnd(line), m_caret + surroundingReach));
    const auto inLine = [&](std::size_t position) {
        return static_cast<int>(std::clamp(position, start, end) - start);
    };
    const QPoint offset = viewport()->pos();
    switch (query) {
    case Qt::ImEnabled:
        return true;
    case Qt::ImCursorRectangle:
        return cursorRect().translated(offset);
    case Qt::ImAnchorRectangle:
        return m_view.caretRect(m_anchor).toAlignedRect().translated(offset);
    case Qt::ImFont:
        return font();
    case Qt::ImCursorPosition:
        return inLine(m_caret);
    case Qt::ImAnchorPosition:
        return inLine(m_anchor);
    case Qt::ImAbsolutePosition:
        return static_cast<int>(m_caret);
    case Qt::ImSurroundingText:
        return textBetween(start, end);
    case Qt::ImTextBeforeCursor:
        return textBetween(start, m_caret);
    case Qt::ImTextAfterCursor:
        return textBetween(m_caret, end);
    case Qt::ImCurrentSelection:
        return textBetween(std::min(m_anchor, m_caret), std::max(m_anchor, m_caret));
    case Qt::ImMaximumTextLength:
        return QVariant();
    case Qt::ImHints:
        return static_cast<int>(inputMethodHints() | Qt::ImhMultiLine);
    case Qt::ImReadOnly:
        return false;
    default:
        return QAbstractScrollArea::inputMethodQuery(query);
    }
}

void TMemo::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    restartBlinking();
}

void TMemo::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    restartBlinking();
}

void TMemo::restartBlinking()
{
    // Blinks only while the text area has the focus, and not at all when the desktop says so;
    // nothing runs while the caret is hidden.
    const int flashTime = QGuiApplication::styleHints()->cursorFlashTime();
    m_caretShown = hasFocus();
    if (hasFocus() && flashTime > 0)
        m_blinkTimer.start(flashTime / 2, this);
    else
        m_blinkTimer.stop();
    updateCaret();
}

void TMemo::updateCaret()
{
    updateCaretAt(m_caret);
}

void TMemo::updateCaretAt(std::size_t position)
{
    // The caret's own pixels and no more: its fill and the repainted region round alike at any
    // pixel ratio, and a pixel more above would draw the row above again at every key.
    viewport()->update(m_view.caretRect(position).toAlignedRect());
}

void TMemo::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_blinkTimer.timerId()) {
        m_caretShown = !m_caretShown;
        updateCaret();
    } else if (event->timerId() == m_autoScrollTimer.timerId()) {
        dragTo(m_dragPoint);
    } else {
        QAbstractScrollArea::timerEvent(event);
    }
}
