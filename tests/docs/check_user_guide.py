#!/usr/bin/env python3
"""Checks the built user guide PDF with readers we did not write: qpdf finds
no damage, pdffonts sees every font embedded with a Unicode map, and
pdftotext finds the text of every heading of the Markdown source. Writes its
cases as GoogleTest-style JSON so that ./wendle counts them.

Usage: check_user_guide.py GUIDE.md GUIDE.pdf RESULTS.json"""
import json
import re
import subprocess
import sys


def run(*command):
    return subprocess.run(command, capture_output=True, text=True)


def headings(markdown):
    """ATX headings outside fenced code, as plain text."""
    found, fence = [], None
    for line in markdown.splitlines():
        stripped = line.strip()
        marker = re.match(r"(`{3,}|~{3,})", stripped)
        if marker:
            if fence is None:
                fence = marker.group(1)[0]
            elif stripped[0] == fence:
                fence = None
            continue
        match = re.match(r" {0,3}#{1,6}\s+(.*?)\s*#*\s*$", line)
        if fence is None and match:
            text = re.sub(r"[`*_]|\\(?=\W)", "", match.group(1))
            found.append(text)
    return found


def words(text):
    return " ".join(text.split())


def check_structure(pdf):
    result = run("qpdf", "--check", pdf)
    # 0: no problems; 3: warnings only, which still count as damage here.
    if result.returncode != 0:
        return [f"qpdf --check exit {result.returncode}: {result.stdout}{result.stderr}"]
    return []


def check_fonts(pdf):
    result = run("pdffonts", pdf)
    if result.returncode != 0:
        return [f"pdffonts failed: {result.stderr}"]
    rows = result.stdout.splitlines()[2:]
    if not rows:
        return ["no fonts in the guide"]
    problems = []
    for row in rows:
        # The last five columns: emb, sub, uni, object number, generation.
        columns = row.split()
        emb, uni = columns[-5], columns[-3]
        if emb != "yes" or uni != "yes":
            problems.append(f"font not embedded with a Unicode map: {row}")
    return problems


def check_headings(markdown, pdf):
    result = run("pdftotext", "-enc", "UTF-8", pdf, "-")
    if result.returncode != 0:
        return [f"pdftotext failed: {result.stderr}"]
    text = words(result.stdout)
    wanted = headings(markdown)
    if len(wanted) < 10:
        return [f"only {len(wanted)} headings found in the Markdown"]
    return [f"heading not in the PDF's text: {h!r}" for h in wanted if words(h) not in text]


def main():
    markdown_path, pdf, results = sys.argv[1:4]
    with open(markdown_path, encoding="utf-8") as source:
        markdown = source.read()
    cases = [
        ("QpdfFindsNoDamage", check_structure(pdf)),
        ("EveryFontEmbeddedWithUnicodeMap", check_fonts(pdf)),
        ("TextHoldsEveryHeading", check_headings(markdown, pdf)),
    ]
    report = {"testsuites": [{"name": "UserGuidePdf", "testsuite": []}]}
    for name, problems in cases:
        case = {"name": name, "status": "RUN", "result": "COMPLETED"}
        if problems:
            case["failures"] = [{"failure": p} for p in problems]
            for p in problems:
                print(f"UserGuidePdf.{name}: {p}")
        report["testsuites"][0]["testsuite"].append(case)
    with open(results, "w", encoding="utf-8") as out:
        json.dump(report, out)
    failed = sum(1 for _, problems in cases if problems)
    print(f"{len(cases) - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
