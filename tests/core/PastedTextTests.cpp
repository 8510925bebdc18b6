/*
 * Passes text from outside through pastedText and compares what it then holds; a surrogate pair
 * gives one question mark, not two.
 */
#include "PastedText.h"

#include <gtest/gtest.h>
#include <string>

namespace {

TEST(PastedText, LineBreaksBecomeOneAndWhatCodePage932CannotHoldBecomesAQuestionMark)
{
    // The third case reads as CR, CR LF, LF, CR: four breaks.
    const struct
    {
        std::u16string outside;
        std::u16string held;
    } cases[] = {
        { u"a\r\nb", u"a\nb" },
        { u"a\rb", u"a\nb" },
        { u"\r\r\n\n\r", u"\n\n\n\n" },
        { u"日本\U0001F600語", u"日本?語" },
        { u"", u"" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(nuruka::pastedText(c.outside).text(), c.held);
}

} // namespace
