#!/usr/bin/env python3
"""Writes src/generator/reserved_words.inc: the words GnuCOBOL will not take as the names a
generated program declares, and src/generator/c_names.inc: the names the C compiler behind
cobc will not take as a PROGRAM-ID.

The candidates of the first table are every word `cobc --list-reserved` lists (reserved
words, the obsolete context-sensitive words and the internal registers). Context-sensitive
words are reserved only in some places, so each candidate is tried with `cobc -fsyntax-only`
in the places a generated name stands in: as the data file's name, as a data name (record,
key group, record item and screen item) and as the PROGRAM-ID of a classic program, and as a
record item that a SCREEN SECTION item enters (USING) in a program of the screen dialect. A
word that compiles in all four is left out; the others are listed with the places that reject
it.

The PROGRAM-ID becomes the name of a C function, exactly as written, so it must not be an
identifier of the C headers cobc's output includes (FILE, EOF, printf ...). The candidates of
the second table are the identifiers of those headers that could be COBOL words; each is tried
as the PROGRAM-ID with `cobc -x`, and the ones that fail are listed, case kept.

Run from the repository root whenever the GnuCOBOL version changes:
    python3 tools/reserved_words.py
"""

import concurrent.futures
import os
import re
import subprocess
import sys
import tempfile

OUTPUT = "src/generator/reserved_words.inc"
C_OUTPUT = "src/generator/c_names.inc"

# A program shaped like a generated one, in free format like the sample skeleton. FILE,
# REC, KEY, ITEM, SCREEN and PROGRAM stand for the names under test.
PROBE = """\
 IDENTIFICATION DIVISION.
 PROGRAM-ID.     {PROGRAM}.
 ENVIRONMENT DIVISION.
 INPUT-OUTPUT SECTION.
 FILE-CONTROL.
     SELECT {FILE} ASSIGN TO DISK
                     ORGANIZATION IS INDEXED
                     ACCESS MODE IS DYNAMIC
                     RECORD KEY IS {KEY}
                     FILE STATUS IS WS-FILE-STATUS.
 DATA DIVISION.
 FILE SECTION.
 FD {FILE}    LABEL RECORD IS STANDARD
       VALUE OF FILE-ID IS 'PROBE.DAT'.
 01  {REC}.
     05  {KEY}.
         07  {ITEM}                PIC 9(06).
     05  PROBE-NAME               PIC X(10).
 WORKING-STORAGE SECTION.
 01  WS-FILE-STATUS             PIC XX VALUE "00".
 01  COMPARE-TABLES.
     05  COMPARE-VALUE-9        PIC S9(20)V9(9) COMP-3 OCCURS 99 TIMES.
 01  PRINT-01.
     05  FILLER                 PIC X(17) VALUE " Customer No     ".
     05  {SCREEN}               PIC 999999.
 PROCEDURE DIVISION.
 P-0000-MAIN.
     OPEN I-O {FILE}.
     IF WS-FILE-STATUS = "35"
         OPEN OUTPUT {FILE}
         CLOSE {FILE}
     MOVE ZERO TO {KEY}.
     START {FILE} KEY > {KEY} INVALID KEY
         CONTINUE.
     READ {FILE} NEXT AT END
         CONTINUE.
     MOVE ZEROS TO {ITEM}.
     MOVE {ITEM} TO {SCREEN}.
     MOVE ZEROS TO {SCREEN}.
     MOVE {ITEM} TO COMPARE-VALUE-9 (01).
     DISPLAY (01, 1) PRINT-01.
     ACCEPT (01, 27) {ITEM} WITH
             AUTO-SKIP UPDATE.
     READ {FILE}     INVALID KEY
         CONTINUE.
     REWRITE {REC}
         INVALID KEY CONTINUE.
     WRITE {REC}
         INVALID KEY CONTINUE.
     DELETE {FILE} RECORD.
     CLOSE {FILE}.
     STOP RUN.
"""

# A program shaped like one of the screen dialect: a record item entered through a screen
# item, and an item only shown.
SCREEN_PROBE = """\
 >>SOURCE FORMAT IS FREE
 IDENTIFICATION DIVISION.
 PROGRAM-ID.     {PROGRAM}.
 ENVIRONMENT DIVISION.
 CONFIGURATION SECTION.
 SPECIAL-NAMES.
     CRT STATUS IS CRT-KEY.
 INPUT-OUTPUT SECTION.
 FILE-CONTROL.
     SELECT {FILE} ASSIGN TO DISK
                     ORGANIZATION IS INDEXED
                     ACCESS MODE IS DYNAMIC
                     RECORD KEY IS {KEY}
                     FILE STATUS IS WS-FILE-STATUS.
 DATA DIVISION.
 FILE SECTION.
 FD {FILE}    LABEL RECORD IS STANDARD
       VALUE OF FILE-ID IS 'PROBE.DAT'.
 01  {REC}.
     05  {KEY}.
         07  {ITEM}                PIC 9(06).
     05  PROBE-NAME               PIC X(10).
 WORKING-STORAGE SECTION.
 01  CRT-KEY                    PIC 9(4) VALUE ZERO.
 01  WS-FILE-STATUS             PIC XX VALUE "00".
 01  PR-PROBE-NAME              PIC X(10).
 SCREEN SECTION.
 01  FORM-SCREEN BLANK SCREEN PROMPT CHARACTER IS " ".
     05  LINE 01 COL 02 VALUE "Customer No".
     05  {SCREEN} LINE 01 COL 27 UNDERLINE AUTO
         USING {ITEM}
         PIC 999999.
     05  LINE 02 COL 27 HIGHLIGHT
         FROM PR-PROBE-NAME
         PIC X(10).
 PROCEDURE DIVISION.
 P-0000-MAIN.
     OPEN I-O {FILE}.
     MOVE ZEROS TO {ITEM}.
     DISPLAY FORM-SCREEN.
     ACCEPT {SCREEN}.
     READ {FILE}     INVALID KEY
         CONTINUE.
     REWRITE {REC}
         INVALID KEY CONTINUE.
     CLOSE {FILE}.
     STOP RUN.
"""

NAMES = {"PROGRAM": "PROBE", "FILE": "PROBE", "REC": "PROBE-REC", "KEY": "PROBE-KEY",
         "ITEM": "PROBE-NO", "SCREEN": "PR-PROBE-NO"}

# The places tried: the probe, and the probe names a word replaces in each.
PLACES = {
    "file": (PROBE, [("FILE",)]),
    "data": (PROBE, [("REC",), ("KEY",), ("ITEM",), ("SCREEN",)]),
    "program": (PROBE, [("PROGRAM",)]),
    "screen": (SCREEN_PROBE, [("ITEM",)]),
}


def candidates():
    listing = subprocess.run(["cobc", "--list-reserved"], capture_output=True, text=True,
                             check=True).stdout
    words = []
    for line in listing.splitlines():
        m = re.match(r"([A-Z0-9][A-Z0-9-]*)(\s|$)", line)
        if m and m.group(1) not in ("Reserved", "Extra", "Internal"):
            words.append(m.group(1))
    return sorted(set(words))


def compiles(directory, word, slots, whole=False, probe=PROBE):
    """Whether the probe compiles with word in slots: its syntax only, or whole to a program
    (through the C compiler), in a directory of its own."""
    names = dict(NAMES)
    for slot in slots:
        names[slot] = word
    shape = "screen-" if probe is SCREEN_PROBE else ""
    where = os.path.join(directory, shape + "-".join((word,) + slots) + ("-x" if whole else ""))
    os.makedirs(where, exist_ok=True)
    path = os.path.join(where, "probe.cob")
    with open(path, "w") as f:
        f.write(probe.format(**names))
    command = ["cobc", "-free", "-x" if whole else "-fsyntax-only", "probe.cob"]
    return subprocess.run(command, cwd=where, capture_output=True).returncode == 0


def c_candidates(directory):
    """Identifiers, letters and digits only, of the C headers cobc's output includes."""
    where = os.path.join(directory, "c-source")
    os.makedirs(where, exist_ok=True)
    with open(os.path.join(where, "probe.cob"), "w") as f:
        f.write(PROBE.format(**NAMES))
    subprocess.run(["cobc", "-free", "-C", "probe.cob"], cwd=where, check=True)
    with open(os.path.join(where, "probe.c")) as f:
        headers = [line for line in f if re.match(r"\s*#\s*include\s*<", line)]
    flags = subprocess.run(["cob-config", "--cflags"], capture_output=True, text=True,
                           check=True).stdout.split()
    text = subprocess.run(["gcc", "-E", "-dD"] + flags + ["-"], input="".join(headers),
                          capture_output=True, text=True, check=True).stdout
    text = "\n".join(line for line in text.splitlines() if not line.startswith("# "))
    return sorted({w for w in re.findall(r"\b[A-Za-z][A-Za-z0-9]*\b", text) if len(w) <= 31})


def rejecting_places(directory, word):
    return [place for place, (probe, variants) in PLACES.items()
            if any(not compiles(directory, word, slots, probe=probe) for slots in variants)]


def main():
    with tempfile.TemporaryDirectory() as directory:
        if not compiles(directory, "PROBE", ()) or not compiles(directory, "PROBE", (),
                                                                 probe=SCREEN_PROBE):
            sys.exit("a probe program itself does not compile")
        words = candidates()
        identifiers = c_candidates(directory)
        with concurrent.futures.ThreadPoolExecutor(os.cpu_count()) as pool:
            places = list(pool.map(lambda w: rejecting_places(directory, w), words))
            c_rejected = list(pool.map(
                lambda w: not compiles(directory, w, ("PROGRAM",), whole=True), identifiers))
    version = subprocess.run(["cobc", "--version"], capture_output=True,
                             text=True).stdout.splitlines()[0]
    flags = {"file": "File", "data": "Data", "program": "Program", "screen": "Screen"}
    with open(OUTPUT, "w") as out:
        out.write("// Generated by tools/reserved_words.py from `cobc --list-reserved` of\n")
        out.write("// " + version + "; do not edit. Each word with the places where cobc\n")
        out.write("// rejects it as a name of the generated program.\n")
        for word, where in zip(words, places):
            if where:
                out.write('{"%s", %s},\n' % (word, " | ".join("Place::" + flags[p] for p in where)))
    with open(C_OUTPUT, "w") as out:
        out.write("// Generated by tools/reserved_words.py from the C headers that the output of\n")
        out.write("// " + version + " includes; do not edit. Names, case kept, that fail as a\n")
        out.write("// PROGRAM-ID when cobc -x compiles the program.\n")
        for word, rejected in zip(identifiers, c_rejected):
            if rejected:
                out.write('"%s",\n' % word)


if __name__ == "__main__":
    main()
