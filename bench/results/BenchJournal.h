/*
 * Builds a fixed 100,000-row journal text, head first, with one record per test. Each row draws a
 * level: 60% level 1, 30% level 2 and 10% level 3. Every third row is an exam of distinct random
 * codes, and each other row asks a whole 25-question topic. Answers are simulated from each
 * question's number and a per-row ability. The answer loop reads the number back from fixed
 * positions of the code, so CodeOf and that parsing must agree.
 */
#pragma once
// The journal of the results benchmarks: 100,000 rows, each with its answers
// (a third exams of 12 questions, the rest topic tests of a whole topic of
// 25), as the trainer writes it.
#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "BenchNames.h"
#include "Domain.h"
#include "Journal.h"
#include "TestState.h"
#include "Text.h"

namespace gmdss::bench {

constexpr int kRows = 100000;
constexpr int kTopicQuestions = 25;

// Two digits with a leading zero, for 0..99 only: 7 gives "07".
inline std::string Two(int n) {
    return std::string(1, static_cast<char>('0' + n / 10)) + static_cast<char>('0' + n % 10);
}

// The topic bytes (CP1251) of a level: digits, or level 3's letters.
inline std::string TopicsOf(int level) {
    // Digit '0' stands for topic 10, as the topic-test label below shows.
    if (level < 3) return "1234567890";
    std::string letters;
    for (const TTopicBox& box : TopicBoxes()) letters += box.Letter;
    return letters;
}

// Level 2, topic '5', number 7 gives "2-5-007"; the number's digits land at positions 5 and 6
// because the level and the topic are one byte each.
inline std::string CodeOf(int level, char topic, int number) {
    return std::to_string(level) + "-" + topic + "-0" + Two(number);
}

// The journal as the trainer writes it, its fields made directly.
inline std::string MakeJournal() {
    // A fixed seed, so every run writes the same journal.
    std::mt19937 random(20241214);
    auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    std::uniform_real_distribution<double> chance(0, 1);
    std::string journal = JournalHead();
    journal.reserve(static_cast<std::size_t>(kRows) * 400);
    for (int row = 0; row < kRows; ++row) {
        const int levelDraw = pick(10);
        // Draws 0-5 give level 1, 6-8 level 2, and 9 level 3.
        const int level = levelDraw < 6 ? 1 : levelDraw < 9 ? 2 : 3;
        const bool exam = row % 3 == 0;
        const std::string topics = TopicsOf(level);
        const double ability = chance(random);
        std::vector<std::string> codes;
        std::string test;
        if (exam) {
            test = Cp(TTestLabel::ExamText());
            // Repeated codes are dropped, so the loop runs until ExamQuestionCount distinct ones
            // are found.
            while (codes.size() < static_cast<std::size_t>(ExamQuestionCount)) {
                const std::string code =
                    CodeOf(level, topics[static_cast<std::size_t>(pick(static_cast<int>(topics.size())))],
                           1 + pick(kTopicQuestions));
                if (std::find(codes.begin(), codes.end(), code) == codes.end()) codes.push_back(code);
            }
        } else {
            const std::size_t t = static_cast<std::size_t>(pick(static_cast<int>(topics.size())));
            test = level < 3 ? (topics[t] == '0' ? std::string("10") : std::string(1, topics[t]))
                             : std::string(1, topics[t]);
            for (int n = 1; n <= kTopicQuestions; ++n) codes.push_back(CodeOf(level, topics[t], n));
        }
        int right = 0;
        std::string wrongCodes, answers;
        for (const std::string& code : codes) {
            // Each question's difficulty from its number; the key is option
            // 1 + number % 4.
            const int number = (code[5] - '0') * 10 + (code[6] - '0');
            const int key = 1 + number % 4;
            // Number 17 gives key 2 and difficulty 0.56; number 25 gives key 2 and difficulty
            // 0.80.
            const double difficulty = 0.05 + 0.03 * number;
            int option = key;
            // With ability 0.5 a mistake comes with probability equal to the difficulty; with
            // ability 1.0, two thirds of it.
            if (chance(random) * (0.5 + ability) < difficulty) {
                option = pick(10) == 0 ? 0 : 1 + pick(4);
                // A draw that hits the key moves on to the next option (4 wraps to 1), so every
                // mistake differs from the key; option 0 comes one time in ten.
                if (option == key) option = 1 + option % 4;
            }
            if (option == key) {
                ++right;
            } else {
                wrongCodes += (wrongCodes.empty() ? "" : " ") + code;
            }
            answers += (answers.empty() ? "" : " ") + code + ":" + std::to_string(option);
        }
        const int questions = static_cast<int>(codes.size());
        // Days stop at 28 so every month is valid; hours run from 8 to 17.
        const int month = 1 + pick(12), day = 1 + pick(28), hour = 8 + pick(10), minute = pick(60);
        journal += JournalRecord({
            "2024-" + Two(month) + "-" + Two(day),
            Two(hour) + ":" + Two(minute),
            kSurnames[pick(20)],
            kNames[pick(8)],
            kPatronymics[pick(6)],
            "Группа " + std::to_string(1 + pick(12)),
            std::to_string(level),
            Utf8FromCp1251(test),
            std::to_string(questions),
            std::to_string(right),
            std::to_string(questions - right),
            Utf8FromCp1251(wrongCodes),
            "station" + std::to_string(1 + pick(20)),
            Utf8FromCp1251(answers),
        });
    }
    return journal;
}

}  // namespace gmdss::bench
