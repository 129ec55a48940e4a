/*
 * Shows the installed applications in a searchable dialog and reports the path of the one picked.
 * The list is filled once, in the constructor; filtering only hides and shows rows, so row numbers
 * still count hidden ones and code that reads the current row must check that it is visible. Focus
 * stays in the search field, whose Up and Down keys are turned into moves of the highlight. The
 * button and the list's own activation both end in choose().
 */
#include "ApplicationPicker.h"

#include "Platform/Services.h"
#include "Platform/Workspace.h"

#include <QCollator>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace orbel {

namespace {

constexpr int kIconSide = 24;
constexpr int kPathRole = Qt::UserRole;

// Letter case and accents aside, so "cafe" finds "Café".
QString folded(const QString& text) {
    QString result;
    // Form D splits "é" into "e" and a combining accent, and the accent is then dropped as a
    // non-spacing mark.
    for (const QChar c : text.normalized(QString::NormalizationForm_D)) {
        if (c.category() != QChar::Mark_NonSpacing)
            result += c;
    }
    return result.toCaseFolded();
}

} // namespace

ApplicationPicker::ApplicationPicker(const QString& title, const QString& message, const QString& prompt,
                                     QWidget* parent)
    : QDialog(parent), m_entries(installedApplications()), m_filter(new QLineEdit(this)),
      m_list(new QListWidget(this)), m_choose(nullptr) {
    setWindowTitle(title);
    resize(380, 460);
    auto* layout = new QVBoxLayout(this);
    if (!message.isEmpty()) {
        auto* text = new QLabel(message, this);
        text->setWordWrap(true);
        layout->addWidget(text);
    }
    m_filter->setPlaceholderText("Buscar");
    m_filter->setClearButtonEnabled(true);
    // Lets eventFilter() see the field's key presses before the field does.
    m_filter->installEventFilter(this);
    layout->addWidget(m_filter);

    auto& workspace = platform::service<platform::Workspace>();
    m_list->setIconSize(QSize(kIconSide, kIconSide));
    m_list->setUniformItemSizes(true);
    for (const Entry& entry : m_entries) {
        auto* item = new QListWidgetItem(workspace.icon(entry.path), entry.name, m_list);
        // The row shows only the name, so the path travels with it for choose() to read back.
        item->setData(kPathRole, entry.path);
        item->setToolTip(entry.path);
    }
    layout->addWidget(m_list, 1);

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton("Cancelar", QDialogButtonBox::RejectRole);
    m_choose = buttons->addButton(prompt, QDialogButtonBox::AcceptRole);
    m_choose->setDefault(true);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::accepted, this, &ApplicationPicker::choose);
    connect(m_list, &QListWidget::itemActivated, this, &ApplicationPicker::choose);
    connect(m_list, &QListWidget::currentRowChanged, this,
            [this] { m_choose->setEnabled(m_list->currentItem() && !m_list->currentItem()->isHidden()); });
    connect(m_filter, &QLineEdit::textChanged, this, &ApplicationPicker::applyFilter);
    // The signals were connected after the list was filled, so this first run sets the starting
    // highlight and the button's state. The empty filter shows every row.
    applyFilter();
    m_filter->setFocus();
}

std::vector<ApplicationPicker::Entry> ApplicationPicker::installedApplications() {
    auto& workspace = platform::service<platform::Workspace>();
    std::vector<Entry> entries;
    // Without a display name, the file name less its last suffix serves:
    // "org.sample.editor.desktop" becomes "org.sample.editor".
    for (const QString& path : workspace.menuApplications())
        entries.push_back({path, workspace.displayName(path).value_or(QFileInfo(path).completeBaseName())});
    // Compares by Portuguese rules, which keep accented letters beside their plain forms instead
    // of after "z". Entries whose names compare equal stay in the workspace's order.
    QCollator collator(QLocale(QLocale::Portuguese, QLocale::Brazil));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::ranges::stable_sort(entries, [&collator](const Entry& a, const Entry& b) {
        return collator.compare(a.name, b.name) < 0;
    });
    return entries;
}

// Each word of the filter must occur somewhere in the name, in any order: "texto ed" finds "Editor
// de Texto". A filter that is empty or only spaces has no words and matches everything.
bool ApplicationPicker::matches(const QString& name, const QString& filter) {
    const QString haystack = folded(name);
    const QStringList words = folded(filter).split(' ', Qt::SkipEmptyParts);
    return std::ranges::all_of(words, [&haystack](const QString& word) { return haystack.contains(word); });
}

QStringList ApplicationPicker::shownNames() const {
    QStringList names;
    for (int row = 0; row < m_list->count(); ++row) {
        if (!m_list->item(row)->isHidden())
            names << m_list->item(row)->text();
    }
    return names;
}

QString ApplicationPicker::highlightedName() const {
    const QListWidgetItem* item = m_list->currentItem();
    return item && !item->isHidden() ? item->text() : QString();
}

void ApplicationPicker::applyFilter() {
    const QString filter = m_filter->text();
    QListWidgetItem* first = nullptr;
    for (int row = 0; row < m_list->count(); ++row) {
        QListWidgetItem* item = m_list->item(row);
        item->setHidden(!matches(item->text(), filter));
        if (!first && !item->isHidden())
            first = item;
    }
    // Each change of the text puts the highlight on the best match: the first one.
    m_list->setCurrentItem(first);
    // Set here too, since currentRowChanged stays silent when the first match was already the
    // current row.
    m_choose->setEnabled(!highlightedName().isEmpty());
}

void ApplicationPicker::choose() {
    const QListWidgetItem* item = m_list->currentItem();
    // Return reaches both the list and the dialog: only the first one answers.
    if (!item || item->isHidden() || result() == QDialog::Accepted)
        return;
    const QString path = item->data(kPathRole).toString();
    // Accepting comes before the signal, so result() already says Accepted while the receivers run
    // and another activation is turned away above.
    accept();
    emit chosen(path);
}

bool ApplicationPicker::eventFilter(QObject* watched, QEvent* event) {
    // The arrows move through the list while the typing stays in the field.
    if (watched == m_filter && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            moveHighlight(key == Qt::Key_Down ? 1 : -1);
            // Consumes the key, so the field doesn't handle it as well.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Steps over hidden rows and stops at the ends without wrapping. With only rows 0 and 3 visible,
// Down from 0 passes 1 and 2 and lands on 3; another Down finds nothing and leaves the highlight
// there.
void ApplicationPicker::moveHighlight(int step) {
    for (int row = m_list->currentRow() + step; row >= 0 && row < m_list->count(); row += step) {
        if (!m_list->item(row)->isHidden()) {
            m_list->setCurrentRow(row);
            return;
        }
    }
}

} // namespace orbel
