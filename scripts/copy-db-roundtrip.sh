#!/usr/bin/env bash
# Moves a register of 100,000 issued cheques from SQLite to a throwaway
# PostgreSQL server and back with `tarvandctl copy-db`, and compares every
# row (with its row number) of the original and the returned file. Times each
# leg. Usage: scripts/copy-db-roundtrip.sh [CHEQUES]
set -euo pipefail
cd "$(dirname "$0")/.."
count="${1:-100000}"
ctl="$(pwd)/${TARVAND_BUILD_DIR:-build}/bin/tarvandctl"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
"$ctl" init-db "$work/source.db"
sqlite3 "$work/source.db" <<SQL
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < $count)
INSERT INTO D_Pardakht (Bank, Sh_Cheek, Mablagh, Mablagh_S, Darvajh, Babat, Condition, DateSodorCheek,
                        Date_S_Cheek, Taeed, Chapshod, Sh_Elampardakht)
SELECT 'نمونه', 1000000 + i, (i % 5000) * 1000, printf('%,d', (i % 5000) * 1000), 'دريافت كننده ' || (i % 997),
       'بابت ' || (i % 31) || ' % _ ''', CASE i % 4 WHEN 0 THEN 'پاس شده ' ELSE 'مشخص نشده' END,
       printf('%04d/%02d/%02d', 1395 + i % 10, 1 + (i / 10) % 12, 1 + i % 29), '1403/01/01', 'تاييد نشده',
       'بدون ارسال', 1 FROM n;
DELETE FROM D_Pardakht WHERE rowid % 1000 = 7;
SQL
dump() { sqlite3 "$1" "SELECT rowid, * FROM D_Pardakht ORDER BY rowid" | sha256sum; }
export ctl work
PGPORT=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
export PGPORT
pg_virtualenv -t -o "listen_addresses=localhost" sh -c '
  set -e
  psql -q -c "CREATE DATABASE roundtrip" postgres
  url="postgresql://$PGUSER@localhost:$PGPORT/roundtrip"
  echo "SQLite -> PostgreSQL"; /usr/bin/time -f "%e s" "$ctl" copy-db --from "$work/source.db" --to "$url"
  echo "PostgreSQL -> SQLite"; /usr/bin/time -f "%e s" "$ctl" copy-db --from "$url" --to "$work/back.db"'
a=$(dump "$work/source.db"); b=$(dump "$work/back.db")
echo "source: $a"; echo "back:   $b"
[ "$a" = "$b" ] && echo "identical rows" || { echo "rows differ"; exit 1; }
