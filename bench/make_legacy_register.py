#!/usr/bin/env python3
"""Writes an old-version Access register with COUNT issued cheques, for timing
the import: the tables and rows of the legacy test database, its cheques
repeated. The Access writer comes from the legacy fixture tools.

usage: make_legacy_register.py TOOLS_DIR OUT.mdb COUNT"""
import sys

tools, out, count = sys.argv[1], sys.argv[2], int(sys.argv[3])
sys.path.insert(0, tools)
import fixtures  # noqa: E402
import mkjet  # noqa: E402

tables = fixtures.schema(True)
xy_order = fixtures.XY_ORDER[:-2]
tables["XY"] = fixtures.xy_columns(xy_order, compressed_except=("M_A_Align",))
rows = fixtures.other_rows()
cheques = fixtures.pardakht_rows()
rows["D_Pardakht"] = [cheques[i % len(cheques)] for i in range(count)]
rows["XY"] = [[t.get(c) for c in xy_order] for t in fixtures.template_values()]
mkjet.write_mdb(out, [mkjet.Table(name, cols, rows[name], compressed=True) for name, cols in tables.items()],
                created=fixtures.CREATED)
