/*
 * Answers an assistive technology's questions about one menu item by asking the live menu and
 * action at each call, so nothing is cached that could go stale. create() decides which objects
 * get such an interface. Both pointers turn null when Qt destroys their object, so the methods
 * that dereference them test them first and give an empty answer otherwise. doAction() runs the
 * other way and carries a request back to the menu and its action.
 */
#include "AccessibleCheckItem.h"

#include <QAction>
#include <QMenu>

AccessibleCheckItem::AccessibleCheckItem(QMenu* menu, QAction* action)
    : m_menu(menu)
    , m_action(action)
{ }

QAccessibleInterface* AccessibleCheckItem::create(const QString&, QObject* object)
{
    auto* action = qobject_cast<QAction*>(object);
    if (!action || !action->isCheckable())
        return nullptr;
    // An action can belong to several widgets, toolbars among them; the first menu found becomes
    // the item's parent and gives its place.
    for (QObject* user : action->associatedObjects()) {
        if (auto* menu = qobject_cast<QMenu*>(user))
            return new AccessibleCheckItem(menu, action);
    }
    return nullptr;
}

bool AccessibleCheckItem::isValid() const
{
    return m_menu && m_action;
}

QObject* AccessibleCheckItem::object() const
{
    return m_action;
}

QWindow* AccessibleCheckItem::window() const
{
    return m_menu ? m_menu->windowHandle() : nullptr;
}

QAccessibleInterface* AccessibleCheckItem::childAt(int, int) const
{
    return nullptr;
}

QAccessibleInterface* AccessibleCheckItem::parent() const
{
    return QAccessible::queryAccessibleInterface(m_menu);
}

QAccessibleInterface* AccessibleCheckItem::child(int) const
{
    return nullptr;
}

int AccessibleCheckItem::childCount() const
{
    return 0;
}

int AccessibleCheckItem::indexOfChild(const QAccessibleInterface*) const
{
    return -1;
}

QString AccessibleCheckItem::text(QAccessible::Text kind) const
{
    if (!m_action)
        return {};
    switch (kind) {
    case QAccessible::Name:
        // As Qt's menu items do: the caption without its access-key marker.
        return QString(m_action->text()).remove(QLatin1Char('&'));
    case QAccessible::Accelerator:
        return m_action->shortcut().toString(QKeySequence::NativeText);
    default:
        return {};
    }
}

void AccessibleCheckItem::setText(QAccessible::Text, const QString&)
{ }

QRect AccessibleCheckItem::rect() const
{
    if (!isValid() || !m_menu->isVisible())
        return {};
    // actionGeometry() counts from the menu's own corner while the caller needs screen
    // coordinates, so the corner is mapped and the size kept.
    const QRect place = m_menu->actionGeometry(m_action);
    return QRect(m_menu->mapToGlobal(place.topLeft()), place.size());
}

QAccessible::Role AccessibleCheckItem::role() const
{
    return QAccessible::CheckBox;
}

QAccessible::State AccessibleCheckItem::state() const
{
    QAccessible::State state;
    if (!isValid())
        return state;
    state.invisible = !m_menu->isVisible() || !m_action->isVisible();
    state.disabled = !m_action->isEnabled();
    // The highlighted item counts as focused, since keyboard focus stays with the menu as a whole.
    state.focused = m_menu->activeAction() == m_action;
    state.focusable = true;
    state.checkable = true;
    state.checked = m_action->isChecked();
    return state;
}

void* AccessibleCheckItem::interface_cast(QAccessible::InterfaceType type)
{
    // The action interface is the second base and lies at another address than this, so the cast
    // must come before the pointer becomes void*.
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                : nullptr;
}

QStringList AccessibleCheckItem::actionNames() const
{
    return { toggleAction(), pressAction() };
}

void AccessibleCheckItem::doAction(const QString& actionName)
{
    // Returning before the menu is touched keeps a request for a disabled item from moving the
    // highlight or closing the menu.
    if (!isValid() || !m_action->isEnabled())
        return;
    if (actionName == toggleAction() || actionName == pressAction()) {
        // Through the menu, as a click would: the menu closes and the item's handler runs.
        if (m_menu->isVisible())
            m_menu->setActiveAction(m_action);
        m_action->trigger();
        if (m_menu->isVisible())
            m_menu->close();
    }
}

QStringList AccessibleCheckItem::keyBindingsForAction(const QString&) const
{
    return {};
}
