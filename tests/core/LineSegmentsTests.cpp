/*
 * Checks how a line of text is cut into segments of segmentLength UTF-16 units, where a cut that
 * would split a surrogate pair or part a character from its markers falls earlier instead. A table
 * gives each text with the borders and positions expected for one of its lines. For each case a
 * new buffer is filled, the segments are built on it, and their count, starts and ends are
 * compared. Then segmentOf takes positions back to segments, first the listed ones and then the
 * whole line, so that both directions must agree.
 */
#include "LineSegments.h"
#include "TextBuffer.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace {

using nuruka::LineSegment;
using nuruka::LineSegments;

// The cases subtract up to 3 from this, so it must be at least 3, or the unsigned results would
// wrap round.
constexpr std::size_t length = LineSegments::segmentLength;

// The round brackets matter: braces would make a string of two units, count itself and the letter.
std::u16string letters(std::size_t count)
{
    return std::u16string(count, u'a');
}

// Each case looks at one line of its text: where its segments start, where the last one ends, and
// which segment some positions on a border, inside a character or at the line's end belong to.
TEST(LineSegments, CutsALineIntoWholeCharacters)
{
    // One character in two units: after length - 1 letters its halves fall on either side of a cut
    // at length.
    const std::u16string pair = u"\U00020B9F";
    struct Case
    {
        const char* name;
        std::u16string text;
        std::size_t line;
        std::vector<std::size_t> bounds;
        // Each pair is a position and the index of its segment within the line. A border belongs
        // to the segment that starts there, while the line's end stays in the last one.
        std::vector<std::pair<std::size_t, std::size_t>> positionsInSegments;
    } cases[] = {
        { "an empty line", u"", 0, { 0, 0 }, { { 0, 0 } } },
        { "a line shorter than a segment", u"abc", 0, { 0, 3 }, { { 0, 0 }, { 3, 0 } } },
        { "exactly one segment", letters(length), 0, { 0, length },
            { { length - 1, 0 }, { length, 0 } } },
        { "one unit more than a segment", letters(length + 1), 0, { 0, length, length + 1 },
            { { length - 1, 0 }, { length, 1 }, { length + 1, 1 } } },
        { "the last of several segments shorter", letters(3 * length + 5), 0,
            { 0, length, 2 * length, 3 * length, 3 * length + 5 },
            { { 2 * length - 1, 1 }, { 2 * length, 2 }, { 3 * length + 5, 3 } } },
        { "a cut inside a surrogate pair", letters(length - 1) + pair + u"bc", 0,
            { 0, length - 1, length + 3 },
            { { length - 2, 0 }, { length - 1, 1 }, { length, 1 } } },
        { "a cut between a character and its marker", letters(length - 1) + u"\u2235\uFE00b", 0,
            { 0, length - 1, length + 2 }, { { length - 1, 1 }, { length, 1 } } },
        { "a cut among a pair and its marker", letters(length - 2) + pair + u"\uFE02b", 0,
            { 0, length - 2, length + 2 }, { { length - 3, 0 }, { length - 2, 1 } } },
        { "a cut between two markers", letters(length - 2) + u"\u2235\uFE00\uFE01b", 0,
            { 0, length - 2, length + 2 }, { { length - 3, 0 }, { length, 1 } } },
        { "a character and its marker just before a cut", letters(length - 2) + u"\u2235\uFE00b", 0,
            { 0, length, length + 1 }, { { length - 1, 0 }, { length, 1 } } },
        { "cuts counted from the line's start", u"xy\n" + letters(length + 4) + u"\nz", 1,
            { 3, 3 + length, 3 + length + 4 }, { { 3, 0 }, { 3 + length, 1 } } },
        { "the line after a long one", letters(length + 4) + u"\nz", 1, { length + 5, length + 6 },
            { { length + 5, 0 }, { length + 6, 0 } } },
    };
    for (const Case& c : cases) {
        nuruka::TextBuffer buffer;
        buffer.assign(c.text);
        const LineSegments segments(buffer);
        const std::size_t count = c.bounds.size() - 1;
        // Stops the whole test on a mismatch, since the loop below asks for segments up to this
        // count.
        ASSERT_EQ(segments.count(c.line), count) << c.name;
        for (std::size_t index = 0; index < count; ++index) {
            EXPECT_EQ(segments.start({ c.line, index }), c.bounds[index]) << c.name << " " << index;
            EXPECT_EQ(segments.end({ c.line, index }), c.bounds[index + 1])
                << c.name << " " << index;
        }
        for (const auto& [position, index] : c.positionsInSegments) {
            const LineSegment found = segments.segmentOf(position);
            EXPECT_EQ(std::pair(found.line, found.index), std::pair(c.line, index))
                << c.name << " position " << position;
        }
        // Every position of the line lies in the segment said to hold it.
        for (std::size_t position = buffer.lineStart(c.line); position <= buffer.lineEnd(c.line);
             ++position) {
            const LineSegment segment = segments.segmentOf(position);
            // No later segment can hold the line's end, so the last one alone includes its end.
            // For "abc", position 3 equals the end of segment 0 and still belongs to it.
            const bool last = segment.index + 1 == count;
            EXPECT_TRUE(segment.line == c.line && segments.start(segment) <= position
                && (position < segments.end(segment)
                    || (last && position == segments.end(segment))))
                << c.name << " position " << position;
        }
    }
}

} // namespace
