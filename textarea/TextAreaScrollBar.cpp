#include "TextAreaScrollBar.h"

#include <QPaintEngine>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>

void TextAreaScrollBar::paintEvent(QPaintEvent* event)
{
    m_painted = look();
    // Qt's raster engine hands a long translucent line to its thread pool and waits for it: one
    // down the vertical bar of about a hundred rows or more, one along the horizontal bar of about
    // forty columns or more. Waking the pool costs more than the bar's few fills, and starting it
    // the first time costs the window's start-up a millisecond. Drawn a band at a time, through
    // the clip Qt gives the engine for this widget, each line stays on this thread; the vertical
    // bar, drawn again at every key while its handle shrinks, takes half the time. The engine
    // gives its clip in device pixels and takes it in the window's, so bands are drawn only where
    // the two are the same.
    const bool vertical = orientation() == Qt::Vertical;
    const int band = vertical ? 64 : 32;
    QPaintEngine* engine = nullptr;
    if (devicePixelRatio() == 1) {
        const QPainter probe(this);
        engine = probe.paintEngine();
    }
    const QRegion whole = engine ? engine->systemClip() : QRegion();
    const QRect bounds = whole.boundingRect();
    const int length = vertical ? bounds.height() : bounds.width();
    if (length <= band) {
        QScrollBar::paintEvent(event);
        return;
    }
    for (int from = 0; from < length; from += band) {
        engine->setSystemClip(whole
            & (vertical ? QRect(bounds.left(), bounds.top() + from, bounds.width(), band)
                        : QRect(bounds.left() + from, bounds.top(), band, bounds.height())));
        QScrollBar::paintEvent(event);
    }
    engine->setSystemClip(whole);
}

void TextAreaScrollBar::setSpan(int maximum, int pageStep, int singleStep, int value)
{
    // Most keys leave the horizontal bar as it was; working out its look would cost them more
    // than setting it.
    if (minimum() == 0 && maximum == this->maximum() && pageStep == this->pageStep()
        && singleStep == this->singleStep() && value == this->value())
        return;
    m_settingSpan = true;
    setRange(0, maximum);
    setPageStep(pageStep);
    setSingleStep(singleStep);
    setValue(value);
    m_settingSpan = false;
    // Decided once the event that set the span is handled, as one edit may set it more than once on
    // its way. The check runs before Qt paints, which it asks for at a lower priority. A span that
    // looks as painted needs no check: waking the event loop for one costs more than the look.
    if (m_checkPosted || look() == m_painted)
        return;
    m_checkPosted = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_checkPosted = false;
            const Look now = look();
            if (now != m_painted)
                update(changedArea(m_painted, now));
        },
        Qt::QueuedConnection);
}

void TextAreaScrollBar::sliderChange(SliderChange change)
{
    if (!m_settingSpan && look() != m_painted)
        QScrollBar::sliderChange(change);
}

QRect TextAreaScrollBar::changedArea(const Look& before, const Look& after) const
{
    // Where only the handle moved or changed its length, the stretch from its old place to its new
    // one is all that looks different: the page on either side runs on unchanged, and the whole
    // bar drawn again costs a key several times as much. A style may draw the handle's frame or
    // shadow a little outside its rectangle, so as far again as the bar is broad is drawn too.
    if (before.atMinimum != after.atMinimum || before.atMaximum != after.atMaximum
        || before.handle.isEmpty() || after.handle.isEmpty())
        return rect();
    const QRect handles = before.handle.united(after.handle);
    if (orientation() == Qt::Vertical)
        return QRect(0, handles.top() - width(), width(), handles.height() + 2 * width());
    return QRect(handles.left() - height(), 0, handles.width() + 2 * height(), height());
}

TextAreaScrollBar::Look TextAreaScrollBar::look() const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    return { style()->subControlRect(
                 QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this),
        value() == minimum(), value() == maximum() };
}
