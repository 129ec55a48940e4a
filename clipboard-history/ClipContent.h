#pragma once

#include "ClipItem.h"

#include <QWidget>

#include <functional>

namespace orbel::ambrix {

class HistoryStore;

// The body of one history card, by the entry's kind: its text, a link's host and address, a
// colour's swatch and code, an image's thumbnail, or the files' names and folder. It can show
// another entry: one drawn the same way only has its texts and pictures replaced.
class ClipContent : public QWidget {
    Q_OBJECT
public:
    ClipContent(const ClipItem& item, HistoryStore& store, QWidget* parent = nullptr);

    void bind(const ClipItem& item);
    // How many times the widgets were made for a shape, for checks that rebinding makes none.
    int builds() const { return m_builds; }

private:
    void build(const ClipItem& item);

    HistoryStore& m_store;
    // What decides the widgets: the kind, and whether there is a picture or a file symbol.
    int m_shape = -1;
    std::function<void(const ClipItem&)> m_fill;
    int m_builds = 0;
};

} // namespace orbel::ambrix
