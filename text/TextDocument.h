#pragma once

#include "TextBuffer.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace nuruka {

// What changed in one edit, told to the document's listener once the text holds it.
struct TextChange
{
    std::size_t position;
    // Where the change starts in offsets, the count that leaves code markers out.
    std::size_t offset;
    // The units taken out, markers included; valid while the listener is being told.
    std::u16string_view removed;
    std::size_t insertedLength;
    // The first line whose text changed; those after it up to removedLines of the old text gave
    // way to insertedLines of the new.
    std::size_t firstLine;
    std::size_t removedLines;
    std::size_t insertedLines;
};

// The text area's text with what belongs to it and not to its drawing: the one step that undo
// takes back, the modified flag, and the limit on its length. Every change goes through here and
// is told to one listener, the view that shows it.
class TextDocument
{
public:
    class Listener
    {
    public:
        virtual void textChanged(const TextChange& change) = 0;
        // The whole text was replaced.
        virtual void textAssigned() = 0;

    protected:
        ~Listener() = default;
    };

    enum class Undo { Record, Forget };

    void setListener(Listener* listener) { m_listener = listener; }
    const TextBuffer& buffer() const { return m_buffer; }

    // A whole new text, unmodified and with nothing to undo. Throws TextTooLargeError, changing
    // nothing, past the limit.
    void assign(std::u16string_view text);
    void assign(TextBuffer text);
    // Replaces length units at position. Throws TextTooLargeError, changing nothing, past the
    // limit.
    void replace(std::size_t position, std::size_t length, std::u16string_view text, Undo undo);
    // The same with a text made for the purpose, which becomes the text as it is when it replaces
    // the whole.
    void replace(std::size_t position, std::size_t length, TextBuffer text, Undo undo);
    // Adds a line at the very end, after a line break of its own unless the text already ends with
    // one. Appended lines are no steps to undo and leave no earlier step to undo.
    void appendLine(std::u16string_view line);

    bool modified() const { return m_modified; }
    void setModified(bool modified);

    // One level: the last edit recorded, until the next edit or append. Undo is itself such an
    // edit, so a second undo puts back what the first took back. Returns where the restored text
    // ends, or nothing when there is nothing to undo.
    bool canUndo() const { return m_undo.has_value(); }
    std::optional<std::size_t> undo();

private:
    void assigned();

    struct UndoStep
    {
        std::size_t position;
        std::u16string removed;
        std::size_t insertedLength;
        bool modifiedBefore;
        // The whole text, when the edit replaced all of it.
        std::optional<TextBuffer> replacedWhole;
    };

    bool replacesWhole(std::size_t position, std::size_t length, Undo undo) const;
    void replacePart(std::size_t position, std::size_t length, std::u16string_view text, Undo undo);
    // Swaps in a new text for the whole, keeping the old one itself as the step to undo.
    void replaceWhole(TextBuffer replacement, bool modifiedBefore);

    TextBuffer m_buffer;
    std::optional<UndoStep> m_undo;
    bool m_modified = false;
    Listener* m_listener = nullptr;
};

} // namespace nuruka
