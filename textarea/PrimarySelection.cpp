/*
 * Answers a request for the selected text from the memo as it stands at that moment, not from a
 * copy.
 */
#include "PrimarySelection.h"

#include "TMemo.h"

PrimarySelection::PrimarySelection(
    TMemo* memo, std::size_t start, std::size_t end, std::uint64_t textVersion)
    : m_memo(memo)
    , m_start(start)
    , m_end(end)
    , m_textVersion(textVersion)
{ }

QStringList PrimarySelection::formats() const
{
    return { QStringLiteral("text/plain") };
}

bool PrimarySelection::hasFormat(const QString& mimeType) const
{
    return mimeType == QLatin1String("text/plain");
}

QVariant PrimarySelection::retrieveData(const QString& mimeType, QMetaType) const
{
    // The clipboard may keep this object longer than the memo lives; the QPointer is then null.
    if (!m_memo || !hasFormat(mimeType))
        return {};
    // What is selected now goes before the range kept here.
    if (m_memo->selLength() > 0) {
        const auto start = static_cast<std::size_t>(m_memo->selStart());
        return m_memo->textBetween(start, start + static_cast<std::size_t>(m_memo->selLength()));
    }
    if (m_memo->textVersion() == m_textVersion)
        return m_memo->textBetween(m_start, m_end);
    return QString();
}
