#pragma once
// A captioned group of radio items in one column, laid out over the
// group's height as the trainee has always seen them. The group is one tab
// stop, its chosen item; the arrow keys move the choice.
#include <QButtonGroup>
#include <QGroupBox>
#include <QRadioButton>
#include <QString>
#include <vector>

namespace gmdss {

class TRadioGroup : public QGroupBox {
public:
    TRadioGroup(QWidget* parent, const QString& caption);
    void SetItems(const std::vector<QString>& items);
    int ItemIndex() const;
    void SetItemIndex(int index);
    QRadioButton* Item(int index) const;
    int Count() const { return static_cast<int>(buttons_.size()); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Arrange();
    void UpdateTabStop();
    QButtonGroup group_;
    std::vector<QRadioButton*> buttons_;
};

}  // namespace gmdss
