#include "DocumentFixture.h"

#include <QSessionManager>

namespace {

// Without a session manager that lets the program interact, the end of the session may not
// wait for an answer: nothing is asked and nothing is written.
TEST_F(Documents, SessionEndWithoutInteractionAsksNothing)
{
    auto* manager = qApp->findChild<QSessionManager*>();
    ASSERT_NE(manager, nullptr);
    ASSERT_FALSE(manager->allowsInteraction());
    edit(QStringLiteral("unsaved"));
    run([manager] { emit qApp->commitDataRequest(*manager); }, {});
    expectStillEdited(QStringLiteral("unsaved"), untitled);
    EXPECT_EQ(entries(), QStringList());
}

} // namespace
