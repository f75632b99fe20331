#!/usr/bin/python3
"""Checks the children of every property element in .docx packages against
the order of WordprocessingML's schema sequences.

  check_schema_order.py FILE.docx...

Prints one line per element whose children are out of order or not in its
sequence at all ("<part>: <path>: ..."); exits 1 when there is any. Strict
readers refuse such a part; lenient ones take it.
"""
import sys
import xml.etree.ElementTree as ElementTree
import zipfile

W = "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}"

# The run properties of CT_RPr (EG_RPrBase, then the change record).
RUN_PROPERTIES = [
    "rStyle", "rFonts", "b", "bCs", "i", "iCs", "caps", "smallCaps", "strike", "dstrike", "outline",
    "shadow", "emboss", "imprint", "noProof", "snapToGrid", "vanish", "webHidden", "color", "spacing",
    "w", "kern", "position", "sz", "szCs", "highlight", "u", "effect", "bdr", "shd", "fitText",
    "vertAlign", "rtl", "cs", "em", "lang", "eastAsianLayout", "specVanish", "oMath", "rPrChange",
]

# CT_PPrBase, then what CT_PPr adds.
PARAGRAPH_PROPERTIES = [
    "pStyle", "keepNext", "keepLines", "pageBreakBefore", "framePr", "widowControl", "numPr",
    "suppressLineNumbers", "pBdr", "shd", "tabs", "suppressAutoHyphens", "kinsoku", "wordWrap",
    "overflowPunct", "topLinePunct", "autoSpaceDE", "autoSpaceDN", "bidi", "adjustRightInd",
    "snapToGrid", "spacing", "ind", "contextualSpacing", "mirrorIndents", "suppressOverlap", "jc",
    "textDirection", "textAlignment", "textboxTightWrap", "outlineLvl", "divId", "cnfStyle", "rPr",
    "sectPr", "pPrChange",
]

SEQUENCES = {
    "rPr": RUN_PROPERTIES,
    "pPr": PARAGRAPH_PROPERTIES,
    "tcPr": [
        "cnfStyle", "tcW", "gridSpan", "hMerge", "vMerge", "tcBorders", "shd", "noWrap", "tcMar",
        "textDirection", "tcFitText", "vAlign", "hideMark", "headers", "cellIns", "cellDel",
        "cellMerge", "tcPrChange",
    ],
    "tblPr": [
        "tblStyle", "tblpPr", "tblOverlap", "bidiVisual", "tblStyleRowBandSize", "tblStyleColBandSize",
        "tblW", "jc", "tblCellSpacing", "tblInd", "tblBorders", "shd", "tblLayout", "tblCellMar",
        "tblLook", "tblCaption", "tblDescription", "tblPrChange",
    ],
    "pBdr": ["top", "left", "bottom", "right", "between", "bar"],
    "tblBorders": ["top", "left", "start", "bottom", "right", "end", "insideH", "insideV"],
    "tcBorders": ["top", "left", "start", "bottom", "right", "end", "insideH", "insideV", "tl2br", "tr2bl"],
    "numPr": ["ilvl", "numId", "numberingChange", "ins"],
    "lvl": [
        "start", "numFmt", "lvlRestart", "pStyle", "isLgl", "suff", "lvlText", "lvlPicBulletId",
        "legacy", "lvlJc", "pPr", "rPr",
    ],
    "style": [
        "name", "aliases", "basedOn", "next", "link", "autoRedefine", "hidden", "uiPriority",
        "semiHidden", "unhideWhenUsed", "qFormat", "locked", "personal", "personalCompose",
        "personalReply", "rsid", "pPr", "rPr", "tblPr", "trPr", "tcPr", "tblStylePr",
    ],
    "docDefaults": ["rPrDefault", "pPrDefault"],
    # Header and footer references come first, in any order among themselves.
    "sectPr": [
        "headerReference|footerReference", "footnotePr", "endnotePr", "type", "pgSz", "pgMar",
        "paperSrc", "pgBorders", "lnNumType", "pgNumType", "cols", "formProt", "vAlign", "noEndnote",
        "titlePg", "textDirection", "bidi", "rtlGutter", "docGrid", "printerSettings", "sectPrChange",
    ],
}

# The paragraph mark's run properties (w:pPr/w:rPr) start with four change
# records of their own.
PARAGRAPH_MARK_RUN_PROPERTIES = ["ins", "del", "moveFrom", "moveTo"] + RUN_PROPERTIES

PARTS = ["word/document.xml", "word/styles.xml", "word/numbering.xml"]


def rank_table(sequence):
    """Child name -> (its place in the sequence, whether it may repeat there)."""
    ranks = {}
    for rank, names in enumerate(sequence):
        for name in names.split("|"):
            ranks[name] = (rank, "|" in names)
    return ranks


RANKS = {name: rank_table(sequence) for name, sequence in SEQUENCES.items()}
PARAGRAPH_MARK_RANKS = rank_table(PARAGRAPH_MARK_RUN_PROPERTIES)


def local(tag):
    return tag[len(W):] if tag.startswith(W) else tag


def problems_in(part, root):
    found = []

    def walk(element, path):
        name = local(element.tag)
        children = [local(child.tag) for child in element]
        ranks = RANKS.get(name)
        if name == "rPr" and path.endswith("/pPr"):
            ranks = PARAGRAPH_MARK_RANKS
        if ranks is not None:
            last = -1
            for child in children:
                if child not in ranks:
                    found.append("%s: %s/%s: %s is not in its sequence" % (part, path, name, child))
                    continue
                rank, repeats = ranks[child]
                if rank < last or (rank == last and not repeats):
                    found.append("%s: %s/%s: %s out of order in (%s)" % (part, path, name, child, " ".join(children)))
                    break
                last = rank
        for child in element:
            walk(child, path + "/" + name)

    walk(root, "")
    return found


def main(paths):
    problems = []
    for path in paths:
        with zipfile.ZipFile(path) as package:
            names = set(package.namelist())
            for part in PARTS:
                if part in names:
                    problems += ["%s: %s" % (path, p) for p in problems_in(part, ElementTree.fromstring(package.read(part)))]
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
