// The guild's islands page and the island panel on a client of the real server, built from
// their layout file: entries rebuilt at each refresh with the map, the local capture date and
// the tower slots (the record's count against the template's elements, the bar's fraction, the
// tier icons); a slot click opens the tower window on that island and slot. The island panel
// names the owner and lists the damage totals where the server's table is.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/guild/GuildModule.h"
#include "game/guild/GuildViewEvents.h"
#include "game/guild/GuildWorld.h"
#include "game/guild/IslandManager.h"
#include "game/guild/PlayerGuildOnline.h"
#include "game/panels/islands/GuildTowerManagePanelUI.h"
#include "game/panels/islands/IslandEntryUI.h"
#include "game/panels/islands/IslandInfoPanelUI.h"
#include "game/panels/islands/IslandPageUI.h"
#include "game/panels/islands/IslandSlotUI.h"
#include "render/Sprite.h"
#include "ui/Button.h"
#include "ui/EventSystem.h"
#include "ui/Image.h"
#include "ui/RichText.h"
#include "ui/Text.h"

namespace tdw {
namespace {

// Capture dates are local times: the test runs in one fixed zone, three hours east of UTC.
struct FixedZone {
  // Remembers the TZ in force before replacing it, so that the destructor can put the process back
  // as it was; tests running later in the same process read the same environment.
  FixedZone() {
    const char* tz = std::getenv("TZ");
    saved = tz ? tz : "";
    had = tz != nullptr;
    // In a POSIX zone string the offset is what has to be added to local time to reach UTC, so
    // minus three means three hours ahead of it.
    setenv("TZ", "TRT-3", 1);
    // The C library keeps the zone it last read; tzset makes it take the new TZ.
    tzset();
  }
  ~FixedZone() {
    // The flag tells a TZ that was unset from one set to an empty string: the first is removed
    // again, the second written back.
    if (had) setenv("TZ", saved.c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }
  std::string saved;
  bool had = false;
};

// A guild leader's client with the islands page and the tower window built in the client's own
// world. The three pointers refer to objects reached through gw, so they are valid only as long as
// the seat lives.
struct PageSeat {
  test::GuildWorld gw;
  test::PlayerWorld::Client* c = nullptr;
  IslandPageUI* page = nullptr;
  GuildTowerManagePanelUI* tower = nullptr;
  PageSeat() {
    // The same 51 and "Lead" are given to the client below, which makes that client the guild's
    // leader.
    gw.Found(51, "Harbor", "AB", "Lead");
    // The callback writes page and tower while the client is being added. Their null initialisers
    // have already run by then, so they cannot overwrite what it stores.
    c = &gw.w.AddClient(
        51,
        [this](engine::World& w) {
          GuildModule::InstallClientScene(w);
          tower = GuildTowerManagePanelUI::Build(w, nullptr);
          page = IslandPageUI::Build(w, nullptr);
        },
        "Lead");
  }
  engine::World& cw() { return *c->world; }
  // Enters the client's world for the length of the call, since outside such a scope the server's
  // world is the current one. A null list is allowed and counts as no islands.
  void Refresh(const std::vector<OwnedIslandInfo>* list) {
    engine::World::Scope scope(cw());
    page->Refresh(list);
  }
};

// Builds one record. Position 0 of tiers and hp belongs to slot 1, a tier of -1 marks an empty
// slot, and hp may be shorter than tiers.
OwnedIslandInfo Island(int id, int map, int layer, int maxTowers, std::vector<int32_t> tiers, std::vector<int32_t> hp,
                       int64_t captured) {
  OwnedIslandInfo i;
  i.islandId = id;
  i.mapNumber = map;
  i.mapLayer = layer;
  i.maxTowerCount = maxTowers;
  i.slotTiers = std::move(tiers);
  i.slotHpPercents = std::move(hp);
  i.captureTimestamp = captured;
  return i;
}

// Looks at the bar's own flag, not at its parents'. A slot without a bar counts as not showing
// one.
bool BarShown(const IslandSlotUI* s) { return s->hpBar.Get() && s->hpBar.Get()->gameObject().activeSelf(); }

// An empty list with an address, so that the pointer overload of Refresh can be tried with "no
// entries" as well as with null.
const std::vector<OwnedIslandInfo> kNone;

TEST(IslandPage, EntriesAreRebuiltFromTheRecordsWithTheirSlotsDatesAndIcons) {
  // Made before the seat and so destroyed after it: the fixed zone covers the client's whole life.
  FixedZone zone;
  PageSeat s;
  ASSERT_NE(s.page, nullptr) << "the page's layout file";
  ASSERT_NE(s.page->entryPrefab, std::nullopt);
  // Stays open to the end of the test, because the page is called directly from here on and not
  // through the seat's Refresh.
  engine::World::Scope scope(s.cw());
  // Island 7 puts several cases in one record: slot 1 has 37 %, slot 2 is empty although a
  // percentage is given, slot 3 has 150 %, slot 4 has no percentage, and slots 5 to 12 are not
  // listed at all. Island 9 has neither slots nor a capture time.
  const std::vector<OwnedIslandInfo> two{
      Island(7, 3, 2, 12, {0, -1, 2, 1}, {37, 100, 150}, 1'700'000'000),
      Island(9, 5, 1, 0, {}, {}, 0),
  };
  s.page->Refresh(two);
  std::vector<IslandEntryUI*> entries = s.page->Entries();
  ASSERT_EQ(entries.size(), 2u);
  IslandEntryUI* seven = entries[0];
  EXPECT_EQ(seven->islandId, 7);
  EXPECT_EQ(seven->islandNameText.Get()->text, "3/2");
  EXPECT_EQ(seven->captureDateText.Get()->text, "15/11/2023 01:13:20") << "22:13:20 UTC, three hours east";
  EXPECT_EQ(entries[1]->captureDateText.Get()->text, "") << "no capture time recorded";
  // Twelve elements although only four tiers were given; the slots past the list stay on the page
  // as empty ones.
  ASSERT_EQ(seven->slots.size(), 12u);
  for (size_t i = 0; i < seven->slots.size(); ++i) {
    // Slot numbers start at 1 while the vector starts at 0. The click handler depends on this
    // number and on the owner entry to name the slot it opens.
    EXPECT_EQ(seven->slots[i]->slotIndex, static_cast<int32_t>(i) + 1);
    EXPECT_EQ(seven->slots[i]->ownerEntry, seven);
  }
  // The expected look of slots 1 to 5: 37 becomes 0.37, the empty slot shows no bar whatever its
  // percentage, 150 is held at 1.0, a missing percentage counts as full, and the slot beyond the
  // tier list is drawn as empty.
  const struct {
    size_t slot;
    bool bar;
    float fill;
    int tier;  // the icon shown; -1 the empty-slot picture
  } shown[] = {{0, true, 0.37f, 0}, {1, false, 0, -1}, {2, true, 1.0f, 2}, {3, true, 1.0f, 1}, {4, false, 0, -1}};
  for (const auto& e : shown) {
    SCOPED_TRACE(e.slot + 1);
    IslandSlotUI* slot = seven->slots[e.slot];
    EXPECT_EQ(BarShown(slot), e.bar);
    if (e.bar) {
      EXPECT_FLOAT_EQ(slot->hpBar.Get()->fillAmount, e.fill);
    }
    EXPECT_TRUE(slot->towerIcon.Get()->enabled());
    // An empty slot keeps its icon enabled and swaps the picture for its own empty-slot sprite.
    EXPECT_EQ(slot->towerIcon.Get()->sprite, e.tier < 0 ? slot->emptySlotSprite : s.page->GetTowerIcon(e.tier));
  }
  // The tier icons: the overrides for tiers 0 to 2 before the definitions (whose pictures
  // the client-scene test loads).
  auto marked = [](const char* name) {
    // A sprite without a texture is enough here, because only its address and its name are
    // compared.
    auto sprite = std::make_shared<render::Sprite>(nullptr, render::Rect{0, 0, 8, 8}, engine::Vec2{0.5f, 0.5f}, 100.0f,
                                                   render::Border{});
    sprite->name = name;
    return sprite;
  };
  s.page->debugLeviathanSprite = marked("leviathan");
  s.page->debugHydraSprite = marked("hydra");
  s.page->debugTitanSprite = marked("titan");
  IslandTowerDefinition fourth;
  fourth.towerTier = 3;
  fourth.towerIcon = "Tower/icon_tier2";
  s.page->towerDefinitions.push_back(fourth);
  EXPECT_EQ(s.page->GetTowerIcon(0), s.page->debugLeviathanSprite);
  EXPECT_EQ(s.page->GetTowerIcon(1), s.page->debugHydraSprite) << "over the definition of tier 1";
  EXPECT_EQ(s.page->GetTowerIcon(2), s.page->debugTitanSprite);
  // A tier with neither an override nor a definition has no icon.
  EXPECT_EQ(s.page->GetTowerIcon(5), nullptr);
  // Slots get their icon when an entry is built, so the new overrides show only after another
  // refresh. That refresh replaces the entries, so seven and the old vector must not be used past
  // this point.
  s.page->Refresh(two);
  EXPECT_EQ(s.page->Entries()[0]->slots[3]->towerIcon.Get()->sprite->name, "hydra");
  EXPECT_EQ(s.page->Entries()[0]->slots[0]->towerIcon.Get()->sprite->name, "leviathan");

  // A refresh rebuilds every entry; none empties the page, which then says that the guild
  // owns no island.
  const auto emptyLine = [&] { return s.page->emptyText.Get() && s.page->emptyText->Owner()->activeInHierarchy(); };
  EXPECT_FALSE(emptyLine()) << "beside entries";
  s.page->Refresh(std::vector<OwnedIslandInfo>{two[1]});
  ASSERT_EQ(s.page->Entries().size(), 1u);
  EXPECT_EQ(s.page->Entries()[0]->islandId, 9);
  EXPECT_FALSE(emptyLine());
  // The cast gives both elements of the braced list one pointer type; a bare nullptr beside &kNone
  // would not deduce.
  for (const std::vector<OwnedIslandInfo>* none : {static_cast<const std::vector<OwnedIslandInfo>*>(nullptr), &kNone}) {
    s.page->Refresh(none);
    EXPECT_TRUE(s.page->Entries().empty());
    // The objects must have left the container by the time Refresh returns, with no frame stepped
    // in between.
    EXPECT_TRUE(s.page->contentRoot.Get()->children().empty());
    ASSERT_TRUE(emptyLine());
    EXPECT_EQ(s.page->emptyText->text, "Filonun henüz adası yok. Ele geçirilen adalar burada kuleleriyle listelenir.");
  }
}

TEST(IslandPage, TheRecordsTowerCountMeetsTheTemplatesSlotElements) {
  PageSeat s;
  engine::World::Scope scope(s.cw());
  // The entry's template is parsed JSON, so the test can copy it, shorten it and put the whole one
  // back afterwards.
  const util::Json full = *s.page->entryPrefab;
  // Returns a copy of the full template with its "Slots" children cut to n elements; the original
  // is left alone for the next case.
  auto withSlots = [&](size_t n) {
    util::Json t = full;
    for (util::Json& child : t["children"])
      if (child["name"] == "Slots") child["children"].get_ref<util::Json::array_t&>().resize(n);
    return t;
  };
  // Every listed slot holds a tower, so a visible bar means that the slot was filled from the
  // record and a missing one that it was left over.
  const std::vector<int32_t> tiers(12, 1);
  // The template decides how many elements exist and the record how many are filled: 6 elements
  // with 12 towers fill 6, and 12 elements with 4 towers fill 4. A tower count of 0 sets no limit,
  // so the twelve listed tiers fill all 12.
  const struct {
    size_t elements;
    int maxTowers;
    size_t towers;  // slots from the record; the rest are empty
  } cases[] = {{6, 12, 6}, {12, 4, 4}, {12, 0, 12}, {12, 12, 12}};
  for (const auto& k : cases) {
    SCOPED_TRACE(std::to_string(k.elements) + " elements, " + std::to_string(k.maxTowers) + " towers");
    // The template is read at each refresh, so exchanging it between cases is enough.
    s.page->entryPrefab = withSlots(k.elements);
    s.page->Refresh(std::vector<OwnedIslandInfo>{Island(4, 1, 1, k.maxTowers, tiers, {}, 5)});
    ASSERT_EQ(s.page->Entries().size(), 1u);
    const auto& slots = s.page->Entries()[0]->slots;
    ASSERT_EQ(slots.size(), k.elements);
    for (size_t i = 0; i < slots.size(); ++i) {
      EXPECT_EQ(BarShown(slots[i]), i < k.towers) << "slot " << i + 1;
      if (i < k.towers) {
        EXPECT_FLOAT_EQ(slots[i]->hpBar.Get()->fillAmount, 1.0f) << "no percentage: full";
      }
    }
  }

  // Without a container the page is left unchanged.
  s.page->entryPrefab = full;
  // Puts exactly one entry on the page, so that the count checked below can tell "unchanged" from
  // "cleared".
  s.page->Refresh(std::vector<OwnedIslandInfo>{Island(4, 1, 1, 0, {}, {}, 5)});
  // Keeps hold of the container, which the page itself can no longer reach after the next line.
  engine::Handle<engine::GameObject> content = s.page->contentRoot;
  s.page->contentRoot = nullptr;
  // With a container this call would have emptied the page.
  s.page->Refresh(nullptr);
  EXPECT_EQ(content.Get()->children().size(), 1u);
}

TEST(IslandPage, ASlotClickOpensTheTowerWindowOnItsIslandAndSlot) {
  PageSeat s;
  std::vector<GuildTowerSlotShown> records;
  // Declared after records and therefore destroyed before it, as the handler writes into that
  // vector.
  ViewSubscription heard =
      ViewEvent<GuildTowerSlotShown>::Subscribe(s.cw(), [&](const GuildTowerSlotShown& e) { records.push_back(e); });
  s.Refresh(nullptr);
  // The two islands differ in id and in slot count, so opening the wrong entry, or passing the
  // vector position instead of the slot number, would give other values than 7 and 3.
  const std::vector<OwnedIslandInfo> list{Island(2, 1, 1, 0, {0}, {}, 5), Island(7, 3, 2, 0, {0, 0, 0}, {}, 5)};
  s.Refresh(&list);
  ASSERT_EQ(s.page->Entries().size(), 2u);
  // Lets two frames pass, to show that filling the page does not open the window by itself.
  s.gw.w.Step(2);
  ASSERT_FALSE(s.tower->IsShown());
  {
    // Only the click runs inside the client's world; the block ends before the worlds are stepped
    // again.
    engine::World::Scope scope(s.cw());
    ui::PointerEventData click;
    // The second entry is island 7, and position 2 in its slots is slot number 3.
    s.page->Entries()[1]->slots[2]->OnPointerClick(click);
  }
  EXPECT_TRUE(s.tower->IsShown());
  EXPECT_EQ(s.tower->currentIslandId, 7);
  EXPECT_EQ(s.tower->currentSlotIndex, 3);
  // The window opens during the click, but its record needs a round trip to the server, so the
  // worlds are stepped until it comes.
  ASSERT_TRUE(s.gw.w.StepUntil([&] { return !records.empty(); })) << "the window asked the server";
  EXPECT_EQ(records[0].snapshot.islandId, 7);
  EXPECT_EQ(records[0].snapshot.slotIndex, 3);
}

// The island panel where the server's damage table is (a host), and on a client without it.
TEST(IslandInfoPanel, NamesTheOwnerAndListsTheDamageHighestFirst) {
  test::GuildWorld gw;
  GuildData* own = gw.Found(61, "Harbor", "AB", "Lead");
  GuildData* raiders = gw.Found(62, "Raiders", "RD", "Raid");
  ASSERT_NE(own, nullptr);
  ASSERT_NE(raiders, nullptr);
  // No scope is entered for this part: the host's world is already current, and Instance() below
  // finds the panel and the manager that belong to it.
  engine::World& host = gw.w.world();
  IslandInfoPanelUI* panel = IslandInfoPanelUI::Build(host, nullptr);
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(IslandInfoPanelUI::Instance(), panel);
  EXPECT_FALSE(panel->root.Get()->activeSelf()) << "hidden when made";
  IslandManager& islands = *IslandManager::Instance();

  // Shown before any owner or damage is entered, which gives the text for an unowned island and an
  // empty list.
  panel->ShowIsland(6, "Ada 6");
  EXPECT_EQ(panel->islandNameText.Get()->text, "Ada 6");
  EXPECT_EQ(panel->ownerText.Get()->text, "Sahipsiz Ada");
  EXPECT_TRUE(panel->damageContent.Get()->children().empty());

  // Owner and tag are written straight into the manager, so no capture has to be played out.
  islands.islandOwners[6] = raiders->guildId;
  // An owner tag as another player's client could have written it.
  const std::string tag = "<B>";
  islands.islandOwnerTags[6] = tag;
  // With positive guild ids this sum is larger than either of them, so it cannot be one of the two
  // guilds founded above.
  const int stranger = own->guildId + raiders->guildId + 40;
  // The totals go in as middle, lowest, highest, so neither the order of adding nor its reverse
  // gives the expected list.
  islands.ServerAddDamage(6, own->guildId, 1'500'000);
  islands.ServerAddDamage(6, stranger, 20'000);
  islands.ServerAddDamage(6, raiders->guildId, 2'750'000);
  panel->ShowIsland(6, "Ada 6");
  EXPECT_EQ(panel->currentIslandId, 6);
  // StripTags would remove a tag that was still markup. "<B>" surviving it shows that the panel
  // escaped the text before displaying it.
  EXPECT_EQ(ui::RichText::StripTags(panel->ownerText.Get()->text), "Sahip: [" + tag + "]")
      << "a tag reads as typed, never as markup";
  std::vector<std::pair<std::string, std::string>> rows;
  // Each row carries two texts, the guild first and its total second. The argument true includes
  // inactive objects in the search.
  for (engine::GameObject* row : panel->damageContent.Get()->children()) {
    auto texts = row->GetComponentsInChildren<ui::Text>(true);
    ASSERT_EQ(texts.size(), 2u);
    rows.emplace_back(ui::RichText::StripTags(texts[0]->text), texts[1]->text);
  }
  const std::vector<std::pair<std::string, std::string>> expected{
      {"[" + tag + "]", "2.750.000"},
      {"[" + std::to_string(stranger) + "]", "20.000"},
  };
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0], expected[0]) << "the owner's tag, the highest total";
  // Only the total of this row is checked; how the second guild is named is left open.
  EXPECT_EQ(rows[1].second, "1.500.000");
  EXPECT_EQ(rows[2], expected[1]) << "a guild whose tag this side does not know: its id";
  // Closing also forgets the island: the id goes back to -1.
  panel->closeButton.Get()->onClick.Invoke();
  EXPECT_FALSE(panel->root.Get()->activeSelf());
  EXPECT_EQ(panel->currentIslandId, -1);

  // A client's registry has no totals: no rows.
  auto& c = gw.w.AddClient(63, [](engine::World& w) { GuildModule::InstallClientScene(w); });
  // From here on the client's world is current, so Build and ShowIsland work with the client's
  // registry and not the host's.
  engine::World::Scope scope(*c.world);
  IslandInfoPanelUI* remote = IslandInfoPanelUI::Build(*c.world, nullptr);
  ASSERT_NE(remote, nullptr);
  // The same island that has three totals on the host lists nothing here.
  remote->ShowIsland(6, "Ada 6");
  EXPECT_TRUE(remote->damageContent.Get()->children().empty());
}

}  // namespace
}  // namespace tdw
