#!/usr/bin/env python3
"""The guides say what the one description of the keys and options says, each in its language:
every key of both windows with its action, every option with its text, and the features the game
has beyond the keys (shapes, calm effects, the settings file, the command line). Both guides have
the same pages."""
import re
import subprocess
import sys


def text_of(pdf):
    out = subprocess.run(["pdftotext", "-raw", pdf, "-"], check=True, capture_output=True, text=True).stdout
    return re.sub(r"\s+", " ", out)


def described(describe, lang):
    out = subprocess.run([describe, "--language", lang, "markdown"], check=True, capture_output=True,
                         text=True).stdout
    cells = []
    for line in out.splitlines():
        if line.startswith("| ") and not line.startswith("|---"):
            cells += [c.strip() for c in line.strip("|").split(" | ")]
    return cells[2:] if cells else []  # the first header row aside (each table has one)


def pages(pdf):
    info = subprocess.run(["pdfinfo", pdf], check=True, capture_output=True, text=True).stdout
    return int(re.search(r"^Pages:\s+(\d+)", info, re.M).group(1))


def main():
    describe, german, english = sys.argv[1:4]
    problems = []
    features = {
        "de": ["Formen auf den Steinen", "Ruhige Effekte", "KALEIDROP.conf", "--language", "Taste F"],
        "en": ["Shapes on the stones", "Calm effects", "KALEIDROP.conf", "--language", "Press F"],
    }
    for lang, pdf in (("de", german), ("en", english)):
        text = text_of(pdf)
        headers = {"Taste oder Klick", "Aktion", "Key or click", "Action"}
        for cell in described(describe, lang):
            if cell not in headers and cell not in text:
                problems.append(f"{pdf} lacks the description's “{cell}”")
        for word in features[lang]:
            if word not in text:
                problems.append(f"{pdf} says nothing of “{word}”")
    if pages(german) != pages(english):
        problems.append(f"the guides differ in length: {pages(german)} and {pages(english)} pages")
    for p in problems:
        print(p)
    if problems:
        sys.exit(1)
    print("both guides say what the description says")


if __name__ == "__main__":
    main()
