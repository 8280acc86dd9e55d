/*
 * Trainee surnames, first names and patronymics in UTF-8 for the results benchmarks. Callers index
 * them with bounds of 20, 8 and 6, so each array must keep at least that many entries.
 */
#pragma once
// The names the results benchmarks give their trainees (UTF-8).
namespace gmdss::bench {

inline const char* const kSurnames[] = {"Иванов",  "Петров",   "Сидоров", "Кузнецов", "Смирнов", "Попов",   "Васильев",
                                        "Соколов", "Михайлов", "Новиков", "Федоров",  "Морозов", "Волков",  "Алексеев",
                                        "Лебедев", "Семенов",  "Егоров",  "Павлов",   "Козлов",  "Степанов"};
inline const char* const kNames[] = {"Иван", "Петр", "Сергей", "Андрей", "Алексей", "Дмитрий", "Николай", "Олег"};
inline const char* const kPatronymics[] = {"Иванович", "Петрович", "Сергеевич", "Андреевич", "Олегович", ""};

}  // namespace gmdss::bench
