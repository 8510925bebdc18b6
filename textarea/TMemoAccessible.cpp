/*
 * Answers assistive technology's questions about a text area and carries out the changes it asks
 * for. It holds no state of its own: each call reads the caret, the selection and the text from
 * the TMemo. Offsets coming in pass through positionOf and positions going out through offsetOf,
 * because the buffer counts code markers and offsets do not. The before, at and after queries find
 * their range with itemAt and turn it into a reply with answer, while deletions and insertions go
 * through replaceText. Qt reaches the class through the factory that install registers.
 */
#include "TMemoAccessible.h"

#include "PastedText.h"
#include "QtText.h"
#include "SjisCodec.h"
#include "TMemo.h"

#include <QGuiApplication>
#include <QTextBoundaryFinder>
#include <algorithm>

namespace {

// Word boundaries also fall where no word starts or ends. In "a, b" the one between the comma and
// the space is such a place, so asking for these reasons keeps ", " together as one item.
bool isItemBoundary(const QTextBoundaryFinder& finder)
{
    return finder.boundaryReasons()
        & (QTextBoundaryFinder::StartOfItem | QTextBoundaryFinder::EndOfItem);
}

// Returning null leaves other classes to Qt's remaining factories. Qt owns the interface returned
// here.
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

const nuruka::TextBuffer& TMemoAccessible::buffer() const
{
    return memo().document().buffer();
}

// Takes off the markers ahead of a position: with 4 units of them before position 10, the offset
// is 6.
int TMemoAccessible::offsetOf(std::size_t position) const
{
    return static_cast<int>(buffer().offsetOf(position));
}

std::size_t TMemoAccessible::positionOf(int offset) const
{
    // A negative offset becomes the start of the text; cast unclamped, it would turn into a huge
    // position.
    return buffer().positionAt(static_cast<std::size_t>(std::max(offset, 0)));
}

void* TMemoAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // Each interface is a separate base at its own address, so the cast must come before the
    // pointer turns into void*.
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

void TMemoAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const
{
    *startOffset = *endOffset = 0;
    if (selectionIndex != 0 || memo().selLength() == 0)
        return;
    *startOffset = offsetOf(static_cast<std::size_t>(memo().selStart()));
    *endOffset = offsetOf(static_cast<std::size_t>(memo().selStart() + memo().selLength()));
}

int TMemoAccessible::selectionCount() const
{
    return memo().selLength() > 0 ? 1 : 0;
}

void TMemoAccessible::addSelection(int startOffset, int endOffset)
{
    // There is only one selection, so adding one replaces what was selected.
    setSelection(0, startOffset, endOffset);
}

void TMemoAccessible::removeSelection(int selectionIndex)
{
    // Collapses the selection onto the caret, which stays where it is.
    if (selectionIndex == 0)
        memo().setSelection(memo().caretPosition(), memo().caretPosition());
}

void TMemoAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    // The start becomes the anchor and the end the caret, so a start past the end selects
    // backwards.
    if (selectionIndex == 0)
        memo().setSelection(
            static_cast<int>(positionOf(startOffset)), static_cast<int>(positionOf(endOffset)));
}

int TMemoAccessible::cursorPosition() const
{
    return offsetOf(static_cast<std::size_t>(memo().caretPosition()));
}

void TMemoAccessible::setCursorPosition(int position)
{
    const int caret = static_cast<int>(positionOf(position));
    memo().setSelection(caret, caret);
}

QString TMemoAccessible::text(int startOffset, int endOffset) const
{
    return memo().textBetween(positionOf(startOffset), positionOf(endOffset));
}

int TMemoAccessible::characterCount() const
{
    return offsetOf(buffer().size());
}

QRect TMemoAccessible::characterRect(int offset) const
{
    const QRectF caret = memo().caretRectAt(positionOf(offset));
    const QRectF next = memo().caretRectAt(positionOf(offset + 1));
    // The width reaches to the next caret place: 40 and 52 on one row give 12. When the next place
    // is on another row, as after a line break, or not further right, it is 1, so the rectangle is
    // never empty.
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
    return offsetOf(memo().positionAt(inViewport));
}

void TMemoAccessible::scrollToSubstring(int startIndex, int)
{
    memo().scrollTo(positionOf(startIndex));
}

QString TMemoAccessible::textBeforeOffset(
    int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset, int* endOffset) const
{
    const std::optional<Item> current = itemAt(offset, boundaryType);
    // Without a current item, as after a final line break, the search starts from the offset
    // itself. The test for start > 0 below also matters because itemAt would read an offset of -1
    // as the end of the text.
    const int start = current ? current->start : offset;
    return answer(start > 0 && boundaryType != QAccessible::NoBoundary
            ? itemAt(start - 1, boundaryType)
            : std::nullopt,
        startOffset, endOffset);
}

QString TMemoAccessible::textAfterOffset(
    int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset, int* endOffset) const
{
    const std::optional<Item> current = itemAt(offset, boundaryType);
    // An item's end is exclusive, so it is the first offset of the item that follows.
    const int end = current ? current->end : offset;
    return answer(end < characterCount() && boundaryType != QAccessible::NoBoundary
            ? itemAt(end, boundaryType)
            : std::nullopt,
        startOffset, endOffset);
}

QString TMemoAccessible::textAtOffset(
    int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset, int* endOffset) const
{
    return answer(itemAt(offset, boundaryType), startOffset, endOffset);
}

// No item is reported as an empty string with both offsets -1.
QString TMemoAccessible::answer(std::optional<Item> item, int* startOffset, int* endOffset) const
{
    *startOffset = item ? item->start : -1;
    *endOffset = item ? item->end : -1;
    return item ? text(item->start, item->end) : QString();
}

// Finds the item around an offset. For words in "one two", offset 5 gives 4 to 7 and offset 3
// gives the space alone, 3 to 4.
std::optional<TMemoAccessible::Item> TMemoAccessible::itemAt(
    int offset, QAccessible::TextBoundaryType boundaryType) const
{
    const int count = characterCount();
    if (offset == -1)
        offset = count;
    if (offset < 0 || offset > count)
        return std::nullopt;
    if (boundaryType == QAccessible::NoBoundary)
        return Item { 0, count };

    // Every item ends at a line break, so one line is all that is read, whatever the text's size.
    // The line is the item for lines and paragraphs, its own line break included.
    const nuruka::TextBuffer& buffer = this->buffer();
    const std::size_t line = buffer.lineOf(positionOf(offset));
    const std::size_t lineStart = buffer.lineStart(line);
    const std::size_t lineEnd
        = line + 1 < buffer.lineCount() ? buffer.lineStart(line + 1) : buffer.size();
    const int lineOffset = offsetOf(lineStart);
    if (boundaryType == QAccessible::LineBoundary || boundaryType == QAccessible::ParagraphBoundary)
        return Item { lineOffset, offsetOf(lineEnd) };
    // This text has no markers, so a difference of offsets indexes it directly.
    const QString lineText = memo().textBetween(lineStart, lineEnd);

    // At the end of the text there is no character, but the word or sentence that ends there.
    int local = offset - lineOffset;
    // With the text "ab", offset 2 steps back to 1 and finds the word from 0 to 2. An empty last
    // line has nothing to step back to.
    if (local == lineText.size()) {
        if (boundaryType == QAccessible::CharBoundary || local == 0)
            return std::nullopt;
        --local;
    }
    // An item runs from one boundary that starts or ends an item to the next, as in Qt's own
    // answers, except that the line's start is always one.
    QTextBoundaryFinder finder(boundaryType == QAccessible::CharBoundary
            ? QTextBoundaryFinder::Grapheme
            : boundaryType == QAccessible::WordBoundary ? QTextBoundaryFinder::Word
                                                        : QTextBoundaryFinder::Sentence,
        lineText);
    finder.setPosition(local);
    while (finder.position() > 0 && !isItemBoundary(finder))
        finder.toPreviousBoundary();
    const int start = finder.position();
    // Moves before testing, so that the boundary found as the start does not also end the item.
    // The finder's position turns negative when no boundary is left, and the line's length then
    // serves as the end.
    do
        finder.toNextBoundary();
    while (finder.position() > 0 && finder.position() < lineText.size() && !isItemBoundary(finder));
    const int end = finder.position() > 0 ? finder.position() : static_cast<int>(lineText.size());
    return Item { lineOffset + start, lineOffset + end };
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
    // An end before the start would wrap the unsigned length around; raised to the start, it makes
    // the call a plain insertion there.
    const std::size_t end = std::max(start, positionOf(endOffset));
    memo().replaceRange(start, end - start, nuruka::pastedText(nuruka::toU16(text)));
}
