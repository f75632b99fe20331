#!/usr/bin/python3
"""Summarises a .docx as python-docx sees it, one line per thing of interest.

P <style> [num=<numId>/<ilvl>] <text>    a body paragraph
T <rows>x<cols> header=<yes|no>           a table
L <r:id> <target>                         an external hyperlink
A <anchor>                                a hyperlink to a bookmark
B <name>                                  a bookmark
ERROR <what>                              a dangling reference
"""
import sys

import docx
import docx.table
import docx.text.paragraph
from docx.oxml.ns import qn


def main(path):
    document = docx.Document(path)
    body = document.element.body
    rels = document.part.rels
    bookmarks = {b.get(qn("w:name")) for b in body.iter(qn("w:bookmarkStart"))}
    numbering = document.part.numbering_part.element
    instances = {n.get(qn("w:numId")) for n in numbering.iter(qn("w:num"))}
    errors = []
    for child in body.iterchildren():
        if child.tag == qn("w:p"):
            paragraph = docx.text.paragraph.Paragraph(child, document)
            line = "P " + paragraph.style.name
            numPr = child.pPr.numPr if child.pPr is not None else None
            if numPr is not None:
                num_id = numPr.numId.val
                line += " num=%s/%s" % (num_id, numPr.ilvl.val)
                if str(num_id) not in instances:
                    errors.append("numbering instance %s missing" % num_id)
            text = "".join(t.text or "" for t in child.iter(qn("w:t")))
            print((line + " " + text).rstrip())
        elif child.tag == qn("w:tbl"):
            table = docx.table.Table(child, document)
            first = table.rows[0]._tr
            header = first.trPr is not None and first.trPr.find(qn("w:tblHeader")) is not None
            print("T %dx%d header=%s" % (len(table.rows), len(table.columns), "yes" if header else "no"))
    for link in body.iter(qn("w:hyperlink")):
        rid = link.get(qn("r:id"))
        anchor = link.get(qn("w:anchor"))
        if rid is not None:
            rel = rels.get(rid)
            if rel is None or not rel.is_external:
                errors.append("hyperlink %s has no external relationship" % rid)
            else:
                print("L %s %s" % (rid, rel.target_ref))
        if anchor is not None:
            print("A " + anchor)
            if anchor not in bookmarks:
                errors.append("anchor %s has no bookmark" % anchor)
    for name in sorted(bookmarks):
        print("B " + name)
    for error in errors:
        print("ERROR " + error)
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
