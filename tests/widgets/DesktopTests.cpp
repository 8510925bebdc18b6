#include "FormFixture.h"
#include "ModalDriver.h"
#include "TApplication.h"
#include "WindowIcon.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QDateTime>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QMenu>
#include <QPixmap>
#include <QTemporaryDir>

namespace {

class Desktop : public FormFixture
{ };

QString accessibleName(QObject* object)
{
    QAccessibleInterface* interface = QAccessible::queryAccessibleInterface(object);
    return interface ? interface->text(QAccessible::Name) : QStringLiteral("(no interface)");
}

// The accessible interface of a menu's item, found by its caption.
QAccessibleInterface* menuItem(QMenu* menu, const QString& caption)
{
    QAccessibleInterface* menuInterface = QAccessible::queryAccessibleInterface(menu);
    for (int i = 0; menuInterface && i < menuInterface->childCount(); ++i) {
        QAccessibleInterface* item = menuInterface->child(i);
        if (item && item->text(QAccessible::Name) == caption)
            return item;
    }
    return nullptr;
}

// A screen reader names the program by its title, and the text area by a name of its own, while
// every window keeps its title.
TEST_F(Desktop, TheProgramAndTheTextAreaHaveJapaneseNames)
{
    EXPECT_EQ(accessibleName(qApp), QStringLiteral("ヌルカ"));
    EXPECT_EQ(accessibleName(form->Memo1), QStringLiteral("本文"));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("無題 - ヌルカ"));
    EXPECT_EQ(TAboutBox().windowTitle(), QStringLiteral("バージョン情報"));
}

// The desktop's accessibility bridge passes on a menu item's role and whether it is checked, but
// not that it could be: the items that can be checked are check boxes to it, pressed as items are.
TEST_F(Desktop, CheckableItemsAreCheckBoxesThatFollowTheirState)
{
    struct Row
    {
        QMenu* menu;
        QString caption;
        QAction* action;
    };
    for (const Row& row : { Row { form->O1, QStringLiteral("右端で折り返す(W)"), form->W1 },
             Row { form->N7, QStringLiteral("ステータス バー(S)"), form->StatusBar2 } }) {
        SCOPED_TRACE(row.caption.toStdString());
        QAccessibleInterface* item = menuItem(row.menu, row.caption);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->role(), QAccessible::CheckBox);
        EXPECT_EQ(item->parent(), QAccessible::queryAccessibleInterface(row.menu));
        EXPECT_TRUE(item->state().checkable);
        const bool before = row.action->isChecked();
        EXPECT_EQ(item->state().checked, before);
        ASSERT_NE(item->actionInterface(), nullptr);
        item->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        EXPECT_EQ(row.action->isChecked(), !before);
        EXPECT_EQ(item->state().checked, !before);
        row.action->trigger();
    }
    // Commands stay menu items.
    QAccessibleInterface* font = menuItem(form->O1, QStringLiteral("フォント(F)..."));
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->role(), QAccessible::MenuItem);
}

// Run under an English desktop (see CMakeLists.txt): the open dialog still shows sizes and dates
// the Japanese way, as the rest of it does.
TEST_F(Desktop, FileDialogsShowSizesAndDatesInJapanese)
{
    ASSERT_EQ(QLocale::system().language(), QLocale::English)
        << "the test needs an English desktop";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("memo.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("12345678");
    file.close();
    const QDateTime modified = QFileInfo(path).lastModified();

    QString size;
    QString date;
    ModalDriver driver;
    driver.then([&](QWidget* window) {
        auto* dialog = qobject_cast<QFileDialog*>(window);
        auto* view
            = dialog ? dialog->findChild<QAbstractItemView*>(QStringLiteral("treeView")) : nullptr;
        if (view) {
            dialog->setDirectory(folder.path());
            // The dialog lists the folder from a thread of its own.
            const auto row = [&] {
                const QModelIndexList found
                    = view->model()->match(view->model()->index(0, 0, view->rootIndex()),
                        Qt::DisplayRole, QStringLiteral("memo.txt"), 1, Qt::MatchExactly);
                return found.isEmpty() ? QModelIndex() : found.constFirst();
            };
            if (QTest::qWaitFor([&] { return row().isValid(); }, 10000)) {
                size = row().siblingAtColumn(1).data().toString();
                date = row().siblingAtColumn(3).data().toString();
            }
        }
        window->close();
    });
    form->Open1->trigger();
    ASSERT_TRUE(driver.done());
    EXPECT_EQ(size, QStringLiteral("8 バイト"));
    EXPECT_EQ(
        date, QLocale(QLocale::Japanese, QLocale::Japan).toString(modified, QLocale::ShortFormat));
}

// The icon compiled into the program shows what the icons' files show, at every size they come in
// and no other.
TEST(WindowIcon, ShowsTheIconsPixelsAtEachSize)
{
    const QIcon icon = windowIcon();
    QList<QSize> expectedSizes;
    for (const int size : { 16, 22, 24, 32, 48, 64, 128 }) {
        SCOPED_TRACE(size);
        expectedSizes.append(QSize(size, size));
        const QImage drawn(QStringLiteral(NURUKA_ICONS "/%1.png").arg(size));
        ASSERT_FALSE(drawn.isNull());
        EXPECT_EQ(icon.pixmap(size).toImage(), QPixmap::fromImage(drawn).toImage());
    }
    EXPECT_EQ(icon.availableSizes(), expectedSizes);
}

} // namespace
