#pragma once

#include <QMimeData>
#include <QPointer>
#include <cstddef>
#include <cstdint>

class TMemo;

// What the text area offers as X11's primary selection: the selected text, read only when another
// program asks for it, so that selecting all of a large text costs nothing. Asked after the
// selection was cleared, it still gives what was selected, unless the text has changed since.
class PrimarySelection : public QMimeData
{
    Q_OBJECT
public:
    PrimarySelection(TMemo* memo, std::size_t start, std::size_t end, std::uint64_t textVersion);

    QStringList formats() const override;
    bool hasFormat(const QString& mimeType) const override;

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

private:
    QPointer<TMemo> m_memo;
    std::size_t m_start;
    std::size_t m_end;
    std::uint64_t m_textVersion;
};
