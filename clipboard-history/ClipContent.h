#pragma once

#include "ClipItem.h"

#include <QWidget>

namespace orbel::ambrix {

class HistoryStore;

// The body of one history card, by the entry's kind: its text, a link's host and address, a
// colour's swatch and code, an image's thumbnail, or the files' names and folder.
class ClipContent : public QWidget {
    Q_OBJECT
public:
    ClipContent(const ClipItem& item, HistoryStore& store, QWidget* parent = nullptr);
};

} // namespace orbel::ambrix
