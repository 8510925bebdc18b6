#include "TextAreaScrollBar.h"

#include <QStyle>
#include <QStyleOptionSlider>

void TextAreaScrollBar::paintEvent(QPaintEvent* event)
{
    m_painted = look();
    QScrollBar::paintEvent(event);
}

void TextAreaScrollBar::setSpan(int maximum, int pageStep, int singleStep, int value)
{
    m_settingSpan = true;
    setRange(0, maximum);
    setPageStep(pageStep);
    setSingleStep(singleStep);
    setValue(value);
    m_settingSpan = false;
    // Decided once the event that set the span is handled, as one key may set it more than once on
    // its way: the text grows, then the view follows it to the end. The check runs before Qt
    // paints, which it asks for at a lower priority.
    if (m_checkPosted)
        return;
    m_checkPosted = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_checkPosted = false;
            if (look() != m_painted)
                update();
        },
        Qt::QueuedConnection);
}

void TextAreaScrollBar::sliderChange(SliderChange change)
{
    if (!m_settingSpan && look() != m_painted)
        QScrollBar::sliderChange(change);
}

TextAreaScrollBar::Look TextAreaScrollBar::look() const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    return { style()->subControlRect(
                 QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this),
        value() == minimum(), value() == maximum() };
}
