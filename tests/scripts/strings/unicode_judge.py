#!/usr/bin/env python3
"""For each code point given in decimal, prints the line that the Unicode test builds from the engine's answers:
name, numeric value and the four normal forms as code points in decimal.
"""
import sys
import unicodedata


def codepoints(text):
    return " ".join(str(ord(c)) for c in text)


def number(value):
    if value is None:
        return "nan"
    return ("%.10g" % value)


for argument in sys.argv[1:]:
    c = chr(int(argument))
    forms = [codepoints(unicodedata.normalize(form, c)) for form in ("NFC", "NFD", "NFKC", "NFKD")]
    print("|".join([unicodedata.name(c, ""), number(unicodedata.numeric(c, None))] + forms))
