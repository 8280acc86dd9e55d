#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets from the sample bank.

Run from anywhere: python3 fuzz/make-seeds.py. The seeds are small pieces of
the sample bank (CP1251, CR LF) in each target's input layout; the whole
sample goes in once as well, for the replay run.
"""
import os
import shutil

HERE = os.path.dirname(os.path.abspath(__file__))
SAMPLE = os.path.join(HERE, "..", "sample")
CORPUS = os.path.join(HERE, "corpus")
SEP = b"\x00\xff\x01#"


def read(name):
    with open(os.path.join(SAMPLE, name), "rb") as f:
        return f.read()


def lines(data):
    out = data.split(b"\r\n")
    return out[:-1] if out and out[-1] == b"" else out


def crlf(items):
    return b"".join(item + b"\r\n" for item in items)


def cp(text):
    return text.encode("cp1251")


BANK = lines(read("Question.txt"))
ANSWERS = {level: lines(read("Ansver%d.txt" % level)) for level in (1, 2, 3)}


def entries(level):
    """Answer entries of a level: number -> its six lines."""
    out = {}
    ans = ANSWERS[level]
    for i in range(0, len(ans) - 5, 6):
        out[ans[i]] = ans[i:i + 6]
    return out


def subset(level, keep, per_topic=99):
    """Bank lines of a level that `keep` takes, at most `per_topic` of each
    topic, and their answer entries; texts are cut short so that a seed
    stays within the fuzzers' input size."""
    taken, count = [], {}
    for l in BANK:
        if l[:1] == str(level).encode() and keep(l) and count.get(l[2:3], 0) < per_topic:
            count[l[2:3]] = count.get(l[2:3], 0) + 1
            taken.append(l[:48])
    ents = entries(level)
    answer_lines = []
    for l in taken:
        answer_lines += [line[:32] for line in ents.get(l[4:7], [])]
    return taken, answer_lines


def write(target, name, data):
    folder = os.path.join(CORPUS, target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def start(level_index, topic_index, ticks=0, run_seed=0, exam_button=False, skip=False):
    mode = level_index + (0x80 if exam_button else 0)
    return bytes([mode, topic_index, ticks >> 8 & 0xFF, ticks & 0xFF, run_seed | (0x80 if skip else 0)])


def selection_seed(first, second, ms, bank, a1=b"", a2=b"", a3=b""):
    clock = ms.to_bytes(3, "big")
    return first + second + clock + SEP.join([bank, a1, a2, a3])


def selection():
    full = [read(n) for n in ("Question.txt", "Ansver1.txt", "Ansver2.txt", "Ansver3.txt")]
    write("selection", "sample-whole", selection_seed(start(0, 0, run_seed=3), start(0, 10, run_seed=5), 4660, *full))

    # Level 1: topics 1 and 2, then the exam over them.
    q, a = subset(1, lambda l: l[2:3] in (b"1", b"2", b"3"), per_topic=6)
    write("selection", "level1-topics", selection_seed(start(0, 1, run_seed=1), start(0, 10, run_seed=6), 77, crlf(q), crlf(a)))
    # Level 1, topic 10 (code "0"), step by step, then a topic without lines.
    q, a = subset(1, lambda l: l[2:3] == b"0")
    write("selection", "level1-topic10", selection_seed(start(0, 9, run_seed=2), start(0, 4, run_seed=9), 1000, crlf(q), crlf(a)))
    # Level 2: the first twenty numbers, exam and a topic.
    q, a = subset(2, lambda l: int(l[4:7]) <= 18)
    write("selection", "level2-exam", selection_seed(start(1, 10, run_seed=4), start(1, 2, run_seed=7), 5000, crlf(q), b"", crlf(a)))
    # Level 3: letters А, Б, В ticked: forward, then the exam button.
    q, a = subset(3, lambda l: l[2:3] in (b"\xc0", b"\xc1", b"\xc2"), per_topic=6)
    ticks = 0b111
    write("selection", "level3-boxes", selection_seed(start(2, 10, ticks, 1), start(2, 10, ticks, 8, True), 123456, crlf(q), b"", b"", crlf(a)))
    # Level 3 exam with too few questions: refused.
    q, a = subset(3, lambda l: l[2:3] == b"\xcb")
    write("selection", "level3-refused", selection_seed(start(2, 3, 1 << 10, 2, True), start(2, 3, 1 << 10, 3), 9, crlf(q), b"", b"", crlf(a)))
    # The rough edges: bare LF, byte 26, a line with a space after its number.
    q, a = subset(1, lambda l: l[2:3] == b"3")
    rough_bank = crlf(q[:5]).replace(b"\r\n", b"\n", 2) + b"\x1a" + crlf(q[5:])
    rough_answers = crlf(a).replace(a[6] + b"\r\n", a[6] + b" \r\n", 1)
    write("selection", "level1-rough", selection_seed(start(0, 2, run_seed=5), start(0, 2, run_seed=1, skip=True), 42, rough_bank, rough_answers))


def bank_check():
    def seed(layout, bank, a1=b"", a2=b"", a3=b""):
        return bytes([layout]) + SEP.join([bank, a1, a2, a3])

    full = [read(n) for n in ("Question.txt", "Ansver1.txt", "Ansver2.txt", "Ansver3.txt")]
    write("bank_check", "sample-whole", seed(0, *full))
    q1, a1 = subset(1, lambda l: int(l[4:7]) <= 6)
    q2, a2 = subset(2, lambda l: int(l[4:7]) <= 4)
    q3, a3 = subset(3, lambda l: True, per_topic=1)
    q3, a3 = q3[:5], a3[:30]
    write("bank_check", "all-levels", seed(0, crlf(q1 + q2 + q3), crlf(a1), crlf(a2), crlf(a3)))
    # Out of order, a duplicate, a gap, a letter without level 3, a short line.
    odd = [q1[1], q1[0], q1[0], b"1-\xc0-005 x", b"3-\xc9-001 y", b"12", b""] + q3
    write("bank_check", "odd-lines", seed(0, crlf(odd), crlf(a1[6:] + a1[:6]), b"", crlf(a3[:-2])))
    write("bank_check", "missing-and-folder", seed(0x02 | 0x40, crlf(q1), b"", crlf(a2), b""))
    bom = b"\xef\xbb\xbf" + crlf(q1).decode("cp1251").encode("utf-8")
    write("bank_check", "utf8-bom-lf", seed(0, bom.replace(b"\r\n", b"\n"), crlf(a1) + b"\x1a" + crlf(a1)))


def line_reader():
    for name in ("Question.txt", "Ansver1.txt", "Ansver3.txt"):
        write("line_reader", "sample-" + name, b"\x00\x00\x00" + read(name)[:3000])
    crafted = {
        "ends": b"a\r\nb\rc\nd\r\n\r\ne",
        "ctrl-z": b"one\r\ntwo\x1athree\r\n",
        "empty-lines": b"\r\n\r\n\r\r\n",
        "lf-only": b"1-1-001 x\n1-1-002 y\n",
        "cr-at-end": b"x\r",
    }
    for name, data in crafted.items():
        write("line_reader", name, b"\x00\x00\x00" + data)
    # A CR just before the 64 KiB block boundary and its LF just after, and
    # a byte 26 right at it.
    write("line_reader", "boundary-crlf", b"\x01\x00\x04" + b"abc\r\ndef\r\n")
    write("line_reader", "boundary-ctrl-z", b"\x03\x00\x00" + b"\x1atail\r\n")


def protocol_seed(flags, position, right, wrong, header, text, log, number=1, when=(2004, 3, 5, 14, 15)):
    year, month, day, hour, minute = when
    control = bytes([flags, position]) + right.to_bytes(2, "big") + wrong.to_bytes(2, "big")
    control += year.to_bytes(2, "big") + bytes([month, day, hour, minute]) + number.to_bytes(2, "big")
    parts = list(header) + [text]
    for q, given, correct in log:
        parts += [q, given, correct]
    return control + SEP.join(parts)


def protocol():
    ents = entries(1)
    timeout = cp("Ответ не получен, время истекло")
    log = []
    for i, q in enumerate([l for l in BANK if l[:1] == b"1"][:26]):
        e = [line[:40] for line in ents[q[4:7]]]
        given = e[5] if i % 3 == 0 else (timeout if i % 3 == 1 else e[1] if e[1] != e[5] else e[2])
        log.append((q[:64] if i % 4 else q, given, e[5]))
    names = [cp("Иванов"), cp("Иван"), cp("Иванович"), cp("Группа №")]
    long_text = cp("Ответ слушателя (неправильный):") + ents[b"001"][1] * 3
    write("protocol", "small-exam", protocol_seed(0x80 | 11 << 2, 4, 1, 2, names, long_text, log[:3]))
    write("protocol", "exam-12", protocol_seed(0x80 | 11 << 2, 13, 4, 8, names, b"", log[:12]))
    write("protocol", "topic-26-pages", protocol_seed(3 << 2, 41, 14, 26, names, long_text, log))
    write("protocol", "no-questions", protocol_seed(0x80 | 2, 1, 0, 0, names, b"", []))
    write("protocol", "before-any-test", protocol_seed(0, 0, 0, 0, [b"", b"", b"", b""], b" " * 90, []))
    unsafe = [b"../..\\x:y", cp("Пётр"), b"\x01\x1f", b"a/b" + b"\x7f" * 3]
    write("protocol", "unsafe-names", protocol_seed(0x80 | 0x40 | 2, 2, 0, 1, unsafe, b"", log[1:2]))
    longest = [cp("Щ") * 300, b"x", b"y", cp("№") * 300]
    write("protocol", "long-names", protocol_seed(0x80 | 11 << 2, 2, 1, 0, longest, b"", log[:1], number=12))
    write("protocol", "odd-clock", protocol_seed(0x80 | 11 << 2, 2, 1, 0, names, b"", log[:1], when=(1999, 12, 31, 23, 59)))


def results_input():
    """Journals and report files as the trainer writes them, and the pieces
    of a finished test for the round trip."""
    ents = entries(1)
    timeout = cp("Ответ не получен, время истекло")
    questions = [l for l in BANK if l[:1] == b"1"][:12]
    head = "\ufeffДата;Время;Фамилия;Имя;Отчество;Группа;Уровень;Тест;Вопросов;Правильных;Неправильных;" \
        "Неправильные вопросы;Рабочее место\r\n".encode("utf-8")
    rows = [
        "2024-05-17;09:05;Иванов;Иван;Иванович;Группа 7;1;экзамен;12;10;2;1-1-002 1-1-009;класс-1\r\n",
        "2024-05-17;09:30;\"О\"\"Нил;Шон\";Шон;;Группа 7;3;ВЖЛ;21;20;1;3-Ж-012;класс-2\r\n",
        "2024-05-18;10:00;Петров;Петр;Петрович;\"Группа\r\n8\";2;10;5;5;0;;класс-3\r\n",
        "broken;row\r\n",
    ]
    write("results_input", "journal", bytes(8) + head + "".join(rows).encode("utf-8"))
    lines = [cp("Протокол экзамена"), cp("на общий диплом оператора ГМССБ"), cp("Ф.И.О.: Иванов Иван Иванович, "),
             cp("Группа 7"), cp("Дата: 17-05-24; Время:09-06"),
             cp("Получено ответов: 3; Правильных:1; Неправильных:2."), cp("В ходе теста были поставлены вопросы:")]
    log = []
    for i, q in enumerate(questions[:3]):
        e = [line[:40] for line in ents[q[4:7]]]
        given = e[5] if i == 0 else (timeout if i == 1 else (e[1] if e[1] != e[5] else e[2]))
        lines += [cp("Вопрос: ") + q[:60] + b"; ", cp("Ответ слушателя: ") + given + b";",
                  cp("Правильный ответ: ") + e[5] + b";"]
        log += [q[:60], given, e[5]]
    write("results_input", "report", bytes([1]) + bytes(7) + crlf(lines))
    write("results_input", "half-report", bytes([1]) + bytes(7) + crlf(lines)[:200])
    names = [cp("Иванов"), cp("Иван"), cp("Иванович"), cp("Группа №7"), b"station-7"]
    # Mode 2: an exam of level 1 with three questions.
    write("results_input", "round-trip-exam", bytes([2, 0, 1, 0, 2, 24, 4, 16]) + SEP.join(names + log))
    odd = [cp("Де Ла Торре;\""), b"\x01", b"", cp("Группа\r\n7"), cp("класс")]
    write("results_input", "round-trip-topic", bytes([2, 2, 0x10, 3, 1, 24, 4, 16]) + SEP.join(odd + log[:3]))
    # Names a spreadsheet would take for formulas, and one that begins with the apostrophe itself.
    formulas = [b"=1+1", b"+7", b"'q", b"@a", b"-x"]
    write("results_input", "round-trip-formulas", bytes([2, 0, 1, 0, 2, 24, 4, 16]) + SEP.join(formulas + log))


def main():
    if os.path.isdir(CORPUS):
        shutil.rmtree(CORPUS)
    line_reader()
    selection()
    bank_check()
    protocol()
    results_input()
    for target in sorted(os.listdir(CORPUS)):
        files = os.listdir(os.path.join(CORPUS, target))
        print("%s: %d seeds" % (target, len(files)))


if __name__ == "__main__":
    main()
