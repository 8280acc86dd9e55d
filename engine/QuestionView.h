#pragma once
// What the question screen shows. The engine writes it; the screen mirrors
// it through the change notification, field by field, as soon as it is set.
#include <array>
#include <functional>
#include <string>
#include <vector>

namespace gmdss {

enum class TIndicator { Neutral, Right, Wrong };

enum class TViewField {
    QuestionText,
    OptionText,  // any of the four; the listener reads all four
    OptionsEnabled,
    Indicator,
    RightText,
    WrongText,
    TotalText,
    SecondsText,
    AdvanceCaption,
    AdvanceEnabled,
    EndButtonsVisible,
};

class TQuestionView {
public:
    TQuestionView();

    const std::string& QuestionText() const { return questionText_; }
    const std::string& OptionText(int k) const;  // k = 1..4
    bool OptionsEnabled() const { return optionsEnabled_; }
    // Option button k can be pressed: the question is open and the option
    // has a text. A question whose answers were not found in the answer
    // file has none, so it can only run out of time.
    bool OptionEnabled(int k) const { return optionsEnabled_ && !OptionText(k).empty(); }
    TIndicator Indicator() const { return indicator_; }
    const std::string& RightText() const { return rightText_; }
    const std::string& WrongText() const { return wrongText_; }
    const std::string& TotalText() const { return totalText_; }
    const std::string& SecondsText() const { return secondsText_; }
    const std::string& AdvanceCaption() const { return advanceCaption_; }
    bool AdvanceEnabled() const { return advanceEnabled_; }
    bool EndButtonsVisible() const { return endButtonsVisible_; }

    // Every setter notifies the listeners, also when the value is unchanged.
    void SetQuestionText(std::string text);
    void SetOptionText(int k, std::string text);
    void SetOptionsEnabled(bool on);
    void SetIndicator(TIndicator value);
    void SetRightText(std::string text);
    void SetWrongText(std::string text);
    void SetTotalText(std::string text);
    void SetSecondsText(std::string text);
    void SetAdvanceCaption(std::string text);
    void SetAdvanceEnabled(bool on);
    void SetEndButtonsVisible(bool on);

    using TListener = std::function<void(TViewField)>;
    // Returns an id for Unsubscribe. Listening changes nothing the view
    // shows, so a screen that only reads the view may listen to it.
    int Subscribe(TListener listener) const;
    void Unsubscribe(int id) const;

private:
    void Notify(TViewField field);

    std::string questionText_;
    std::array<std::string, 4> optionText_;
    bool optionsEnabled_ = false;
    TIndicator indicator_ = TIndicator::Neutral;
    std::string rightText_;
    std::string wrongText_;
    std::string totalText_;
    std::string secondsText_;
    std::string advanceCaption_;
    bool advanceEnabled_ = true;
    bool endButtonsVisible_ = false;
    mutable std::vector<std::pair<int, TListener>> listeners_;
    mutable int nextId_ = 1;
};

}  // namespace gmdss
