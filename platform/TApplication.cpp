#include "TApplication.h"

#include "Errors.h"
#include "MessageText.h"

#include <QFont>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QTranslator>

TApplication::TApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
    // The program speaks Japanese whatever the desktop's language, and so do Qt's own dialogs and
    // the text area's context menu.
    auto* translator = new QTranslator(this);
    if (translator->load(
            QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(translator);

    // The fonts the program asks for exist only on Windows; Japanese-capable fonts stand in.
    QFont::insertSubstitutions(QStringLiteral("FixedSys"),
        { QStringLiteral("IPAGothic"), QStringLiteral("Noto Sans Mono CJK JP"),
            QStringLiteral("VL Gothic"), QStringLiteral("Monospace") });
    QFont::insertSubstitutions(QStringLiteral("ＭＳ Ｐゴシック"),
        { QStringLiteral("IPAPGothic"), QStringLiteral("Noto Sans CJK JP"),
            QStringLiteral("VL PGothic"), QStringLiteral("Sans Serif") });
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
