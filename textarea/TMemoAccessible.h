#pragma once

#include <QAccessibleWidget>
#include <cstddef>
#include <optional>

class TMemo;

namespace nuruka {
class TextBuffer;
}

// What assistive technology sees of the text area: an editable, multi-line text with its caret and
// selection, which it may read, select and change. Offsets leave out the code markers, which
// belong to the file's bytes rather than to the text a reader hears.
class TMemoAccessible : public QAccessibleWidget,
                        public QAccessibleTextInterface,
                        public QAccessibleEditableTextInterface
{
public:
    explicit TMemoAccessible(TMemo* memo);

    // Makes Qt ask this class for every text area; safe to call more than once.
    static void install();

    void* interface_cast(QAccessible::InterfaceType type) override;
    QAccessible::State state() const override;
    QString text(QAccessible::Text kind) const override;

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;
    // Items never reach past a line break, so that these read one line, whatever the size of the
    // text; Qt's own answers would read the whole text, and hang on some.
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
        int* startOffset, int* endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
        int* startOffset, int* endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
        int* endOffset) const override;

    void deleteText(int startOffset, int endOffset) override;
    void insertText(int offset, const QString& text) override;
    void replaceText(int startOffset, int endOffset, const QString& text) override;

private:
    // A character, word, sentence or line, as a range of offsets.
    struct Item
    {
        int start;
        int end;
    };

    TMemo& memo() const;
    const nuruka::TextBuffer& buffer() const;
    int offsetOf(std::size_t position) const;
    std::optional<Item> itemAt(int offset, QAccessible::TextBoundaryType boundaryType) const;
    QString answer(std::optional<Item> item, int* startOffset, int* endOffset) const;
    std::size_t positionOf(int offset) const;
};
