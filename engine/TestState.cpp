#include "TestState.h"

#include <string_view>

#include "Text.h"

namespace gmdss {

void IndexOutOfRange(int index, int size) {
    throw std::out_of_range("index " + std::to_string(index) + " outside 1.." + std::to_string(size));
}

const std::array<std::string, 4>& BankFiles() {
    static const std::array<std::string, 4> files = {"Question.txt", "Ansver1.txt", "Ansver2.txt", "Ansver3.txt"};
    return files;
}

namespace {

// "дилом" and "изберательный" are the system's own spellings, as its
// trainees have always seen them, not typos: keep them.
constexpr std::string_view kRestrictedDiplomaChoice = "Ограниченный дилом оператора ГМССБ";
constexpr std::string_view kTopicNine = "9   Цифровой изберательный вызов";
constexpr std::string_view kGeneralDiploma = "Общий диплом оператора ГМССБ";  // list item and caption
constexpr std::string_view kOrExam = " или экзамен";                          // both diploma levels

std::array<TLevelInfo, 3> MakeLevels() {
    return {{
        {1, Cp(kGeneralDiploma), Cp(kGeneralDiploma), Cp(kOrExam), TTopicChooser::TopicList, TCoursePicture::Image1,
         137, BankFiles()[1], Cp("на общий диплом оператора ГМССБ")},
        {2, Cp(kRestrictedDiplomaChoice), Cp("Ограниченный диплом оператора ГМССБ"), Cp(kOrExam),
         TTopicChooser::TopicList, TCoursePicture::Image2, 48, BankFiles()[2],
         Cp("на ограниченный диплом оператора ГМССБ")},
        {3, Cp("Диплом оператора радиотелефониста"),
         Cp("Операторы радиотелефонисты малых (неконвенционных) судов прибрежного плавания"),
         Cp(" или все изученные темы для экзамена"), TTopicChooser::TopicBoxes, TCoursePicture::Image3, 0,
         BankFiles()[3], Cp("на диплом оператора радио телефониста")},
    }};
}

}  // namespace

const TLevelInfo& LevelInfo(int level) {
    static const std::array<TLevelInfo, 3> levels = MakeLevels();
    if (level < 1 || level > 3) throw std::out_of_range("level " + std::to_string(level) + " outside 1..3");
    return levels[static_cast<std::size_t>(level - 1)];
}

const std::string& CoursePromptFirstLine() { return CpText<" Выберите тему для закрепления материала">(); }

const std::array<std::string, 11>& TopicListItems() {
    static const std::array<std::string, 11> items = {
        Cp("1   Принципы и основные особенности МПС и МПСС"),
        Cp("2   Распространение радиоволн и классы излучений"),
        Cp("3   Оборудование УКВ/ПВ/КВ"),
        Cp("4   Информация по безопасности мореплавания "),
        Cp("5   Использование спутниковой системы связи ИНМАРСАТ"),
        Cp("6   Использование радиотелекса"),
        Cp("7   Сигналы особой важности"),
        Cp("8   Аварийные средства радиосвязи"),
        Cp(kTopicNine),
        Cp("10 Документация"),
        Cp("Экзамен"),
    };
    return items;
}

const std::array<TTopicBox, 11>& TopicBoxes() {
    static const std::array<TTopicBox, 11> boxes = {{
        {Cp("А.  Общие понятия радиосвязи в МПС"), '\xC0'},
        {Cp("Б.  Подробные практические знания и использование аппаратуры УКВ"), '\xC1'},
        {Cp("В.  Подробные практические знания и использование аппаратуры ПВ"), '\xC2'},
        {Cp("Г.  Подробные практические знания и использование аппаратуры КВ"), '\xC3'},
        {Cp("Д. Общие принципы и основные особенности МПСС (INMARSAT-C)"), '\xC4'},
        {Cp("Е.  Общие принципы и основные особенности системы NAVTEX"), '\xC5'},
        {Cp("Ж. Подробные практические знания и использование АРБ КОСПАС-SARSAT"), '\xC6'},
        {Cp("З.  Подробные практические знания и использование РЛО (SART)"), '\xC7'},
        {Cp("И.  Назначение и использование ЦИВ.Технические средства и процедуры"), '\xC8'},
        {Cp("К.  Использование ЦИВ в ПВ диапазоне"), '\xCA'},
        {Cp("Л.  Использование ЦИВ в КВ диапазоне"), '\xCB'},
    }};
    return boxes;
}

}  // namespace gmdss
