#include "version.h"

#include "WindowsFonts.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <qdrawutil.h>

TAboutBox* AboutBox = nullptr;

namespace {

// A panel with a lowered outer and a raised inner bevel, one pixel each.
class TPanel : public QFrame
{
public:
    using QFrame::QFrame;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        qDrawShadePanel(&painter, rect(), palette(), true, 1);
        qDrawShadePanel(&painter, rect().adjusted(1, 1, -1, -1), palette(), false, 1);
    }
};

QLabel* addLabel(QWidget* parent, const char* name, const QString& text, int left, int top)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->move(left, top);
    label->adjustSize();
    return label;
}

} // namespace

TAboutBox::TAboutBox(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("バージョン情報"));
    setFont(windowsFont(QStringLiteral("ＭＳ Ｐゴシック"), 12));
    setFixedSize(298, 205);

    Panel1 = new TPanel(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(8, 8, 281, 145);

    Label3 = addLabel(Panel1, "Label3", QStringLiteral("ヌルカ　バージョン3.1415926"), 64, 16);
    Label2 = addLabel(Panel1, "Label2", QStringLiteral("著作者：ぬめら"), 64, 48);
    Label4 = addLabel(Panel1, "Label4", QStringLiteral("numera@example.com"), 64, 64);
    Label5 = addLabel(Panel1, "Label5", QStringLiteral("http://www.example.com/nuruka/"), 64, 80);
    Label1 = addLabel(
        Panel1, "Label1", QStringLiteral("こんなところまで見てくれる人いるのか？"), 48, 112);

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setGeometry(111, 164, 75, 25);
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
}

void TAboutBox::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TAboutBox::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Centred the first time only. Qt would centre it again at every showing, because a move by
    // the user through the window system does not count as placing it.
    setAttribute(Qt::WA_Moved);
}
