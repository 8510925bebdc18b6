#pragma once

#include <QAccessibleWidget>
#include <cstddef>

class TMemo;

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
    static int offsetOf(const TMemo& memo, std::size_t position);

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

    void deleteText(int startOffset, int endOffset) override;
    void insertText(int offset, const QString& text) override;
    void replaceText(int startOffset, int endOffset, const QString& text) override;

private:
    TMemo& memo() const;
    std::size_t positionOf(int offset) const;
};
