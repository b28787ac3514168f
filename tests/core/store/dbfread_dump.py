#!/usr/bin/env python3
"""Prints a .DBF file's fields and rows as JSON, as an independent reader sees them."""
import datetime
import json
import sys

from dbfread import DBF


def plain(value):
    if isinstance(value, datetime.date):
        return value.isoformat()
    return value


table = DBF(sys.argv[1], load=True, ignore_missing_memofile=True)
print(json.dumps({
    "encoding": table.encoding,
    "fields": [[f.name, f.type, f.length, f.decimal_count] for f in table.fields],
    "records": [[plain(v) for v in r.values()] for r in table.records],
}, ensure_ascii=False))
