/*
 * Keeps one box per UTF-16 unit of the text, so that any range of characters can be turned into a
 * single enclosing rectangle.
 */
#include "Recognition.h"

namespace orbel::platform {

RecognizedText::RecognizedText(QString string, std::vector<QRectF> characterBoxes)
    : m_string(std::move(string)), m_boxes(std::move(characterBoxes)) {
    // boundingBox indexes the boxes by string position without a further check, so both lengths
    // must match.
    m_boxes.resize(static_cast<std::size_t>(m_string.size()));
}

std::optional<QRectF> RecognizedText::boundingBox(qsizetype start, qsizetype length) const {
    if (start < 0 || length <= 0 || start > m_string.size() || length > m_string.size() - start)
        return std::nullopt;
    QRectF united;
    for (qsizetype i = start; i < start + length; ++i) {
        const QRectF& box = m_boxes[static_cast<std::size_t>(i)];
        if (!box.isNull())
            united = united.isNull() ? box : united.united(box);
    }
    if (united.isNull())
        return std::nullopt;
    return united;
}

} // namespace orbel::platform
