#include "TMemo.h"

#include "Errors.h"
#include "QtText.h"
#include "SjisCodec.h"
#include "TApplication.h"
#include "TextLimits.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>
#include <QTextBlock>
#include <optional>

namespace {

// The character a key press types, as a Windows edit control would receive it. Decided from the
// key and its modifiers rather than from the event's text, which differs between X11 and
// synthesised events for control keys.
std::optional<QChar> typedCharacter(const QKeyEvent& event)
{
    const Qt::KeyboardModifiers modifiers
        = event.modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    const int key = event.key();
    if (modifiers & (Qt::AltModifier | Qt::MetaModifier))
        return std::nullopt;
    if (modifiers & Qt::ControlModifier) {
        if (key >= Qt::Key_A && key <= Qt::Key_Z)
            return QChar(static_cast<char16_t>(key - Qt::Key_A + 1));
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            return QChar(u'\n');
        if (key == Qt::Key_Backspace)
            return QChar(u'\x7f');
        return std::nullopt;
    }
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QChar(u'\r');
    case Qt::Key_Backspace:
        return QChar(u'\b');
    case Qt::Key_Escape:
        return QChar(u'\x1b');
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Delete:
        return std::nullopt;
    default:
        break;
    }
    const QString text = event.text();
    if (text.isEmpty() || text.at(0).unicode() < 0x20 || text.at(0).unicode() == 0x7f)
        return std::nullopt;
    return text.at(0);
}

} // namespace

TMemo::TMemo(QWidget* parent)
    : QPlainTextEdit(parent)
{
    setTabChangesFocus(true);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

bool TMemo::modified() const
{
    return document()->isModified();
}

void TMemo::setModified(bool modified)
{
    document()->setModified(modified);
}

void TMemo::appendLine(const QString& line)
{
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    const bool endsWithLineBreak = cursor.block().text().isEmpty();
    // Appended sentences are no steps to undo; keeping them would grow memory with every key.
    document()->setUndoRedoEnabled(false);
    cursor.insertText(endsWithLineBreak ? line + u'\n' : u'\n' + line);
    document()->setUndoRedoEnabled(true);
    setTextCursor(cursor);
    ensureCursorVisible();
}

void TMemo::replaceText(const QString& text)
{
    setPlainText(text);
    setModified(false);
}

int TMemo::selStart() const
{
    return textCursor().selectionStart();
}

int TMemo::selLength() const
{
    const QTextCursor cursor = textCursor();
    return cursor.selectionEnd() - cursor.selectionStart();
}

void TMemo::setSelLength(int length)
{
    QTextCursor cursor = textCursor();
    const int start = cursor.selectionStart();
    cursor.setPosition(start);
    cursor.setPosition(std::min(start + length, textLength()), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

int TMemo::textLength() const
{
    return document()->characterCount() - 1;
}

void TMemo::replaceSelection(const QString& text)
{
    QTextCursor cursor = textCursor();
    if (!cursor.hasSelection() && text.isEmpty())
        return;
    // An edit block of its own, so that undo never merges this replacement with the one before.
    cursor.beginEditBlock();
    cursor.insertText(text);
    cursor.endEditBlock();
    setTextCursor(cursor);
}

void TMemo::pasteFromClipboard()
{
    const QString clipboard = QGuiApplication::clipboard()->text();
    if (clipboard.isEmpty())
        return;
    QString text = nuruka::toQString(nuruka::sjis::fromOutside(nuruka::toU16(clipboard)));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    if (textLength() - selLength() + text.size() > nuruka::maximumTextLength)
        throw nuruka::TextTooLargeError();
    replaceSelection(text);
    ensureCursorVisible();
}

void TMemo::setScrollBars(ScrollBars scrollBars)
{
    const bool wasModified = modified();
    m_scrollBars = scrollBars;
    setLineWrapMode(
        scrollBars == ScrollBars::Both ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
    setHorizontalScrollBarPolicy(
        scrollBars == ScrollBars::Both ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setTextCursor(QTextCursor(document()));
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    setModified(wasModified);
}

QAction* TMemo::menuItemFor(const QKeyEvent& event) const
{
    const QKeySequence pressed(event.keyCombination());
    for (QAction* item : window()->findChildren<QAction*>()) {
        if (!item->shortcut().isEmpty() && item->shortcut() == pressed)
            return item;
    }
    return nullptr;
}

bool TMemo::event(QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        const QAction* item = menuItemFor(*key);
        // Enabled menu shortcuts and Alt combinations (menu access keys) go to the menu; every
        // other key comes to keyPressEvent, so none of Qt's own editing shortcuts acts.
        const bool toMenu = (item && item->isEnabled())
            || (key->modifiers() & (Qt::AltModifier | Qt::MetaModifier));
        key->setAccepted(!toMenu);
        return true;
    }
    return QPlainTextEdit::event(event);
}

void TMemo::keyPressEvent(QKeyEvent* event)
{
    event->accept();
    if (menuItemFor(*event))
        return; // A disabled item's shortcut, taken by the menu without effect.
    if (const std::optional<QChar> key = typedCharacter(*event)) {
        offerCharacter(*key);
        return;
    }
    if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) {
        focusNextPrevChild(
            event->key() == Qt::Key_Tab && !(event->modifiers() & Qt::ShiftModifier));
        return; // Tab moves the focus; it never reaches the text.
    }
    if (event->matches(QKeySequence::Paste)) {
        pasteFromClipboard();
        return;
    }
    if (event->modifiers() & (Qt::AltModifier | Qt::MetaModifier))
        return; // System keys type nothing.
    if (event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo))
        return;
    if (!event->text().isEmpty() && event->key() != Qt::Key_Delete)
        return; // Only the character event may insert text.
    QPlainTextEdit::keyPressEvent(event);
}

void TMemo::offerCharacter(QChar key)
{
    if (OnKeyPress)
        TApplication::instance()->guard([&] { OnKeyPress(key); });
    if (!key.isNull())
        insertPlainText(QString(key));
}

void TMemo::inputMethodEvent(QInputMethodEvent* event)
{
    // Composition stays visible, but it must neither change the text nor drop the selection's
    // text, so the selection is collapsed first and the flag restored afterwards.
    const bool wasModified = modified();
    QTextCursor cursor = textCursor();
    if (cursor.hasSelection() && !event->preeditString().isEmpty()) {
        cursor.clearSelection();
        setTextCursor(cursor);
    }
    QInputMethodEvent preeditOnly(event->preeditString(), event->attributes());
    QPlainTextEdit::inputMethodEvent(&preeditOnly);
    setModified(wasModified);

    const QString committed = event->commitString();
    for (qsizetype i = 0; i < committed.size(); ++i) {
        offerCharacter(committed.at(i));
        if (committed.at(i).isHighSurrogate() && i + 1 < committed.size())
            ++i;
    }
    event->accept();
}

bool TMemo::canInsertFromMimeData(const QMimeData*) const
{
    return false;
}

void TMemo::insertFromMimeData(const QMimeData*)
{ }

void TMemo::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = createStandardContextMenu(event->pos());
    // Qt's own paste goes through the refused mime path, so Qt never offers it; ours filters the
    // text like every paste.
    if (QAction* paste = menu->findChild<QAction*>(QStringLiteral("edit-paste"))) {
        paste->disconnect();
        paste->setEnabled(!QGuiApplication::clipboard()->text().isEmpty());
        connect(paste, &QAction::triggered, this,
            [this] { TApplication::instance()->guard([this] { pasteFromClipboard(); }); });
    }
    // Undo takes back the last edit only: the steps before it are forgotten once it is used.
    if (QAction* undo = menu->findChild<QAction*>(QStringLiteral("edit-undo"))) {
        undo->disconnect();
        connect(undo, &QAction::triggered, this, [this] {
            document()->undo();
            document()->setUndoRedoEnabled(false);
            document()->setUndoRedoEnabled(true);
        });
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}
