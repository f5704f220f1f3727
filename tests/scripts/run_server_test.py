#!/usr/bin/env python3
"""The server's run script against a stand-in server program: a restart status (75, or the
watchdog's 137) starts the server again with the same switches; any other status ends the
script with it."""
import os
import pathlib
import subprocess
import sys
import tempfile
import unittest

SCRIPT = pathlib.Path(sys.argv.pop(1) if len(sys.argv) > 1 else
                      pathlib.Path(__file__).resolve().parents[2] / "scripts" / "run-server.sh")

# Each start appends its switches to runs.txt and ends with the next status of statuses.txt.
FAKE_SERVER = """#!/usr/bin/env bash
dir="$(dirname "$0")"
echo "$*" >> "$dir/runs.txt"
n=$(wc -l < "$dir/runs.txt")
exit "$(sed -n "${n}p" "$dir/statuses.txt")"
"""


class RunServer(unittest.TestCase):
    def run_with(self, statuses):
        with tempfile.TemporaryDirectory() as tmp:
            folder = pathlib.Path(tmp)
            fake = folder / "fake-server"
            fake.write_text(FAKE_SERVER)
            fake.chmod(0o755)
            (folder / "statuses.txt").write_text("".join(f"{s}\n" for s in statuses))
            env = dict(os.environ, TDW_SKIP_BUILD="1", TDW_NO_DEVSITE="1", TDW_SERVER_BIN=str(fake),
                       XDG_DATA_HOME=str(folder / "data"))
            done = subprocess.run(["bash", str(SCRIPT), "-port", "7800"], env=env, capture_output=True, text=True,
                                  timeout=120)
            runs = (folder / "runs.txt").read_text().splitlines()
            return done, runs

    def test_statuses(self):
        cases = [
            # statuses the server ends with, the script's status, how many starts
            ([75, 0], 0, 2),
            ([75, 137, 3], 3, 3),
            ([1], 1, 1),
        ]
        for statuses, status, starts in cases:
            with self.subTest(statuses=statuses):
                done, runs = self.run_with(statuses)
                self.assertEqual(done.returncode, status, done.stderr)
                self.assertEqual(runs, ["-batchmode -nographics -port 7800"] * starts)
                self.assertEqual(done.stderr.count("starting it again"), starts - 1, done.stderr)


if __name__ == "__main__":
    unittest.main()
