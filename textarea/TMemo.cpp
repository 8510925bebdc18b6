/*
 * Joins a text document, a view that lays it out and Qt's scroll area into an edit widget. An edit
 * goes to m_document, which calls back textChanged or textAssigned; these pass it on to m_view,
 * fit the scroll bars and ask for repainting, and the caret is placed in the new text. The
 * selection is what lies between m_anchor and m_caret, in either order, and is empty when they are
 * equal. Scrolling runs both ways: scrollTo moves the view and sets the bars after it, while
 * scrollContentsBy takes the bars' values into the view.
 */
#include "TMemo.h"

#include "PastedText.h"
#include "PrimarySelection.h"
#include "QtText.h"
#include "SjisCodec.h"
#include "TApplication.h"
#include "TMemoAccessible.h"
#include "TextAreaScrollBar.h"

#include <QAccessible>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QPainter>
#include <QScopeGuard>
#include <QScrollBar>
#include <algorithm>
#include <cmath>
#include <optional>

namespace {

std::u16string_view viewOf(const QString& text)
{
    return { reinterpret_cast<const char16_t*>(text.utf16()),
        static_cast<std::size_t>(text.size()) };
}

// Code markers only keep a file's own bytes; outside the program the character stands alone.
QString withoutCodeMarkers(const nuruka::TextPieces& units)
{
    QString text(static_cast<qsizetype>(units.size()), Qt::Uninitialized);
    char16_t* const first = reinterpret_cast<char16_t*>(text.data());
    char16_t* last = first;
    // The second pass goes on where the first stopped writing: pieces of 4 and 3 units with one
    // marker in each leave 5 units of the 7 made ready.
    for (const std::u16string_view piece : { units.first(), units.second() })
        last = std::remove_copy_if(piece.begin(), piece.end(), last, nuruka::sjis::isCodeMarker);
    text.truncate(static_cast<qsizetype>(last - first));
    return text;
}

} // namespace

TMemo::TMemo(QWidget* parent)
    : QAbstractScrollArea(parent)
{
    TMemoAccessible::install();
    setAttribute(Qt::WA_InputMethodEnabled);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setAcceptDrops(false);
    setHorizontalScrollBar(new TextAreaScrollBar(Qt::Horizontal, this));
    setVerticalScrollBar(new TextAreaScrollBar(Qt::Vertical, this));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_view.setFont(font());
    m_view.setViewportSize(viewport()->size());
    m_document.setListener(this);
    updateScrollBars();
}

void TMemo::appendLine(const QString& line)
{
    // The text grows, then the view follows it to the end: set for each, the vertical bar would
    // pass through a span that is neither before nor after, and need a second look after the key.
    m_scrollBarsHeld = true;
    // Runs on every way out, also when the document throws TextTooLargeError, so that the bars
    // don't stay held.
    const auto release = qScopeGuard([this] {
        m_scrollBarsHeld = false;
        updateScrollBars();
    });
    m_document.appendLine(viewOf(line));
    setCaretAndAnchor(buffer().size(), buffer().size());
    ensureCursorVisible();
}

void TMemo::replaceText(std::u16string_view text)
{
    nuruka::TextBuffer buffer;
    buffer.assign(text);
    replaceText(std::move(buffer));
}

void TMemo::replaceText(nuruka::TextBuffer text)
{
    // A reader is told what went and what came, as for any edit; the old text is kept for it only
    // while one listens.
    const bool told = QAccessible::isActive();
    const QString before = told ? textBetween(0, buffer().size()) : QString();
    // Past the length limit this throws before the old text is touched, and no reader is told of a
    // change.
    m_document.assign(std::move(text));
    if (told) {
        QAccessibleTextUpdateEvent changed(this, 0, before, textBetween(0, buffer().size()));
        QAccessible::updateAccessibility(&changed);
    }
}

void TMemo::textAssigned()
{
    // PrimarySelection compares this count with its own to learn whether its kept range still fits
    // the text.
    ++m_textVersion;
    m_view.textAssigned();
    setCaretAndAnchor(0, 0);
    updateScrollBars();
    viewport()->update();
}

void TMemo::textChanged(const nuruka::TextChange& change)
{
    ++m_textVersion;
    const TextView::Row top = m_view.topRow();
    m_view.textReplaced(change.firstLine, change.removedLines, change.insertedLines);
    updateScrollBars();
    // The rows above the changed line keep their pixels, unless the view moved under them.
    if (m_view.topRow() == top)
        updateRowsFrom(buffer().lineStart(change.firstLine));
    else
        viewport()->update();
    // In offsets and texts without code markers, as a reader counts.
    if (QAccessible::isActive()) {
        // The buffer already holds the new text, so what came in is read there; what went out only
        // change.removed still has.
        QAccessibleTextUpdateEvent changed(this, static_cast<int>(change.offset),
            withoutCodeMarkers(change.removed),
            textBetween(change.position, change.position + change.insertedLength));
        QAccessible::updateAccessibility(&changed);
    }
}

void TMemo::replaceText(const QString& text)
{
    replaceText(nuruka::toU16(text));
}

QString TMemo::toPlainText() const
{
    return nuruka::toQString(buffer().text());
}

int TMemo::selStart() const
{
    // A position fits an int, as the document holds at most 67,108,864 units.
    return static_cast<int>(std::min(m_anchor, m_caret));
}

int TMemo::selLength() const
{
    return static_cast<int>(std::max(m_anchor, m_caret) - std::min(m_anchor, m_caret));
}

// The selection's start stays and the caret goes to its end, whichever way round they were: anchor
// 8, caret 5 and length 2 give anchor 5, caret 7. A negative length counts as 0, and one past the
// text stops at its end.
void TMemo::setSelLength(int length)
{
    const std::size_t start = std::min(m_anchor, m_caret);
    setCaretAndAnchor(start, std::min(start + std::max(length, 0), buffer().size()));
}

void TMemo::setSelection(int anchor, int caret)
{
    // Negative values become 0 before the cast, which would turn them into huge ones and so into
    // the text's end. In a text of 10 units, -3 and 20 become 0 and 10.
    const auto clamp = [this](int position) {
        return std::min(static_cast<std::size_t>(std::max(position, 0)), buffer().size());
    };
    setCaretAndAnchor(clamp(anchor), clamp(caret));
    ensureCursorVisible();
}

void TMemo::replaceSelection(const QString& text)
{
    // Putting nothing in place of nothing would still be recorded: it would take the place of the
    // step to undo and mark the text modified.
    if (m_anchor == m_caret && text.isEmpty())
        return;
    replaceRange(std::min(m_anchor, m_caret), static_cast<std::size_t>(selLength()), viewOf(text));
}

void TMemo::replaceRange(std::size_t position, std::size_t length, std::u16string_view text)
{
    // textChanged runs inside this call, while the caret still has its old place. If the document
    // refuses the text, the exception leaves caret and selection as they were.
    m_document.replace(position, length, text, nuruka::TextDocument::Undo::Record);
    const std::size_t end = position + text.size();
    setCaretAndAnchor(end, end);
    ensureCursorVisible();
}

void TMemo::replaceRange(std::size_t position, std::size_t length, nuruka::TextBuffer text)
{
    // Worked out before the text is moved away.
    const std::size_t end = position + text.size();
    m_document.replace(position, length, std::move(text), nuruka::TextDocument::Undo::Record);
    setCaretAndAnchor(end, end);
    ensureCursorVisible();
}

void TMemo::selectAll()
{
    setCaretAndAnchor(0, buffer().size());
    offerSelectionToX11();
}

void TMemo::undo()
{
    // The caret goes to the end of what came back: undoing the removal of 3 units at 4 puts it at
    // 7.
    if (const std::optional<std::size_t> end = m_document.undo()) {
        setCaretAndAnchor(*end, *end);
        ensureCursorVisible();
    }
}

QString TMemo::textBetween(std::size_t start, std::size_t end) const
{
    // start must not lie past end, as the difference is unsigned. The result is shorter than the
    // range by its code markers.
    return withoutCodeMarkers(buffer().pieces().substr(start, end - start));
}

void TMemo::cut()
{
    if (m_anchor == m_caret)
        return;
    copy();
    replaceSelection(QString());
}

void TMemo::copy()
{
    if (m_anchor != m_caret)
        QGuiApplication::clipboard()->setText(
            textBetween(std::min(m_anchor, m_caret), std::max(m_anchor, m_caret)));
}

void TMemo::offerSelectionToX11()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    // With nothing selected an earlier offer is left alone, and PrimarySelection can answer it
    // from its kept range. The clipboard takes ownership of the new object.
    if (m_anchor != m_caret && clipboard->supportsSelection())
        clipboard->setMimeData(new PrimarySelection(this, std::min(m_anchor, m_caret),
                                   std::max(m_anchor, m_caret), m_textVersion),
            QClipboard::Selection);
}

void TMemo::pasteFromClipboard()
{
    const QString clipboard = QGuiApplication::clipboard()->text();
    // An empty clipboard, or one without text, leaves the selection in place instead of deleting
    // it.
    if (clipboard.isEmpty())
        return;
    replaceRange(std::min(m_anchor, m_caret), static_cast<std::size_t>(selLength()),
        nuruka::pastedText(viewOf(clipboard)));
}

void TMemo::setScrollBars(ScrollBars scrollBars)
{
    m_scrollBars = scrollBars;
    m_view.setWrapping(scrollBars == ScrollBars::Both ? TextView::Wrapping::None
                                                      : TextView::Wrapping::AtRightEdge);
    setHorizontalScrollBarPolicy(
        scrollBars == ScrollBars::Both ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    // The policy set above can change the viewport's height, so the view takes the size anew.
    m_view.setViewportSize(viewport()->size());
    setCaretAndAnchor(0, 0);
    updateScrollBars();
    viewport()->update();
}

QColor TMemo::textColor() const
{
    return m_textColor.isValid() ? m_textColor : palette().color(QPalette::Text);
}

void TMemo::setTextColor(const QColor& color)
{
    m_textColor = color;
    viewport()->update();
}

void TMemo::scrollTo(std::size_t position)
{
    const TextView::Row top = m_view.topRow();
    const int horizontalOffset = m_view.horizontalOffset();
    m_view.ensureVisible(position);
    updateScrollBars();
    if (m_view.topRow() == top && m_view.horizontalOffset() == horizontalOffset)
        return;
    // A few rows down, as after each appended sentence, the rows still in view keep their pixels
    // and move with them; only the rows that come into view are drawn. Qt moves what is waiting
    // to be drawn along.
    const std::optional<int> rows = m_view.horizontalOffset() == horizontalOffset
        ? m_view.rowsMovedSince(top, m_view.pageRows())
        : std::nullopt;
    // Three rows of 20 pixels move the picture up by 60; a sideways move, or no row count from the
    // view, means drawing everything.
    if (rows)
        viewport()->scroll(0, -*rows * m_view.rowHeight(), m_view.rowsArea());
    else
        viewport()->update();
}

void TMemo::updateRowsFrom(std::size_t lineStart)
{
    // Rounded down so that no pixel row of the line is missed: a top of 37.6 gives 37. A line that
    // starts above the viewport, say at -12.5, gives 0.
    const int top = std::max(0, static_cast<int>(std::floor(m_view.caretRect(lineStart).top())));
    viewport()->update(QRect(0, top, viewport()->width(), viewport()->height() - top));
}

QRect TMemo::cursorRect() const
{
    return m_view.caretRect(m_caret).toAlignedRect();
}

void TMemo::ensureCursorVisible()
{
    scrollTo(m_caret);
}

void TMemo::setCaretAndAnchor(std::size_t anchor, std::size_t caret)
{
    const bool selectionChanged = anchor != m_anchor || caret != m_caret;
    // Without a selection before or after, only the caret moves: its old and its new place are
    // drawn again. The old place is still in the text, or past its end after a change, where
    // the changed rows are drawn anyway.
    if (m_anchor == m_caret && anchor == caret && !m_view.hasPreedit())
        updateCaretAt(std::min(m_caret, buffer().size()));
    else
        viewport()->update();
    // The repaint above needs the old values, so they change only now.
    m_anchor = anchor;
    m_caret = caret;
    m_desiredX.reset();
    restartBlinking();
    if (selectionChanged && QAccessible::isActive()) {
        // Told in offsets: with one code marker before it, a caret at 6 is reported at 5.
        QAccessibleTextCursorEvent moved(this, static_cast<int>(buffer().offsetOf(m_caret)));
        QAccessible::updateAccessibility(&moved);
    }
}

void TMemo::moveCaret(std::size_t caret, Selecting selecting)
{
    // With the anchor at 3, extending to 9 selects 3 to 9; otherwise both ends go to 9 and nothing
    // is selected.
    setCaretAndAnchor(selecting == Selecting::Extend ? m_anchor : caret, caret);
    ensureCursorVisible();
    if (selecting == Selecting::Extend)
        offerSelectionToX11();
}

void TMemo::updateScrollBars()
{
    if (m_scrollBarsHeld)
        return;
    // Setting a bar must not come back through scrollContentsBy, which would write the values into
    // the view again.
    const QSignalBlocker verticalBlocked(verticalScrollBar());
    const QSignalBlocker horizontalBlocked(horizontalScrollBar());
    static_cast<TextAreaScrollBar*>(verticalScrollBar())
        ->setSpan(static_cast<int>(m_view.topBlockMaximum()), m_view.pageRows(), 1,
            static_cast<int>(m_view.topBlock()));
    static_cast<TextAreaScrollBar*>(horizontalScrollBar())
        ->setSpan(m_view.horizontalMaximum(), viewport()->width(), m_view.rowHeight(),
            m_view.horizontalOffset());
}

void TMemo::scrollContentsBy(int, int dy)
{
    // The bars already hold the new values, so the distances serve only to tell a sideways scroll,
    // where dy is 0 and the top block stays.
    if (dy != 0)
        m_view.setTopBlock(static_cast<std::size_t>(verticalScrollBar()->value()));
    m_view.setHorizontalOffset(horizontalScrollBar()->value());
    viewport()->update();
}

void TMemo::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    m_view.setViewportSize(viewport()->size());
    updateScrollBars();
}

void TMemo::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        m_view.setFont(font());
        updateScrollBars();
        viewport()->update();
    }
}

void TMemo::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    TextView::Painting painting;
    painting.selectionStart = std::min(m_anchor, m_caret);
    painting.selectionEnd = std::max(m_anchor, m_caret);
    painting.textColor = textColor();
    painting.highlight = palette().color(QPalette::Highlight);
    painting.highlightedText = palette().color(QPalette::HighlightedText);
    painting.caretShown = m_caretShown;
    painting.caret = m_caret;
    m_view.paint(painter, event->rect(), painting);
}

void TMemo::contextMenuEvent(QContextMenuEvent* event)
{
    // The edit control's own menu: its entries act on the text directly, never through the
    // program's commands or the character event.
    auto* menu = new QMenu(this);
    // popup returns at once, so the menu has to delete itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const auto add = [this, menu](const char* name, const QString& caption, bool enabled,
                         void (TMemo::*action)()) {
        QAction* item = menu->addAction(caption);
        item->setObjectName(QString::fromLatin1(name));
        item->setEnabled(enabled);
        // Captured by value, as the action runs after this handler has returned.
        connect(item, &QAction::triggered, this, [this, action] {
            TApplication::instance()->guard([this, action] { (this->*action)(); });
        });
    };
    const bool selected = m_anchor != m_caret;
    add("edit-undo", QStringLiteral("元に戻す(&U)"), canUndo(), &TMemo::undo);
    menu->addSeparator();
    add("edit-cut", QStringLiteral("切り取り(&T)"), selected, &TMemo::cut);
    add("edit-copy", QStringLiteral("コピー(&C)"), selected, &TMemo::copy);
    add("edit-paste", QStringLiteral("貼り付け(&P)"),
        !QGuiApplication::clipboard()->text().isEmpty(), &TMemo::pasteFromClipboard);
    add("edit-delete", QStringLiteral("削除(&D)"), selected, &TMemo::deleteSelection);
    menu->addSeparator();
    add("select-all", QStringLiteral("すべて選択(&A)"),
        buffer().size() > 0 && static_cast<std::size_t>(selLength()) != buffer().size(),
        &TMemo::selectAll);
    menu->popup(event->globalPos());
}
