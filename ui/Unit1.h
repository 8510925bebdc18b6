#pragma once

#include "DocumentCommands.h"
#include "SentenceComposer.h"

#include <QMainWindow>
#include <memory>
#include <optional>

class QAction;
class QMenu;
class QMenuBar;
class QSessionManager;
class QStatusBar;
class TAboutBox;
class TFontDialog;
class TMemo;
class TOpenDialog;
class TSaveDialog;

enum class TCloseAction { None, Free };

// The main window. It holds no data of its own: the text and its modification flag live in Memo1,
// the document's name in SaveDialog1's file name. Its handlers are thin glue over the generator,
// the document commands and the edit, format and view commands.
class TForm1 : public QMainWindow
{
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    QStatusBar* StatusBar1;
    TMemo* Memo1;
    QMenuBar* MainMenu1;
    TFontDialog* FontDialog1;
    TOpenDialog* OpenDialog1;
    TSaveDialog* SaveDialog1;

    QMenu* File1;
    QAction* New1;
    QAction* Open1;
    QAction* Save1;
    QAction* SaveAs1;
    QAction* N6;
    QAction* Print1;
    QAction* PrintSetup1;
    QAction* N5;
    QAction* Exit1;
    QMenu* Edit1;
    QAction* Undo1;
    QAction* N4;
    QAction* Cut1;
    QAction* Copy1;
    QAction* Paste1;
    QAction* PasteSpecial1;
    QAction* N3;
    QAction* Find1;
    QAction* FindNext1;
    QAction* Replace1;
    QAction* GoTo1;
    QAction* N2;
    QAction* Links1;
    QAction* Object1;
    QMenu* O1;
    QAction* W1;
    QAction* Font1;
    QMenu* N7;
    QAction* StatusBar2;
    QMenu* Help1;
    QAction* Contents1;
    QAction* N1;
    QAction* About1;

    void FormCreate();
    void FormClose(TCloseAction& Action);
    void Memo1KeyPress(QChar& Key);
    void New1Click();
    void Open1Click();
    Saved Save1Click();
    Saved SaveAs1Click();
    void Exit1Click();
    void Cut1Click();
    void Copy1Click();
    void Paste1Click();
    void PasteSpecial1Click();
    void Links1Click();
    void W1Click();
    void Font1Click();
    void StatusBar2Click();
    void About1Click();

    // The save question, asked only of unsaved text: true when the caller may drop the text and go
    // on.
    bool Hozonkakunin();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createComponents();
    void createMenus();
    void bindHandlers();
    void commitSessionData(QSessionManager& manager);
    DocumentParts document();

    // Where the word lists are is settled at the first key that finds the program's folder; what
    // they hold is read at every key.
    std::optional<nuruka::SentenceComposer> m_composer;
    // Set when the session manager ends the program, after the end of the session asked already.
    bool m_sessionEnding = false;
    // Made when first asked for, not at start-up: most sessions never open it, and its widgets and
    // its proportional font would slow the first window. A window of its own, not this one's child.
    std::unique_ptr<TAboutBox> m_aboutBox;
};

extern TForm1* Form1;
