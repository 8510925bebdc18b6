/*
 * Builds the main window from a text area, a status bar, menus and dialogs, then routes menu
 * clicks, typed keys, closing and the end of the session to the handlers below. The constructor's
 * steps depend on one another: components first, then menus, then handlers, and last the starting
 * state set by FormCreate. Whatever would drop the text, be it New, Open, closing or logging out,
 * first passes through Hozonkakunin and goes no further when that returns false. A flag raised by
 * the application's quit event lets the later close skip that question.
 */
#include "Unit1.h"

#include "EditCommands.h"
#include "ProgramFolder.h"
#include "QtText.h"
#include "RandomGenerator.h"
#include "TApplication.h"
#include "TFileDialogs.h"
#include "TMemo.h"
#include "ViewCommands.h"
#include "WindowsFonts.h"
#include "version.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenuBar>
#include <QSessionManager>
#include <QStatusBar>

// The constructor leaves this pointer alone, so it stays null until the code that creates the
// window assigns it.
TForm1* Form1 = nullptr;

namespace {

// Caption and pattern are separated by a bar, which is not Qt's own filter syntax, so the string
// goes to the dialogs' Filter fields.
const QString textFileFilter = QStringLiteral("テキストファイル(*.txt)|*.txt");

QAction* addItem(
    QMenu* menu, const char* name, const QString& caption, const QKeySequence& shortcut = {})
{
    QAction* item = menu->addAction(caption);
    item->setObjectName(QString::fromLatin1(name));
    item->setShortcut(shortcut);
    return item;
}

// A disabled action ignores its shortcut too. bindHandlers connects none of the items made here,
// so enabling one also takes a handler.
QAction* addDisabledItem(
    QMenu* menu, const char* name, const QString& caption, const QKeySequence& shortcut = {})
{
    QAction* item = addItem(menu, name, caption, shortcut);
    item->setEnabled(false);
    return item;
}

QAction* addSeparator(QMenu* menu, const char* name)
{
    QAction* separator = menu->addSeparator();
    separator->setObjectName(QString::fromLatin1(name));
    return separator;
}

QMenu* addMenu(QMenuBar* bar, const char* name, const QString& caption)
{
    QMenu* menu = bar->addMenu(caption);
    menu->setObjectName(QString::fromLatin1(name));
    // QMenu and its action are separate objects; both get the name, so a lookup by name finds
    // either type.
    menu->menuAction()->setObjectName(QString::fromLatin1(name));
    return menu;
}

} // namespace

TForm1::TForm1(QWidget* parent)
    : QMainWindow(parent)
{
    createComponents();
    createMenus();
    // The client area is measured below the menu bar, so its height is known only now.
    move(192, 111);
    // The 397 pixels are shared by the text area and the 19-pixel status bar. With a menu bar hint
    // of 22, the window becomes 623 by 419.
    resize(623, 397 + MainMenu1->sizeHint().height());
    bindHandlers();
    FormCreate();
}

TForm1::~TForm1()
{
    // The box itself is destroyed with its member after this body, so the global pointer is
    // cleared first, and only if this window made the box.
    if (m_aboutBox)
        AboutBox = nullptr;
}

void TForm1::createComponents()
{
    setObjectName(QStringLiteral("Form1"));
    // Set before the children exist, and inherited by those that get no font of their own, such as
    // the status bar.
    setFont(windowsFont(QStringLiteral("FixedSys"), 12));

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setFixedHeight(19);
    setStatusBar(StatusBar1);

    Memo1 = new TMemo(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setFont(windowsFont(QStringLiteral("FixedSys"), 16));
    // The text area has no label on screen; this is what a screen reader calls it.
    Memo1->setAccessibleName(QStringLiteral("本文"));
    setCentralWidget(Memo1);

    MainMenu1 = menuBar();
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    // Menus keep the desktop's font, as they do on every other window, not the form's.
    MainMenu1->setFont(QApplication::font(MainMenu1));

    FontDialog1 = new TFontDialog(this);
    FontDialog1->setObjectName(QStringLiteral("FontDialog1"));
    // The dialog starts from its own font, not from the one Memo1 was just given.
    FontDialog1->Font = windowsFont(QStringLiteral("ＭＳ Ｐゴシック"), 12);

    OpenDialog1 = new TOpenDialog(this);
    OpenDialog1->setObjectName(QStringLiteral("OpenDialog1"));
    OpenDialog1->Filter = textFileFilter;

    SaveDialog1 = new TSaveDialog(this);
    SaveDialog1->setObjectName(QStringLiteral("SaveDialog1"));
    SaveDialog1->Filter = textFileFilter;

    Memo1->setFocus();
}

void TForm1::createMenus()
{
    File1 = addMenu(MainMenu1, "File1", QStringLiteral("ファイル(&F)"));
    New1 = addItem(File1, "New1", QStringLiteral("新規(&N)"));
    Open1 = addItem(File1, "Open1", QStringLiteral("開く(&O)..."));
    Save1 = addItem(File1, "Save1", QStringLiteral("上書き保存(&S)"));
    SaveAs1 = addItem(File1, "SaveAs1", QStringLiteral("名前をつけて保存(&A)..."));
    N6 = addSeparator(File1, "N6");
    Print1 = addDisabledItem(File1, "Print1", QStringLiteral("印刷(&P)..."));
    PrintSetup1 = addDisabledItem(File1, "PrintSetup1", QStringLiteral("ページ設定(&R)..."));
    N5 = addSeparator(File1, "N5");
    Exit1 = addItem(File1, "Exit1", QStringLiteral("終了(&X)"));

    Edit1 = addMenu(MainMenu1, "Edit1", QStringLiteral("編集(&E)"));
    Undo1 = addDisabledItem(
        Edit1, "Undo1", QStringLiteral("元に戻す(&U)"), QKeySequence(Qt::CTRL | Qt::Key_Z));
    N4 = addSeparator(Edit1, "N4");
    N4->setEnabled(false);
    Cut1 = addItem(
        Edit1, "Cut1", QStringLiteral("切り取り(&T)"), QKeySequence(Qt::CTRL | Qt::Key_X));
    Copy1
        = addItem(Edit1, "Copy1", QStringLiteral("コピー(&C)"), QKeySequence(Qt::CTRL | Qt::Key_C));
    Paste1 = addItem(
        Edit1, "Paste1", QStringLiteral("貼り付け(&P)"), QKeySequence(Qt::CTRL | Qt::Key_V));
    // From here the object names don't match the captions: PasteSpecial1 deletes the selection,
    // Links1 selects all and Object1 is the date and time item.
    PasteSpecial1 = addItem(
        Edit1, "PasteSpecial1", QStringLiteral("削除(&D)"), QKeySequence(Qt::CTRL | Qt::Key_D));
    N3 = addSeparator(Edit1, "N3");
    N3->setEnabled(false);
    Find1 = addDisabledItem(Edit1, "Find1", QStringLiteral("検索(&F)..."));
    FindNext1 = addDisabledItem(
        Edit1, "FindNext1", QStringLiteral("次を検索（&N)"), QKeySequence(Qt::Key_F3));
    Replace1 = addDisabledItem(Edit1, "Replace1", QStringLiteral("置換(&E)..."));
    GoTo1 = addDisabledItem(Edit1, "GoTo1", QStringLiteral("行へ移動(&G)..."));
    N2 = addSeparator(Edit1, "N2");
    Links1 = addItem(Edit1, "Links1", QStringLiteral("すべて選択(&A)..."));
    Object1 = addDisabledItem(
        Edit1, "Object1", QStringLiteral("日付と時刻(&D)"), QKeySequence(Qt::Key_F5));

    O1 = addMenu(MainMenu1, "O1", QStringLiteral("書式(&O)"));
    W1 = addItem(O1, "W1", QStringLiteral("右端で折り返す(&W)"));
    W1->setCheckable(true);
    Font1 = addItem(O1, "Font1", QStringLiteral("フォント(&F)..."));

    N7 = addMenu(MainMenu1, "N7", QStringLiteral("表示(&V)"));
    StatusBar2 = addItem(N7, "StatusBar2", QStringLiteral("ステータス バー(&S)"));
    StatusBar2->setCheckable(true);
    // Starts checked to match the status bar, which createComponents has already put in place.
    StatusBar2->setChecked(true);

    Help1 = addMenu(MainMenu1, "Help1", QStringLiteral("ヘルプ(&H)"));
    Contents1 = addDisabledItem(Help1, "Contents1", QStringLiteral("目次(&C)"));
    N1 = addSeparator(Help1, "N1");
    About1 = addItem(Help1, "About1", QStringLiteral("バージョン情報(&A)..."));
}

void TForm1::bindHandlers()
{
    Memo1->OnKeyPress = [this](QChar& key) { Memo1KeyPress(key); };
    bindClick(New1, [this] { New1Click(); });
    bindClick(Open1, [this] { Open1Click(); });
    bindClick(Save1, [this] { Save1Click(); });
    bindClick(SaveAs1, [this] { SaveAs1Click(); });
    bindClick(Exit1, [this] { Exit1Click(); });
    bindClick(Cut1, [this] { Cut1Click(); });
    bindClick(Copy1, [this] { Copy1Click(); });
    bindClick(Paste1, [this] { Paste1Click(); });
    bindClick(PasteSpecial1, [this] { PasteSpecial1Click(); });
    bindClick(Links1, [this] { Links1Click(); });
    bindClick(W1, [this] { W1Click(); });
    bindClick(Font1, [this] { Font1Click(); });
    bindClick(StatusBar2, [this] { StatusBar2Click(); });
    bindClick(About1, [this] { About1Click(); });
    connect(qApp, &QGuiApplication::commitDataRequest, this, &TForm1::commitSessionData);
    // A filter on the application object runs before the application handles its own events, so
    // the quit event is seen before it closes any window.
    qApp->installEventFilter(this);
}

// Runs at start-up and again from New1Click, so each new document also reseeds the generator.
void TForm1::FormCreate()
{
    nuruka::resetName(document());
    nuruka::RandomGenerator::global().randomize();
}

// Dereferences the text area and both file dialogs, so createComponents must have run before the
// first call.
DocumentParts TForm1::document()
{
    return { *this, *Memo1, *OpenDialog1, *SaveDialog1 };
}

void TForm1::Memo1KeyPress(QChar& Key)
{
    // The typed character is replaced by the null character; whichever key was pressed, the text
    // gains a composed sentence instead.
    Key = QChar();
    if (!m_composer)
        m_composer.emplace(nuruka::programFolder());
    Memo1->appendLine(nuruka::fromSjis(m_composer->compose(nuruka::RandomGenerator::global())));
}

bool TForm1::Hozonkakunin()
{
    return nuruka::confirmDroppingChanges(document());
}

void TForm1::closeEvent(QCloseEvent* event)
{
    // Closing is the default; FormClose changes this only to refuse. Accepting the event hides the
    // window and does not by itself delete it, whatever the value's name suggests.
    TCloseAction action = TCloseAction::Free;
    // A failure inside the close handler, such as a save that could not be written, keeps the
    // window open.
    const bool completed = TApplication::instance()->guard([&] { FormClose(action); });
    if (!completed || action == TCloseAction::None)
        event->ignore();
    else
        event->accept();
}

void TForm1::FormClose(TCloseAction& Action)
{
    if (!m_sessionEnding && !Hozonkakunin())
        Action = TCloseAction::None;
}

// The session manager ends the program with a quit event, which closes every window. The save
// question was asked when the session was about to end, or could not be asked then; asking it now
// would only hold up the end of the session.
bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == qApp && event->type() == QEvent::Quit)
        m_sessionEnding = true;
    // Passed on rather than swallowed, so that quitting goes ahead.
    return QMainWindow::eventFilter(watched, event);
}

// Logging out would otherwise end the program without a word about unsaved text. Asking the session
// manager for leave to interact holds up the end of the session, so only unsaved text asks for it.
void TForm1::commitSessionData(QSessionManager& manager)
{
    if (!Memo1->modified() || !manager.allowsInteraction())
        return;
    // Stays false if the question fails partway, so a failed save cancels the logout just as a
    // refusal does.
    bool mayEnd = false;
    const bool completed = TApplication::instance()->guard([&] { mayEnd = Hozonkakunin(); });
    if (!completed || !mayEnd)
        manager.cancel();
    else
        manager.release();
}

void TForm1::New1Click()
{
    if (!Hozonkakunin())
        return;
    // Resets the document's name before the text is emptied; a refused question leaves both as
    // they were.
    FormCreate();
    Memo1->replaceText(QString());
}

void TForm1::Open1Click()
{
    if (!Hozonkakunin())
        return;
    nuruka::open(document());
}

// The menu binding drops the result; it matters only to code calling the method directly.
Saved TForm1::Save1Click()
{
    return nuruka::save(document());
}

Saved TForm1::SaveAs1Click()
{
    return nuruka::saveAs(document());
}

void TForm1::Exit1Click()
{
    // No question here: close() leads to closeEvent, which asks it.
    close();
}

void TForm1::Cut1Click()
{
    nuruka::cutSelection(*Memo1);
}

void TForm1::Copy1Click()
{
    nuruka::copySelection(*Memo1);
}

void TForm1::Paste1Click()
{
    nuruka::pasteClipboard(*Memo1);
}

void TForm1::PasteSpecial1Click()
{
    nuruka::deleteSelection(*Memo1);
}

void TForm1::Links1Click()
{
    nuruka::toggleSelectAll(*Memo1);
}

void TForm1::W1Click()
{
    nuruka::toggleWordWrap(*Memo1, *W1);
}

void TForm1::Font1Click()
{
    nuruka::chooseFont(*Memo1, *FontDialog1, *this);
}

void TForm1::StatusBar2Click()
{
    nuruka::toggleStatusBar(*StatusBar1, *StatusBar2);
}

void TForm1::About1Click()
{
    if (!m_aboutBox) {
        // Later clicks reuse the same box, since exec only hides it on closing. The global pointer
        // is set together with the owning one, and the destructor relies on that.
        m_aboutBox = std::make_unique<TAboutBox>();
        AboutBox = m_aboutBox.get();
    }
    AboutBox->exec();
}
