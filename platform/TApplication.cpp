#include "TApplication.h"

#include "AccessibleCheckItem.h"
#include "Errors.h"
#include "MessageText.h"
#include "WindowsFonts.h"

#include <QAccessible>
#include <QAccessibleApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTranslator>

namespace {

// Assistive technologies announce the application by its accessible name, which Qt takes from the
// application name, "nuruka" after the executable. Setting a display name instead would append it
// to every window title, so only the accessible name becomes the program's title.
class AccessibleApplication : public QAccessibleApplication
{
public:
    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name)
            return TApplication::instance()->title();
        return QAccessibleApplication::text(kind);
    }
};

QAccessibleInterface* accessibleApplication(const QString&, QObject* object)
{
    return object == QCoreApplication::instance() ? new AccessibleApplication : nullptr;
}

bool isDesktopPlatform(QStringView platform)
{
    return platform == u"xcb" || platform.startsWith(u"wayland");
}

} // namespace

TApplication::TApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
    // The program speaks Japanese whatever the desktop's language, and so do Qt's own dialogs and
    // the text area's context menu.
    auto* translator = new QTranslator(this);
    if (translator->load(
            QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(translator);
    // Sizes and dates in the file dialogs follow the default locale, which would otherwise be the
    // desktop's language.
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    QAccessible::installFactory(accessibleApplication);
    QAccessible::installFactory(AccessibleCheckItem::create);

    insertWindowsFontStandIns();
}

bool TApplication::desktopIsMissing()
{
    // Qt tries each platform named in QT_QPA_PLATFORM in turn; one that needs no desktop, such as
    // offscreen, starts without a display.
    const QString platforms = qEnvironmentVariable("QT_QPA_PLATFORM");
    for (const QStringView platform : QStringView(platforms).split(u';', Qt::SkipEmptyParts)) {
        if (!isDesktopPlatform(platform))
            return false;
    }
    return qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

TApplication* TApplication::instance()
{
    return static_cast<TApplication*>(QCoreApplication::instance());
}

void TApplication::showError(const std::exception& failure) noexcept
{
    const QString message = QString::fromStdString(nuruka::withFullStop(failure.what()));
    QMessageBox box(QMessageBox::Critical, m_title, QString(), QMessageBox::Ok, activeWindow());
    setMessageText(box, message);
    box.exec();
}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    bool handled = false;
    guard([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}
