#!/usr/bin/env python3
"""The layer check on small source trees: each kind of wrong include fails, naming the file,
the line and the include; an exception line allows one; a stale line and a knot of two state
folders fail whatever the exceptions say."""
import pathlib
import subprocess
import sys
import tempfile
import unittest

SCRIPT = pathlib.Path(sys.argv.pop(1) if len(sys.argv) > 1 else
                      pathlib.Path(__file__).resolve().parents[2] / "scripts" / "check-layers.py")

# A tree that passes: every include points down.
CLEAN = {
    "util/Strings.h": "",
    "engine/World.h": '#include "util/Strings.h"\n',
    "render/Sprite.h": '#include "engine/World.h"\n',
    "game/common/GameEvent.h": '#include "engine/World.h"\n',
    "game/data/ItemTable.h": '#include "game/common/GameEvent.h"\n',
    "game/player/PlayerStatsOnline.h": '#include "game/data/ItemTable.h"\n',
    "game/combat/PlayerCombatOnline.h": '#include "game/player/PlayerStatsOnline.h"\n',
    "game/combat/view/CombatVisuals.h": '#include "render/Sprite.h"\n#include "game/combat/PlayerCombatOnline.h"\n',
    "game/level/PlayerLevelOnline.h": '#include "game/combat/PlayerCombatOnline.h"\n',
    "game/panels/hud/HudPanel.h": '#include "game/combat/view/CombatVisuals.h"\n',
    "game/panels/bot/BotPlayer.h": '#include "game/panels/hud/HudPanel.h"\n#include "game/combat/view/CombatVisuals.h"\n',
    "game/network/GameModules.cpp": '#include "game/panels/hud/HudPanel.h"\n#include "game/panels/bot/BotPlayer.h"\n',
}


class CheckLayersTest(unittest.TestCase):
    def run_check(self, changes, exceptions=""):
        with tempfile.TemporaryDirectory() as tmp:
            src = pathlib.Path(tmp) / "src"
            for rel, text in {**CLEAN, **changes}.items():
                path = src / rel
                path.parent.mkdir(parents=True, exist_ok=True)
                path.write_text(text)
            exc = pathlib.Path(tmp) / "exceptions.txt"
            exc.write_text(exceptions)
            done = subprocess.run([sys.executable, str(SCRIPT), str(src), str(exc)],
                                  capture_output=True, text=True)
            return done.returncode, done.stdout

    def test_clean_tree_passes(self):
        rc, out = self.run_check({})
        self.assertEqual(rc, 0, out)

    def test_each_wrong_include_fails_with_file_line_and_include(self):
        cases = [
            ("a view header in state code", "game/player/PlayerStatsOnline.h",
             '#include "game/data/ItemTable.h"\n#include "game/combat/view/CombatVisuals.h"\n', 2,
             "game/combat/view/CombatVisuals.h", "state code includes views code"),
            ("a later subsystem in an earlier one", "game/combat/PlayerCombatOnline.h",
             '#include "game/player/PlayerStatsOnline.h"\n#include "game/level/PlayerLevelOnline.h"\n', 2,
             "game/level/PlayerLevelOnline.h", "combat/ (subsystem 6) includes the later level/ (subsystem 11)"),
            ("a render header in state code", "game/combat/PlayerCombatOnline.h",
             '#include "render/Sprite.h"\n', 1, "render/Sprite.h", "state code includes the client's render layer"),
            ("a panel in a state folder's view", "game/combat/view/CombatVisuals.h",
             '#include "game/panels/hud/HudPanel.h"\n', 1, "game/panels/hud/HudPanel.h",
             "the combat/view code includes panels/ (panels and shell build on the state views)"),
            ("the test bot in a panel", "game/panels/hud/HudPanel.h",
             '#include "game/panels/bot/BotPlayer.h"\n', 1, "game/panels/bot/BotPlayer.h",
             "panels/ includes panels/bot/ (the test bot drives the views, never the reverse)"),
            ("the test bot in a state folder's view", "game/combat/view/CombatVisuals.h",
             '#include "game/panels/bot/BotPlayer.h"\n', 1, "game/panels/bot/BotPlayer.h",
             "combat/ includes panels/bot/ (the test bot drives the views, never the reverse)"),
            ("the test bot in a state folder", "game/combat/PlayerCombatOnline.h",
             '#include "game/panels/bot/BotPlayer.h"\n', 1, "game/panels/bot/BotPlayer.h", "state code includes views code"),
            ("a render header in data", "game/data/ItemTable.h",
             '#include "render/Sprite.h"\n', 1, "render/Sprite.h", "data code includes the client's render layer"),
            ("a panel in common", "game/common/GameEvent.h",
             '#include "game/panels/hud/HudPanel.h"\n', 1, "game/panels/hud/HudPanel.h", "common code includes views code"),
            ("game code in a platform layer", "engine/World.h",
             '#include "game/common/GameEvent.h"\n', 1, "game/common/GameEvent.h", "the engine layer includes game code"),
            ("a client layer below it", "engine/World.h",
             '#include "render/Sprite.h"\n', 1, "render/Sprite.h", "the engine layer includes the render layer"),
        ]
        for name, rel, text, line, inc, why in cases:
            with self.subTest(name):
                rc, out = self.run_check({rel: text})
                self.assertEqual(rc, 1, out)
                self.assertIn(f'src/{rel}:{line}: includes "{inc}": {why}', out)

    def test_an_exception_line_allows_one_include_and_a_stale_line_fails(self):
        upward = {"game/combat/PlayerCombatOnline.h": '#include "game/level/PlayerLevelOnline.h"\n'}
        line = "src/game/combat/PlayerCombatOnline.h -> game/level/PlayerLevelOnline.h : a reason\n"
        # The upward include is not mutual here: level/ includes combat/ only in the clean tree,
        # so drop that include for this case.
        upward["game/level/PlayerLevelOnline.h"] = '#include "game/player/PlayerStatsOnline.h"\n'
        rc, out = self.run_check(upward, "# comment\n" + line)
        self.assertEqual(rc, 0, out)
        rc, out = self.run_check({}, line)
        self.assertEqual(rc, 1, out)
        self.assertIn("the exception for src/game/combat/PlayerCombatOnline.h matches no wrong include any more", out)

    def test_two_state_folders_that_include_each_other_fail_even_with_an_exception(self):
        upward = {"game/combat/PlayerCombatOnline.h": '#include "game/level/PlayerLevelOnline.h"\n'}
        line = "src/game/combat/PlayerCombatOnline.h -> game/level/PlayerLevelOnline.h : a reason\n"
        rc, out = self.run_check(upward, line)
        self.assertEqual(rc, 1, out)
        self.assertIn('src/game/combat/PlayerCombatOnline.h:1: includes "game/level/PlayerLevelOnline.h": '
                      'combat/ and level/ include each other (back: src/game/level/PlayerLevelOnline.h:1', out)
        # Folders of one subsystem rank are never ordered against each other, but may not knot.
        same_rank = {
            "game/castles/PlayerCastleOnline.h": '#include "game/level/PlayerLevelOnline.h"\n',
            "game/level/PlayerLevelOnline.h": '#include "game/castles/PlayerCastleOnline.h"\n',
        }
        rc, out = self.run_check(same_rank)
        self.assertEqual(rc, 1, out)
        self.assertIn("castles/ and level/ include each other", out)

    def test_a_state_folder_outside_the_table_fails(self):
        rc, out = self.run_check({"game/harbour/Harbour.h": ""})
        self.assertEqual(rc, 1, out)
        self.assertIn("the state folder harbour/ has no subsystem in the layer check's table", out)


if __name__ == "__main__":
    unittest.main(verbosity=1)
