#include "QuestionView.h"

#include <stdexcept>
#include <utility>

#include "Text.h"

namespace gmdss {

TQuestionView::TQuestionView() : rightText_("0"), wrongText_("0"), secondsText_("60"), advanceCaption_(Cp("Вперед")) {}

const std::string& TQuestionView::OptionText(int k) const {
    if (k < 1 || k > 4) throw std::out_of_range("option " + std::to_string(k) + " outside 1..4");
    return optionText_[static_cast<std::size_t>(k - 1)];
}

void TQuestionView::SetQuestionText(std::string text) {
    questionText_ = std::move(text);
    Notify(TViewField::QuestionText);
}

void TQuestionView::SetOptionText(int k, std::string text) {
    if (k < 1 || k > 4) throw std::out_of_range("option " + std::to_string(k) + " outside 1..4");
    optionText_[static_cast<std::size_t>(k - 1)] = std::move(text);
    Notify(TViewField::OptionText);
}

void TQuestionView::SetOptionsEnabled(bool on) {
    optionsEnabled_ = on;
    Notify(TViewField::OptionsEnabled);
}

void TQuestionView::SetIndicator(TIndicator value) {
    indicator_ = value;
    Notify(TViewField::Indicator);
}

void TQuestionView::SetRightText(std::string text) {
    rightText_ = std::move(text);
    Notify(TViewField::RightText);
}

void TQuestionView::SetWrongText(std::string text) {
    wrongText_ = std::move(text);
    Notify(TViewField::WrongText);
}

void TQuestionView::SetTotalText(std::string text) {
    totalText_ = std::move(text);
    Notify(TViewField::TotalText);
}

void TQuestionView::SetSecondsText(std::string text) {
    secondsText_ = std::move(text);
    Notify(TViewField::SecondsText);
}

void TQuestionView::SetAdvanceCaption(std::string text) {
    advanceCaption_ = std::move(text);
    Notify(TViewField::AdvanceCaption);
}

void TQuestionView::SetAdvanceEnabled(bool on) {
    advanceEnabled_ = on;
    Notify(TViewField::AdvanceEnabled);
}

void TQuestionView::SetEndButtonsVisible(bool on) {
    endButtonsVisible_ = on;
    Notify(TViewField::EndButtonsVisible);
}

int TQuestionView::Subscribe(TListener listener) const {
    const int id = nextId_++;
    listeners_.emplace_back(id, std::move(listener));
    return id;
}

void TQuestionView::Unsubscribe(int id) const {
    for (auto it = listeners_.begin(); it != listeners_.end(); ++it) {
        if (it->first == id) {
            listeners_.erase(it);
            return;
        }
    }
}

void TQuestionView::Notify(TViewField field) {
    // A listener may subscribe or unsubscribe while being called: walk a copy.
    const auto listeners = listeners_;
    for (const auto& entry : listeners) {
        if (entry.second) entry.second(field);
    }
}

}  // namespace gmdss
