#!/usr/bin/env python3
"""Builds the sample question bank from its readable sources.

Reads the UTF-8 sources in sample/source/ (L1-1..L1-9, L1-0, L2-1..L2-9,
L2-0, L3-01..L3-11), checks every rule the program and the course rely on,
and writes sample/Question.txt and sample/Ansver1.txt .. Ansver3.txt in
code page 1251 with CR LF after every line.

    make-sample-bank.py            check, then write the four files
    make-sample-bank.py --check    check only and print the counts

--check accepts missing source files and counts below the targets (the
content is written in pieces); writing needs the complete bank.
Any problem is printed as "file:line: message" and gives exit status 1.

A source block is five lines: "? wording", "+ correct option" and three
"- wrong option" lines; blocks are separated by a blank line and lines
starting with "#" are comments.
"""

import argparse
import hashlib
import itertools
import os
import re
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# Topic codes of levels 1 and 2 in numbering order: "0" is topic 10.
DIPLOMA_TOPICS = ["1", "2", "3", "4", "5", "6", "7", "8", "9", "0"]
# The eleven topic-box letters of level 3, boxes 1..11 (Й is not used).
LETTERS = ["А", "Б", "В", "Г", "Д", "Е", "Ж", "З", "И", "К", "Л"]

LEVELS = {
    1: [("L1-%s.txt" % t, t) for t in DIPLOMA_TOPICS],
    2: [("L2-%s.txt" % t, t) for t in DIPLOMA_TOPICS],
    3: [("L3-%02d.txt" % (i + 1), letter) for i, letter in enumerate(LETTERS)],
}

# Count rules of the complete bank: exams draw 1..137 and 1..48 and expect
# every number; ticking every box must take every level-3 line (at most 100).
EXACT_TOTAL = {1: 137, 2: 48}
MAX_TOTAL = {3: 100}
MIN_PER_TOPIC = {1: 10, 2: 3, 3: 7}

# Characters that are in CP1251 but read badly on the question screen, and
# the usual ones that are not in CP1251 (named so the message is clear).
FORBIDDEN = "≤≥→←×≈‰′″…\u00a0\u2009\u202f\ufeff"

# The longest texts the question screen shows in full (the question memo
# holds 6 lines, an option memo 3); gmdss-bank check warns past the same
# limits.
SOFT_QUESTION_LEN = 270
SOFT_OPTION_LEN = 180
# A correct option longer than this many times its longest wrong one gives
# itself away by its length.
KEY_LENGTH_RATIO = 1.5

MARKERS = ["?", "+", "-", "-", "-"]
THREE_DIGITS = re.compile(r"^[0-9]{3}$")


class Problems:
    def __init__(self):
        self.errors = []
        self.warnings = []

    def error(self, where, text):
        self.errors.append("%s: %s" % (where, text))

    def warn(self, where, text):
        self.warnings.append("%s: warning: %s" % (where, text))


class Question:
    def __init__(self, where, wording, correct, wrong):
        self.where = where
        self.wording = wording
        self.correct = correct
        self.wrong = wrong


def display(path):
    rel = os.path.relpath(path)
    return path if rel.startswith("..") else rel


def check_text(text, where, what, problems):
    """The rules every question and option text must keep."""
    ok = True
    if text == "":
        problems.error(where, "%s is empty" % what)
        return False
    if "\t" in text:
        problems.error(where, "%s contains a tab" % what)
        ok = False
    for ch in text:
        if (ord(ch) < 32 and ch != "\t") or ord(ch) == 127:
            problems.error(where, "%s contains control character %r" % (what, ch))
            ok = False
            break
    if text != text.strip(" "):
        problems.error(where, "%s has a leading or trailing space" % what)
        ok = False
    for ch in text:
        if ch in FORBIDDEN:
            problems.error(where, "%s contains %r (U+%04X), not allowed in the bank"
                           % (what, ch, ord(ch)))
            ok = False
            break
        try:
            ch.encode("cp1251")
        except UnicodeEncodeError:
            problems.error(where, "%s contains %r (U+%04X), which code page 1251 lacks"
                           % (what, ch, ord(ch)))
            ok = False
            break
    return ok


def parse_source(path, problems):
    """The questions of one source file, in block order."""
    name = display(path)
    try:
        with open(path, "rb") as f:
            raw = f.read()
    except OSError as e:
        problems.error(name, "cannot read: %s" % e.strerror)
        return []
    if raw.startswith(b"\xef\xbb\xbf"):
        problems.error(name + ":1", "byte-order mark; save the source as UTF-8 without it")
        raw = raw[3:]
    try:
        text = raw.decode("utf-8")
    except UnicodeDecodeError as e:
        line = raw[: e.start].count(b"\n") + 1
        problems.error("%s:%d" % (name, line), "not valid UTF-8")
        return []
    if "\r" in text:
        problems.error(name, "CR characters: the sources use LF line ends only")
        text = text.replace("\r\n", "\n").replace("\r", "\n")

    blocks = []  # lists of (line number, text)
    current = []
    for number, line in enumerate(text.split("\n"), start=1):
        if line.startswith("#"):
            continue
        if line.strip() == "":
            if line != "":
                problems.error("%s:%d" % (name, number), "blank line holds spaces or tabs")
            if current:
                blocks.append(current)
                current = []
            continue
        current.append((number, line))
    if current:
        blocks.append(current)

    questions = []
    for block in blocks:
        first = block[0][0]
        where = "%s:%d" % (name, first)
        if len(block) != 5:
            problems.error(where, "block has %d lines, a question needs exactly 5 "
                           "(? wording, + correct, - wrong x3)" % len(block))
            continue
        texts = []
        good = True
        for (number, line), marker in zip(block, MARKERS):
            at = "%s:%d" % (name, number)
            if not (line.startswith(marker + " ") and len(line) > 2):
                problems.error(at, "line must start with %r followed by a space and text"
                               % marker)
                good = False
                continue
            what = "question" if marker == "?" else "option"
            body = line[2:]
            if not check_text(body, at, what, problems):
                good = False
            if marker != "?" and THREE_DIGITS.match(body):
                problems.error(at, "option of exactly three digits (%s) would be taken "
                               "for a question number; write a unit or a word" % body)
                good = False
            texts.append(body)
        if not good:
            continue
        wording, options = texts[0], texts[1:]
        if len(set(options)) != 4:
            problems.error(where, "the four options are not all different")
            continue
        if len(set(o.casefold() for o in options)) != 4:
            problems.error(where, "two options differ only in letter case")
            continue
        if len(wording) > SOFT_QUESTION_LEN:
            problems.warn(where, "question is %d characters long, the screen shows %d"
                          % (len(wording), SOFT_QUESTION_LEN))
        for (number, _), option in zip(block[1:], options):
            if len(option) > SOFT_OPTION_LEN:
                problems.warn("%s:%d" % (name, number), "option is %d characters long, "
                              "the screen shows %d" % (len(option), SOFT_OPTION_LEN))
        longest_wrong = max(len(o) for o in options[1:])
        if len(options[0]) > KEY_LENGTH_RATIO * longest_wrong:
            problems.warn("%s:%d" % (name, block[1][0]), "correct option is %d characters "
                          "long, over %.1f times its longest wrong one (%d)"
                          % (len(options[0]), KEY_LENGTH_RATIO, longest_wrong))
        questions.append(Question(where, wording, options[0], options[1:]))
    return questions


PERMUTATIONS = list(itertools.permutations(range(4)))


def mixed_options(q):
    """The four options in an order fixed by the question's own text, so
    that regenerating gives the same files and adding a question leaves the
    order of the others alone."""
    digest = hashlib.sha256(("%s\n%s" % (q.wording, q.correct)).encode("utf-8")).digest()
    order = PERMUTATIONS[int.from_bytes(digest[:8], "big") % len(PERMUTATIONS)]
    options = [q.correct] + q.wrong
    return [options[i] for i in order]


def cp(text):
    return text.encode("cp1251")


def load(source_dir, check_only, problems):
    """Per level: list of (code, questions) in numbering order, and the
    number of source files missing."""
    levels = {}
    missing = {}
    for level, files in LEVELS.items():
        topics = []
        missing[level] = 0
        for filename, code in files:
            path = os.path.join(source_dir, filename)
            if not os.path.exists(path):
                missing[level] += 1
                if not check_only:
                    problems.error(display(path), "missing source file")
                topics.append((code, filename, None))
                continue
            topics.append((code, filename, parse_source(path, problems)))
        levels[level] = topics

    known = {f for files in LEVELS.values() for f, _ in files}
    if os.path.isdir(source_dir):
        for entry in sorted(os.listdir(source_dir)):
            if re.match(r"(?i)^l\d", entry) and entry not in known:
                problems.warn(display(os.path.join(source_dir, entry)),
                              "not a source file name the generator reads; ignored")
    return levels, missing


def check_counts(levels, missing, check_only, problems):
    """The count rules; in --check mode shortfalls are only notes, since the
    sources are still being written."""
    notes = []

    def report(where, text, is_shortfall):
        if check_only and is_shortfall:
            notes.append("%s: note: %s" % (where, text))
        else:
            problems.error(where, text)

    for level, topics in levels.items():
        total = sum(len(qs) for _, _, qs in topics if qs is not None)
        where = "level %d" % level
        if level in EXACT_TOTAL:
            want = EXACT_TOTAL[level]
            if total != want:
                report(where, "%d questions, the exam pool needs exactly %d" % (total, want),
                       total < want)
        if level in MAX_TOTAL and total > MAX_TOTAL[level]:
            report(where, "%d questions, at most %d (ticking every box must take them all)"
                   % (total, MAX_TOTAL[level]), False)
        minimum = MIN_PER_TOPIC[level]
        for code, filename, qs in topics:
            if qs is not None and len(qs) < minimum:
                report("%s topic %s (%s)" % (where, code, filename),
                       "%d questions, at least %d needed" % (len(qs), minimum), True)

        seen = {}
        for _, _, qs in topics:
            for q in qs or []:
                key = q.wording.casefold()
                if key in seen:
                    problems.warn(q.where, "same wording as %s" % seen[key])
                else:
                    seen[key] = q.where
    return notes


def build(levels):
    """The bytes of Question.txt and of the three answer files."""
    bank = []
    answers = {}
    for level, topics in levels.items():
        entries = []
        number = 0
        for code, _, qs in topics:
            for q in qs:
                number += 1
                nnn = "%03d" % number
                bank.append(cp("%d-%s-%s %s" % (level, code, nnn, q.wording)))
                options = [cp(o) for o in mixed_options(q)]
                correct = cp(q.correct)
                assert options.count(correct) == 1
                entries += [cp(nnn)] + options + [correct]
        answers[level] = entries

    def join(lines):
        data = b"".join(line + b"\r\n" for line in lines)
        assert b"\x1a" not in data
        return data

    files = {"Question.txt": join(bank)}
    for level, entries in answers.items():
        files["Ansver%d.txt" % level] = join(entries)
    return files


def write_files(out_dir, files):
    # Each file goes to a temporary name first, so a failed run never
    # leaves a half-written bank behind.
    for name, data in files.items():
        target = os.path.join(out_dir, name)
        fd, tmp = tempfile.mkstemp(prefix="." + name + ".", dir=out_dir)
        try:
            with os.fdopen(fd, "wb") as f:
                f.write(data)
            os.chmod(tmp, 0o644)
            os.replace(tmp, target)
        except BaseException:
            if os.path.exists(tmp):
                os.unlink(tmp)
            raise


def print_counts(levels, missing):
    for level, topics in levels.items():
        parts = []
        total = 0
        longest = 0
        for code, _, qs in topics:
            if qs is None:
                parts.append("%s:-" % code)
            else:
                parts.append("%s:%d" % (code, len(qs)))
                total += len(qs)
                longest += sum(1 for q in qs if len(q.correct) > max(len(w) for w in q.wrong))
        extra = " (%d source files missing)" % missing[level] if missing[level] else ""
        print("level %d: %d questions%s" % (level, total, extra))
        print("  " + "  ".join(parts))
        if total:
            # By chance a quarter; far more lets a trainee guess by length.
            print("  correct option the longest: %d (%d %%)" % (longest, round(100.0 * longest / total)))


def main(argv):
    parser = argparse.ArgumentParser(description="Check and build the sample question bank.")
    parser.add_argument("--check", action="store_true",
                        help="check the sources only and print the counts")
    parser.add_argument("--source", default=os.path.join(ROOT, "sample", "source"),
                        help="folder of the UTF-8 sources (default: sample/source)")
    parser.add_argument("--out", default=os.path.join(ROOT, "sample"),
                        help="folder for the four bank files (default: sample)")
    args = parser.parse_args(argv)

    problems = Problems()
    levels, missing = load(args.source, args.check, problems)
    notes = check_counts(levels, missing, args.check, problems)

    for w in problems.warnings:
        print(w, file=sys.stderr)
    if args.check:
        print_counts(levels, missing)
        for n in notes:
            print(n)
    for e in problems.errors:
        print(e, file=sys.stderr)
    if problems.errors:
        print("%d problem(s); nothing written." % len(problems.errors) if not args.check
              else "%d problem(s)." % len(problems.errors), file=sys.stderr)
        return 1
    if args.check:
        print("sources OK")
        return 0

    files = build(levels)
    write_files(args.out, files)
    for name in files:
        print("wrote %s" % display(os.path.join(args.out, name)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
