#include "RadioGroup.h"

#include <QFontMetrics>
#include <algorithm>

namespace gmdss {

TRadioGroup::TRadioGroup(QWidget* parent, const QString& caption) : QGroupBox(caption, parent) {
    group_.setExclusive(true);
    connect(&group_, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked) UpdateTabStop();
    });
    // Opaque on the button face, also over a picture.
    setAutoFillBackground(true);
}

void TRadioGroup::SetItems(const std::vector<QString>& items) {
    for (QRadioButton* button : buttons_) delete button;
    buttons_.clear();
    int id = 0;
    for (const QString& text : items) {
        auto* button = new QRadioButton(text, this);
        button->setObjectName(QStringLiteral("%1Item%2").arg(objectName()).arg(id));
        group_.addButton(button, id++);
        buttons_.push_back(button);
    }
    Arrange();
    UpdateTabStop();
}

int TRadioGroup::ItemIndex() const { return group_.checkedId(); }

void TRadioGroup::SetItemIndex(int index) {
    if (index >= 0 && index < Count()) buttons_[static_cast<std::size_t>(index)]->setChecked(true);
}

QRadioButton* TRadioGroup::Item(int index) const {
    if (index < 0 || index >= Count()) return nullptr;
    return buttons_[static_cast<std::size_t>(index)];
}

void TRadioGroup::resizeEvent(QResizeEvent* event) {
    QGroupBox::resizeEvent(event);
    Arrange();
}

void TRadioGroup::UpdateTabStop() {
    // The chosen item, or the first while none is.
    const int stop = std::max(ItemIndex(), 0);
    for (int i = 0; i < Count(); ++i)
        buttons_[static_cast<std::size_t>(i)]->setFocusPolicy(i == stop ? Qt::StrongFocus : Qt::ClickFocus);
}

void TRadioGroup::Arrange() {
    // Items share the height below the caption evenly, one column.
    if (buttons_.empty()) return;
    const int textHeight = QFontMetrics(font()).height();
    const int count = Count();
    const int room = height() - textHeight - 5;
    const int itemHeight = room / count;
    const int topMargin = textHeight + 1 + (room % count) / 2;
    const int itemWidth = width() - 10;
    for (int i = 0; i < count; ++i)
        buttons_[static_cast<std::size_t>(i)]->setGeometry(8, i * itemHeight + topMargin, itemWidth, itemHeight);
}

}  // namespace gmdss
