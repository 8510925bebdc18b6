#pragma once

#include <QRect>
#include <QScrollBar>

// A scroll bar that draws itself again only when a change of its range and value changes what it
// shows. Each appended sentence moves the end of a long text by a line, which moves the handle by
// less than a pixel, yet a plain scroll bar would draw all of itself again at every key.
class TextAreaScrollBar : public QScrollBar
{
public:
    explicit TextAreaScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr)
        : QScrollBar(orientation, parent)
    { }

    // Sets the range from zero, the steps and the value at once, and draws the bar again if they
    // change what it shows; a range set before its value would otherwise seem to move the handle.
    void setSpan(int maximum, int pageStep, int singleStep, int value);

protected:
    void paintEvent(QPaintEvent* event) override;
    void sliderChange(SliderChange change) override;

private:
    // What the range and value decide of the picture: where the handle is, and whether the arrows
    // at either end can still move it.
    struct Look
    {
        QRect handle;
        bool atMinimum = false;
        bool atMaximum = false;
        bool operator==(const Look&) const = default;
    };

    Look look() const;
    // What must be drawn again for the bar to go from one look to the other.
    QRect changedArea(const Look& before, const Look& after) const;

    Look m_painted;
    bool m_settingSpan = false;
    bool m_checkPosted = false;
};
