/*
 * Lets Qt's accessibility layer read and edit a TMemo by translating between two counts: positions
 * in the buffer, which include code markers, and the offsets a client uses, which skip them.
 * Offsets coming in pass through positionOf, and positions going out through offsetOf. No text or
 * selection is kept here: each answer is worked out from the memo's current buffer, view, caret
 * and anchor. Insertions and deletions both end in replaceText, which cleans the text before the
 * memo takes it.
 */
#include "TMemoAccessible.h"

#include "QtText.h"
#include "SjisCodec.h"
#include "TMemo.h"

#include <QGuiApplication>
#include <algorithm>

namespace {

// The cast relies on the class name having matched. A null result tells Qt that this factory does
// not serve the object; an interface that is returned belongs to Qt.
QAccessibleInterface* accessibleFor(const QString& className, QObject* object)
{
    if (className == QLatin1String("TMemo"))
        return new TMemoAccessible(static_cast<TMemo*>(object));
    return nullptr;
}

} // namespace

TMemoAccessible::TMemoAccessible(TMemo* memo)
    : QAccessibleWidget(memo, QAccessible::EditableText)
{ }

void TMemoAccessible::install()
{
    // A function-local static is initialised on the first call only, so the factory is registered
    // once.
    static const bool installed = [] {
        QAccessible::installFactory(accessibleFor);
        return true;
    }();
    (void)installed;
}

TMemo& TMemoAccessible::memo() const
{
    return *static_cast<TMemo*>(widget());
}

// Subtracts the markers that stand before the position. With a marker between a and b, positions 1
// and 2 both give offset 1. The position may equal the text's length but not exceed it, or substr
// throws.
int TMemoAccessible::offsetOf(const TMemo& memo, std::size_t position)
{
    const std::u16string_view before = memo.m_buffer.text().substr(0, position);
    return static_cast<int>(
        position - std::count_if(before.begin(), before.end(), nuruka::sjis::isCodeMarker));
}

// Counts characters other than markers until the wanted one is reached. For a, marker, b, offset 1
// gives position 2, past the marker. A negative offset, or one past the last character, gives the
// end of the text.
std::size_t TMemoAccessible::positionOf(int offset) const
{
    const std::u16string_view text = memo().m_buffer.text();
    std::size_t position = 0;
    for (int seen = 0; position < text.size(); ++position) {
        if (nuruka::sjis::isCodeMarker(text[position]))
            continue;
        if (seen++ == offset)
            break;
    }
    // An offset just after a character stands after its markers too.
    while (position < text.size() && nuruka::sjis::isCodeMarker(text[position]))
        ++position;
    return position;
}

// The casts are needed because each base sits at its own address within the object, and a void
// pointer cannot adjust that afterwards.
void* TMemoAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    if (type == QAccessible::EditableTextInterface)
        return static_cast<QAccessibleEditableTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessible::State TMemoAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.editable = true;
    state.multiLine = true;
    state.selectableText = true;
    return state;
}

QString TMemoAccessible::text(QAccessible::Text kind) const
{
    if (kind == QAccessible::Value)
        return text(0, characterCount());
    return QAccessibleWidget::text(kind);
}

// The anchor can lie on either side of the caret, so the smaller is reported as the start.
void TMemoAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const
{
    *startOffset = *endOffset = 0;
    if (selectionIndex != 0 || memo().selLength() == 0)
        return;
    *startOffset = offsetOf(memo(), std::min(memo().m_anchor, memo().m_caret));
    *endOffset = offsetOf(memo(), std::max(memo().m_anchor, memo().m_caret));
}

int TMemoAccessible::selectionCount() const
{
    return memo().selLength() > 0 ? 1 : 0;
}

// There is one selection at most, so adding one replaces it.
void TMemoAccessible::addSelection(int startOffset, int endOffset)
{
    setSelection(0, startOffset, endOffset);
}

void TMemoAccessible::removeSelection(int selectionIndex)
{
    if (selectionIndex == 0)
        memo().setCaretAndAnchor(memo().m_caret, memo().m_caret);
}

void TMemoAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex == 0)
        memo().setCaretAndAnchor(positionOf(startOffset), positionOf(endOffset));
}

int TMemoAccessible::cursorPosition() const
{
    return offsetOf(memo(), memo().m_caret);
}

void TMemoAccessible::setCursorPosition(int position)
{
    const std::size_t caret = positionOf(position);
    memo().setCaretAndAnchor(caret, caret);
}

QString TMemoAccessible::text(int startOffset, int endOffset) const
{
    return memo().textBetween(positionOf(startOffset), positionOf(endOffset));
}

int TMemoAccessible::characterCount() const
{
    return offsetOf(memo(), memo().m_buffer.size());
}

QRect TMemoAccessible::characterRect(int offset) const
{
    const QRectF caret = memo().m_view.caretRect(positionOf(offset));
    const QRectF next = memo().m_view.caretRect(positionOf(offset + 1));
    // The width is the distance to the next caret place: 10 and 18 on one line give 8. At a line's
    // last character the next place has another top, and at the end of the text it is the same
    // place; both give one pixel, so the rectangle is never empty.
    const double width
        = next.top() == caret.top() ? std::max(1.0, next.left() - caret.left()) : 1.0;
    const QRect inViewport
        = QRectF(caret.left(), caret.top(), width, caret.height()).toAlignedRect();
    return inViewport.translated(memo().viewport()->mapToGlobal(QPoint(0, 0)));
}

int TMemoAccessible::offsetAtPoint(const QPoint& point) const
{
    const QPoint inViewport = memo().viewport()->mapFromGlobal(point);
    if (!memo().viewport()->rect().contains(inViewport))
        return -1;
    return offsetOf(memo(), memo().m_view.positionAt(inViewport));
}

void TMemoAccessible::scrollToSubstring(int startIndex, int)
{
    memo().m_view.ensureVisible(positionOf(startIndex));
    memo().updateScrollBars();
    memo().viewport()->update();
}

QString TMemoAccessible::attributes(int offset, int* startOffset, int* endOffset) const
{
    *startOffset = *endOffset = offset;
    return QString();
}

void TMemoAccessible::deleteText(int startOffset, int endOffset)
{
    replaceText(startOffset, endOffset, QString());
}

void TMemoAccessible::insertText(int offset, const QString& text)
{
    replaceText(offset, offset, text);
}

void TMemoAccessible::replaceText(int startOffset, int endOffset, const QString& text)
{
    // Text from assistive technology comes from outside, like a paste.
    const std::size_t start = positionOf(startOffset);
    // An end before the start would make the unsigned length wrap round. Start 5 and end 3 become
    // an insertion at 5.
    const std::size_t end = std::max(start, positionOf(endOffset));
    QString kept = nuruka::toQString(nuruka::sjis::fromOutside(nuruka::toU16(text)));
    // Pairs go first, or one CR LF would turn into two line breaks.
    kept.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    memo().replaceRange(start, end - start, kept);
}
