#!/usr/bin/env python3
"""db_all of 10,000 rows x 10 columns through talvoris-host, beside the floor
of a one-row db_all over the same pipe: the difference is what reading,
converting and printing the rows costs."""
import base64
import json
import os
import subprocess
import sys
import tempfile
import time

HOST = os.environ.get("TALVORIS_HOST", os.path.join(os.path.dirname(__file__), "..", "build", "bin", "talvoris-host"))
ROUNDS = 10


class Host:
    def __init__(self, home):
        env = dict(os.environ, HOME=home, XDG_DATA_HOME=os.path.join(home, "data"))
        self.process = subprocess.Popen(
            [HOST, "--test-credential-store=memory", "--test-kdf=cheap"],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, env=env, text=True)
        self.next_id = 0

    def call(self, cmd, **args):
        self.next_id += 1
        self.process.stdin.write(json.dumps({"id": self.next_id, "cmd": cmd, "args": args}) + "\n")
        self.process.stdin.flush()
        reply = json.loads(self.process.stdout.readline())
        if "error" in reply:
            sys.exit(f"{cmd} failed: {reply['error']}")
        return reply["ok"]

    def close(self):
        self.process.stdin.close()
        self.process.wait()


def timed(host, sql):
    best = float("inf")
    for _ in range(ROUNDS):
        start = time.perf_counter()
        rows = host.call("db_all", sql=sql, params=[])
        best = min(best, time.perf_counter() - start)
    return best, len(rows)


def main():
    with tempfile.TemporaryDirectory() as home:
        host = Host(home)
        host.call("vault_create", password="heslo na meranie", secret=base64.b64encode(bytes(16)).decode())
        columns = ", ".join(f"c{i}" for i in range(10))
        values = ", ".join(["n", "'text ' || n", "n * 0.5"] * 3 + ["n % 7"])
        host.call("db_exec", sql=f"CREATE TABLE t({columns}); "
                                 f"WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < 10000) "
                                 f"INSERT INTO t SELECT {values} FROM s;")
        floor, _ = timed(host, "SELECT 1 AS one")
        full, count = timed(host, "SELECT * FROM t")
        host.close()
    print(f"{'benchmark':<40}{'best of ' + str(ROUNDS):>16}")
    print(f"{'host db_all, 1 row (floor)':<40}{floor * 1000:>13.2f} ms")
    print(f"{f'host db_all, {count} rows x 10 columns':<40}{full * 1000:>13.2f} ms")


if __name__ == "__main__":
    main()
