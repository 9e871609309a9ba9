#!/usr/bin/python3
"""Chinese capital numerals of amounts, written apart from the client's
code as a reference for its tests: one amount per argument, one result
per output line (UTF-8)."""
import sys

DIGITS = "零壹贰叁肆伍陆柒捌玖"
UNITS = ["", "分", "角", "", "元", "拾", "佰", "仟", "万", "拾", "佰", "仟", "亿", "拾", "佰", "仟", "万"]


def capital(amount):
    text = "%.2f" % amount
    if len(text) > 16:
        return "出错!"
    out = ""

    def walk(i):
        nonlocal out
        if i >= len(text):
            return
        c = text[i]
        v = int(c) if c.isdigit() else 0
        r = len(text) - i
        if v == 0 and c != ".":
            marks = {12: "亿", 8: "万", 4: "元"}
            if out.endswith("零"):
                if r in marks:
                    out += marks[r]
                    out = out.replace("零" + marks[r], marks[r])
            elif r in marks:
                out += marks[r]
            elif r != 3:
                out += "零"
            out += "零"
        else:
            out += (DIGITS[v] if c != "." else "") + UNITS[r]
        walk(i + 1)
        for a, b in (("零零", "零"), ("零亿", "亿"), ("零万", "万"), ("亿万", "亿")):
            out = out.replace(a, b)

    walk(0)
    if out.endswith("元零"):
        out = out.replace("元零", "元整")
    if out.endswith("角零"):
        out = out.replace("角零", "角")
    if out.startswith("元零"):
        out = out[2:]
    out = out.replace("零元", "元")
    if out == "元整":
        out = "零元整"
    return out


for arg in sys.argv[1:]:
    if arg != "--":
        print(capital(float(arg)))
