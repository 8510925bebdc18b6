#include "TextDocument.h"

#include "Errors.h"
#include "TextLimits.h"

namespace nuruka {

namespace {

void checkLength(std::size_t length)
{
    if (static_cast<std::int64_t>(length) > maximumTextLength)
        throw TextTooLargeError();
}

} // namespace

void TextDocument::assign(std::u16string_view text)
{
    checkLength(text.size());
    m_buffer.assign(text);
    assigned();
}

void TextDocument::assign(TextBuffer text)
{
    checkLength(text.size());
    m_buffer = std::move(text);
    assigned();
}

void TextDocument::assigned()
{
    m_undo.reset();
    m_modified = false;
    if (m_listener)
        m_listener->textAssigned();
}

void TextDocument::replace(
    std::size_t position, std::size_t length, std::u16string_view text, Undo undo)
{
    checkLength(m_buffer.size() - length + text.size());
    if (replacesWhole(position, length, undo)) {
        TextBuffer replacement;
        replacement.assign(text);
        replaceWhole(std::move(replacement), m_modified);
        return;
    }
    replacePart(position, length, text, undo);
}

void TextDocument::replace(std::size_t position, std::size_t length, TextBuffer text, Undo undo)
{
    checkLength(m_buffer.size() - length + text.size());
    if (replacesWhole(position, length, undo))
        replaceWhole(std::move(text), m_modified);
    else
        replacePart(position, length, text.text(), undo);
}

bool TextDocument::replacesWhole(std::size_t position, std::size_t length, Undo undo) const
{
    // A paste over Select All replaces the whole text: the old buffer becomes the step to undo as
    // it is, where copying it out would cost a pass over tens of megabytes.
    return position == 0 && length == m_buffer.size() && length > 0 && undo == Undo::Record;
}

void TextDocument::replacePart(
    std::size_t position, std::size_t length, std::u16string_view text, Undo undo)
{
    // The removed units are copied once, for the step to undo when there is one.
    std::u16string removed = m_buffer.pieces().substr(position, length).toString();
    // Line counts come from the index, which saves two passes over a large paste.
    const std::size_t linesBefore = m_buffer.lineCount();
    const std::size_t firstLine = m_buffer.lineOf(position);
    const std::size_t removedLines = m_buffer.lineOf(position + length) - firstLine;
    TextChange change { position, m_buffer.offsetOf(position), {}, text.size(), firstLine,
        removedLines, 0 };
    // A line break inserted at a line's end, as an appended line starts, leaves that line as it
    // was; on a line of millions of characters, laying it out again is the whole cost of a key.
    if (length == 0 && !text.empty() && text.front() == u'\n'
        && position == m_buffer.lineEnd(change.firstLine))
        ++change.firstLine;
    if (undo == Undo::Record) {
        m_undo = UndoStep { position, std::move(removed), text.size(), m_modified, std::nullopt };
        change.removed = m_undo->removed;
    } else {
        change.removed = removed;
    }
    m_buffer.replace(position, length, text);
    change.insertedLines = m_buffer.lineCount() + removedLines - linesBefore;
    m_modified = true;
    if (m_listener)
        m_listener->textChanged(change);
}

void TextDocument::replaceWhole(TextBuffer replacement, bool modifiedBefore)
{
    const std::size_t linesBefore = m_buffer.lineCount();
    TextChange change { 0, 0, {}, replacement.size(), 0, linesBefore - 1,
        replacement.lineCount() - 1 };
    std::swap(m_buffer, replacement);
    m_undo = UndoStep { 0, {}, m_buffer.size(), modifiedBefore, std::move(replacement) };
    change.removed = m_undo->replacedWhole->text();
    m_modified = true;
    if (m_listener)
        m_listener->textChanged(change);
}

void TextDocument::appendLine(std::u16string_view line)
{
    const bool endsWithLineBreak
        = m_buffer.size() == 0 || m_buffer.at(m_buffer.size() - 1) == u'\n';
    std::u16string added;
    added.reserve(line.size() + 1);
    if (!endsWithLineBreak)
        added += u'\n';
    added += line;
    if (endsWithLineBreak)
        added += u'\n';
    checkLength(m_buffer.size() + added.size());
    m_undo.reset();
    replace(m_buffer.size(), 0, added, Undo::Forget);
}

void TextDocument::setModified(bool modified)
{
    m_modified = modified;
    // Once saved, taking back the last edit makes the text differ from the file again.
    if (!modified && m_undo)
        m_undo->modifiedBefore = true;
}

std::optional<std::size_t> TextDocument::undo()
{
    if (!m_undo)
        return std::nullopt;
    UndoStep step = std::move(*m_undo);
    if (step.replacedWhole) {
        replaceWhole(std::move(*step.replacedWhole), m_modified);
        m_modified = step.modifiedBefore;
        return m_buffer.size();
    }
    replace(step.position, step.insertedLength, step.removed, Undo::Record);
    m_modified = step.modifiedBefore;
    return step.position + step.removed.size();
}

} // namespace nuruka
