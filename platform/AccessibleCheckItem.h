#pragma once

#include <QAccessibleActionInterface>
#include <QAccessibleInterface>
#include <QPointer>

class QAction;
class QMenu;

// How assistive technologies see a menu item that can be checked, such as 右端で折り返す. Qt shows
// every menu item as a plain menu item and its desktop bridge passes on only whether it is
// checked, so an unchecked item could not be told from a command; this one has the check box role,
// which the bridge passes on. Everything else is what Qt's own menu item offers: its text, place,
// state, and pressing it.
class AccessibleCheckItem : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    AccessibleCheckItem(QMenu* menu, QAction* action);

    // The interface for a checkable item of a menu, or null for any other object.
    static QAccessibleInterface* create(const QString& className, QObject* object);

    bool isValid() const override;
    QObject* object() const override;
    QWindow* window() const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QString text(QAccessible::Text kind) const override;
    void setText(QAccessible::Text kind, const QString& text) override;
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;

private:
    QPointer<QMenu> m_menu;
    QPointer<QAction> m_action;
};
