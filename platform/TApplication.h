#pragma once

#include <QApplication>
#include <QString>
#include <exception>
#include <utility>

class QAction;

// The application object: it carries the program's title, loads Qt's Japanese translations and
// the font substitutes that make the program's Windows-era font names render Japanese, and is the
// one place where a failure that escapes a handler is caught and shown to the user.
class TApplication : public QApplication
{
    Q_OBJECT
public:
    TApplication(int& argc, char** argv);

    static TApplication* instance();

    // True when Qt would look for an X11 or Wayland desktop and none is named in the environment;
    // asked before the application object exists, since Qt aborts in its constructor then.
    static bool desktopIsMissing();

    QString title() const { return m_title; }
    // Only our own title: a Qt display name would be appended to every window title.
    void setTitle(const QString& title) { m_title = title; }

    // Runs a handler; whatever it throws is shown in the error box and the program goes on.
    // False when the handler failed, so a caller can leave undone what depended on it.
    template <typename Handler> bool guard(Handler&& handler) noexcept
    {
        try {
            std::forward<Handler>(handler)();
            return true;
        } catch (const std::exception& failure) {
            showError(failure);
            return false;
        }
    }

    // The error box: the application's title, the error icon, one OK button.
    void showError(const std::exception& failure) noexcept;

    bool notify(QObject* receiver, QEvent* event) override;

private:
    QString m_title;
};

// Binds a menu item's click to a handler that runs under the application's error handler.
template <typename Handler> void bindClick(QAction* item, Handler handler);

#include <QAction>

template <typename Handler> void bindClick(QAction* item, Handler handler)
{
    QObject::connect(
        item, &QAction::triggered, item, [handler] { TApplication::instance()->guard(handler); });
}
