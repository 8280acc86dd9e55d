#pragma once
// The question bank as the instructor's program needs it: a question's
// text, options and correct answer by its code, and the questions of a
// topic test. Texts are UTF-8.
#include <string>
#include <unordered_map>
#include <vector>

#include "BankLine.h"
#include "Records.h"

namespace gmdss::results {

// A question with its answer entry (Options, Correct), all empty when its
// level's answer file has no complete entry for it.
struct TBankQuestion : TAnswerEntry {
    std::string Code;  // "1-3-029"
    int Level = 0;
    char Topic = 0;  // the CP1251 byte at position 3 of the bank line
    int Number = 0;
    std::string Text;  // the question as the trainee reads it
    bool HasEntry = false;
};

class TBank : public ITopicQuestions {
public:
    // Reads "Question.txt" and the answer files of `folder` with the bank's
    // line reader, which refuses a folder, a device, a pipe and a file over
    // its size limit before reading. Throws EInOutError when "Question.txt"
    // cannot be read; an answer file that cannot be read leaves its level's
    // questions without options.
    void Load(const std::string& folder);
    bool Empty() const { return questions_.empty(); }
    const std::string& Folder() const { return folder_; }

    const TBankQuestion* Find(const std::string& code) const;
    std::vector<std::string> TopicCodes(int level, const std::string& test) const override;

private:
    std::string folder_;
    std::vector<TBankQuestion> questions_;
    std::unordered_map<std::string, std::size_t> byCode_;
};

}  // namespace gmdss::results
