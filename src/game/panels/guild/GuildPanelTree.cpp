// The guild window's tree from its layout file, and what its first activation completes:
// cloned controls, the description controls, the log list's scroll view and the bindings.
#include <algorithm>
#include <string_view>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "game/guild/GuildManagerOnline.h"
#include "game/guild/PlayerGuildOnline.h"
#include "game/panels/guild/GuildPanelSkin.h"
#include "game/panels/guild/GuildPanelUI.h"
#include "game/panels/islands/IslandPageUI.h"
#include "game/panels/market/MarketTree.h"
#include "game/shell/LocalizedText.h"
#include "render/PixelSprite.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/InputField.h"
#include "ui/LayoutGroup.h"
#include "ui/Mask.h"
#include "ui/RectTransform.h"
#include "ui/ScrollRect.h"
#include "ui/Text.h"

namespace tdw {

namespace {

// Gives null both for a name the layout lacks and for an object without a T. A control left out of
// the layout therefore does not stop BuildTree; code that uses the handles must test them.
template <class T>
T* Part(const MarketTree::Named& named, const char* name) {
  auto it = named.find(name);
  return it == named.end() ? nullptr : it->second->GetComponent<T>();
}
engine::GameObject* Object(const MarketTree::Named& named, const char* name) {
  auto it = named.find(name);
  return it == named.end() ? nullptr : it->second;
}

// The node of that name in a layout subtree, depth first.
const util::Json* NodeNamed(const util::Json& node, std::string_view name) {
  // The node itself is tested before its children, so when a name occurs twice the first one in
  // document order wins.
  if (util::GetOr(node, "name", "") == name) return &node;
  if (const util::Json* kids = util::FindMember(node, "children"); kids && kids->is_array())
    for (const util::Json& k : *kids)
      if (const util::Json* found = NodeNamed(k, name)) return found;
  return nullptr;
}

// Copies the values that place a rect within its parent, but not the parent itself. The two rects
// coincide only if their parents do. A null on either side leaves the target as it was.
void CopyRect(const ui::RectTransform* from, ui::RectTransform* to) {
  if (!from || !to) return;
  to->anchorMin = from->anchorMin;
  to->anchorMax = from->anchorMax;
  to->pivot = from->pivot;
  to->anchoredPosition = from->anchoredPosition;
  to->sizeDelta = from->sizeDelta;
}

}  // namespace

// Builds the window, then fills the member handles by name, the row templates, the icons and the
// islands page. If the file or its "window" node is missing it logs and returns early: layout_ is
// not set by this call.
void GuildPanelUI::BuildTree(engine::World& w) {
  auto doc = MarketTree::Load(w, LayoutFile);
  const util::Json* windowNode = doc ? util::FindMember(*doc, "window") : nullptr;
  if (!windowNode) {
    engine::Log::Error("[GuildPanelUI] {} okunamadı", LayoutFile);
    return;
  }
  // Filled by Build with the objects it creates, keyed by name; the lookups below read from it.
  // Renaming a node in the layout file therefore leaves its handle null, with no error logged
  // here.
  MarketTree::Named n;
  // The layout's frame is the window: it shows and hides, and the skin draws on it.
  if (engine::GameObject* frame = MarketTree::Build(w, *windowNode, root.Get(), n)) root = frame;
  closeButton = Part<ui::Button>(n, "CloseButton");
  noGuildPage = Object(n, "NoGuildPage");
  hasGuildPage = Object(n, "HasGuildPage");
  generalPage = Object(n, "GeneralPage");
  membersPage = Object(n, "MembersPage");
  islandsPage = Object(n, "IslandsPage");
  taxesPage = Object(n, "TaxesPage");
  alliancePage = Object(n, "AlliancePage");
  generalTabButton = Part<ui::Button>(n, "GeneralTabButton");
  membersTabButton = Part<ui::Button>(n, "MembersTabButton");
  islandsTabButton = Part<ui::Button>(n, "IslandsTabButton");
  taxesTabButton = Part<ui::Button>(n, "TaxesTabButton");
  allianceTabButton = Part<ui::Button>(n, "AllianceTabButton");
  searchInput = Part<ui::InputField>(n, "SearchInput");
  searchButton = Part<ui::Button>(n, "SearchButton");
  searchResultContent = Object(n, "SearchResultContent");
  noGuildStatusText = Part<ui::Text>(n, "NoGuildStatusText");
  createNameInput = Part<ui::InputField>(n, "CreateNameInput");
  createTagInput = Part<ui::InputField>(n, "CreateTagInput");
  createButton = Part<ui::Button>(n, "CreateButton");
  guildTitleText = Part<ui::Text>(n, "GuildTitleText");
  guildDateText = Part<ui::Text>(n, "GuildDateText");
  guildMemberCountText = Part<ui::Text>(n, "GuildMemberCountText");
  guildRoleText = Part<ui::Text>(n, "GuildRoleText");
  guildBankGoldText = Part<ui::Text>(n, "GuildBankGoldText");
  guildBankPearlText = Part<ui::Text>(n, "GuildBankPearlText");
  changeTagInput = Part<ui::InputField>(n, "ChangeTagInput");
  changeTagButton = Part<ui::Button>(n, "ChangeTagButton");
  changeNameInput = Part<ui::InputField>(n, "ChangeNameInput");
  changeNameButton = Part<ui::Button>(n, "ChangeNameButton");
  leaveButton = Part<ui::Button>(n, "LeaveButton");
  descriptionText = Part<ui::Text>(n, "DescriptionText");
  logContent = Object(n, "LogContent");
  memberContent = Object(n, "MemberContent");
  applicationContent = Object(n, "ApplicationContent");
  donateGoldInput = Part<ui::InputField>(n, "DonateGoldInput");
  donatePearlInput = Part<ui::InputField>(n, "DonatePearlInput");
  donateButton = Part<ui::Button>(n, "DonateButton");
  payMemberIdInput = Part<ui::InputField>(n, "PayMemberIdInput");
  payGoldInput = Part<ui::InputField>(n, "PayGoldInput");
  payButton = Part<ui::Button>(n, "PayButton");
  taxPercentInput = Part<ui::InputField>(n, "TaxPercentInput");
  taxSetButton = Part<ui::Button>(n, "TaxSetButton");
  taxInfoText = Part<ui::Text>(n, "TaxInfoText");
  enemyContent = Object(n, "EnemyContent");
  friendContent = Object(n, "FriendContent");
  relationTagInput = Part<ui::InputField>(n, "RelationTagInput");
  enemyButton = Part<ui::Button>(n, "EnemyButton");
  friendButton = Part<ui::Button>(n, "FriendButton");
  neutralTagInput = Part<ui::InputField>(n, "NeutralTagInput");
  neutralAddButton = Part<ui::Button>(n, "NeutralAddButton");
  // The row templates sit beside "window" in the document, not inside it, so they are not built
  // with the window; MakeRow takes one for each list row. A missing key leaves its slot untouched,
  // and FillAllianceList draws nothing without its template.
  for (auto [slot, key] : {std::pair{&searchRowPrefab, "searchRow"}, {&logRowPrefab, "logRow"},
                           {&memberRowPrefab, "memberRow"}, {&applicationRowPrefab, "applicationRow"},
                           {&allianceRowPrefab, "allianceRow"}})
    if (const util::Json* node = util::FindMember(*doc, key)) *slot = *node;
  for (auto [slot, file] : {std::pair{&onlineStatusIcon, "GuildUI/status_online"}, {&offlineStatusIcon, "GuildUI/status_offline"},
                             {&promoteToOfficerIcon, "GuildUI/rank_promote"}, {&demoteToMemberIcon, "GuildUI/rank_demote"}})
    *slot = render::PixelSprite::LoadPicture(file);
  if (engine::GameObject* page = islandsPage.Get()) islandPageUI = IslandPageUI::Build(w, page);
  // The bank and payment rows' currency icons.
  const auto gold = render::PixelSprite::LoadPicture("TopBarMenu/currency_gold");
  const auto pearl = render::PixelSprite::LoadPicture("TopBarMenu/currency_pearl");
  // Only direct children of these two pages are looked at; an icon nested deeper would keep the
  // layout's picture.
  for (engine::GameObject* page : {hasGuildPage.Get(), taxesPage.Get()}) {
    if (!page) continue;
    for (engine::GameObject* c : page->children()) {
      auto* img = c->GetComponent<ui::Image>();
      const bool isGold = c->name() == "GoldIcon";
      if (!img || (!isGold && c->name() != "PearlIcon")) continue;
      img->sprite = isGold ? gold : pearl;
      img->preserveAspect = true;
      // The icon is decoration, so it must not catch clicks meant for what lies beneath it.
      img->raycastTarget = false;
    }
  }
  // Kept for CloneControl, which reads nodes from it later. The move comes last because windowNode
  // and the row templates are read through doc above.
  layout_ = std::move(doc);
}

// Builds a second control from the layout node named sourceName, not from the live object, so
// listeners added to the source at run time are not carried over and callers must bind their own.
// It becomes a sibling of source. Returns null when no layout was kept, the node is not found, or
// source is null or has no parent.
engine::GameObject* GuildPanelUI::CloneControl(const char* sourceName, engine::GameObject* source, const char* name) {
  const util::Json* windowNode = layout_ ? util::FindMember(*layout_, "window") : nullptr;
  const util::Json* node = windowNode ? NodeNamed(*windowNode, sourceName) : nullptr;
  if (!node || !source || !source->parent()) return nullptr;
  util::Json copy = *node;
  // Renamed before the build so that the new object carries its own name; names of nodes below it
  // stay as in the source.
  copy["name"] = name;
  // A local map: the clone does not reach the window's handles by itself, so the caller has to
  // store it.
  MarketTree::Named named;
  engine::GameObject* clone = MarketTree::Build(world(), copy, source->parent(), named);
  // Takes the source's present place, which may differ from the one in the layout file.
  if (clone) CopyRect(ui::RectTransform::Of(source), ui::RectTransform::Of(clone));
  return clone;
}

// A clone's label: its localised labels take the key (an input field's only on its
// placeholder); without any, the placeholder or the first text gets the key's text.
void GuildPanelUI::SetCloneTexts(engine::GameObject* clone, const char* key, const char* fallback) {
  if (!clone) return;
  auto* field = clone->GetComponent<ui::InputField>();
  std::vector<LocalizedText*> labels;
  if (field) {
    if (auto* ph = field->placeholder.Get())
      if (auto* l = ph->Owner()->GetComponent<LocalizedText>()) labels.push_back(l);
  } else {
    labels = clone->GetComponentsInChildren<LocalizedText>(true);
  }
  if (clone->GetComponentInChildren<LocalizedText>(true)) {
    for (LocalizedText* l : labels) {
      // Key and fallback are both set before Refresh, so that it works from the new pair.
      l->key = key;
      l->turkishFallback = fallback;
      l->Refresh();
    }
    return;
  }
  ui::Text* target = nullptr;
  // The cast gives null when the placeholder is not a text, for instance a picture; the search
  // below then takes the first text in the clone.
  if (field) target = dynamic_cast<ui::Text*>(field->placeholder.Get());
  if (!target) target = clone->GetComponentInChildren<ui::Text>(true);
  // With no LocalizedText to refresh it, this text is looked up once, here.
  if (target) target->text = GuildManagerOnline::L(key, fallback);
}

void GuildPanelUI::SetUp() {
  // A second pass would add every listener again, and one click on the donate button would then
  // send two donations.
  if (setUp_) return;
  setUp_ = true;
  // Skips buttons the layout did not provide, so the calls below need no tests of their own.
  auto bind = [](ui::Button* b, auto&& f) {
    if (b) b->onClick.AddListener(f);
  };
  bind(closeButton.Get(), [this] { Hide(); });
  bind(createButton.Get(), [this] { CreateGuild(); });
  bind(leaveButton.Get(), [this] { LeaveGuild(); });
  bind(searchButton.Get(), [this] { SearchGuild(); });
  bind(changeTagButton.Get(), [this] { ChangeTag(); });
  // Creates its controls and binds its own button, as the description step after it does. Both
  // have to run before the skin is applied at the end.
  EnsureChangeNameControls();
  EnsureDescriptionControls();
  bind(donateButton.Get(), [this] { Donate(); });
  bind(payButton.Get(), [this] { PayMember(); });
  bind(taxSetButton.Get(), [this] { SetTax(); });
  bind(enemyButton.Get(), [this] { SetRelation(false); });
  bind(friendButton.Get(), [this] { SetRelation(true); });
  bind(neutralAddButton.Get(), [this] { RemoveRelation(); });
  ui::Button* tabs[] = {generalTabButton.Get(), membersTabButton.Get(), islandsTabButton.Get(), taxesTabButton.Get(),
                        allianceTabButton.Get()};
  // i is captured by value, so each tab keeps its own index; a reference would outlive the loop
  // variable.
  for (int i = 0; i < 5; ++i) bind(tabs[i], [this, i] { ShowGuildTab(i); });
  if (auto* f = createTagInput.Get()) f->characterLimit = 3;
  if (auto* f = changeTagInput.Get()) f->characterLimit = 3;
  WireLogList();
  // Comes last because it works on controls that must already exist, including the cloned ones and
  // the log list's scroll content.
  GuildPanelSkin::Apply(*this);
  // The typing flag follows the focused field (Update); the activation that was not Show hides
  // the window (Update).
}

// The layout may already hold the name controls; only those missing are cloned from the tag
// controls. The tag field and button serve as pattern and as position, so without both of them
// nothing is done.
void GuildPanelUI::EnsureChangeNameControls() {
  ui::InputField* tagField = changeTagInput.Get();
  ui::Button* tagButton = changeTagButton.Get();
  if (!tagField || !tagButton) return;
  auto above = [](engine::GameObject* go) {
    // Positive y points up: a tag field at y -100 puts the name field at y -67. CloneControl has
    // already laid the clone exactly over its source, so without this shift the two would overlap.
    if (auto* rt = ui::RectTransform::Of(go)) rt->anchoredPosition.y += 33;
  };
  if (!changeNameInput.Get()) {
    if (engine::GameObject* clone = CloneControl("ChangeTagInput", tagField->Owner(), "ChangeNameInput")) {
      changeNameInput = clone->GetComponent<ui::InputField>();
      // Clears the field without raising its change event.
      if (auto* f = changeNameInput.Get()) f->SetTextWithoutNotify("");
      above(clone);
      SetCloneTexts(clone, "GUILD_CHANGE_NAME_PLACEHOLDER", "Yeni Filo Adı");
    }
  }
  // Outside the branch above, so a name field that came from the layout gets the limit too. The
  // button's listener below is placed outside its branch for the same reason.
  if (auto* f = changeNameInput.Get()) f->characterLimit = 20;
  if (!changeNameButton.Get()) {
    if (engine::GameObject* clone = CloneControl("ChangeTagButton", tagButton->Owner(), "ChangeNameButton")) {
      changeNameButton = clone->GetComponent<ui::Button>();
      above(clone);
      SetCloneTexts(clone, "GUILD_CHANGE_NAME_BUTTON", "Filo Adını Değiştir");
    }
  }
  if (auto* b = changeNameButton.Get()) b->onClick.AddListener([this] { ChangeName(); });
}

void GuildPanelUI::EnsureDescriptionControls() {
  // Without a description text of its own, the general page's status text takes that role. If that
  // is missing too, none of the description controls are made.
  if (!descriptionText.Get())
    if (engine::GameObject* page = generalPage.Get())
      if (engine::GameObject* status = page->FindChild("HasGuildStatusText"))
        descriptionText = status->GetComponent<ui::Text>();
  ui::Text* desc = descriptionText.Get();
  if (!desc) return;
  // The description is typed by players, so markup in it has to show as plain characters.
  desc->richText = false;
  desc->enableAutoSizing = false;
  desc->fontSize = DescriptionFontSize;
  desc->enableWordWrapping = true;
  desc->alignment = ui::TextAnchor::UpperLeft;
  desc->margin = {8, 6, 8, 6};
  desc->overflow = ui::TextOverflow::Ellipsis;
  desc->text.clear();
  auto* descRect = ui::RectTransform::Of(desc->Owner());
  // Left edge on the description's left edge, bottom edge 6 px above its top edge.
  auto placeAbove = [descRect](engine::GameObject* go, float shiftRight) {
    auto* rt = ui::RectTransform::Of(go);
    if (!rt || !descRect) return;
    // The rect is measured from the description's pivot. For a 400 by 100 description with a
    // centred pivot at position (0, 0), r.x is -200 and r.y is -50, so the button's lower left
    // corner lands at x -200 plus the shift and y -50 + 100 + 6 = 56. The (0, 0) pivot is what
    // makes the anchored position mean that corner.
    const render::Rect r = descRect->rect();
    rt->anchorMin = descRect->anchorMin;
    rt->anchorMax = descRect->anchorMax;
    rt->pivot = {0, 0};
    rt->anchoredPosition = {descRect->anchoredPosition.x + r.x + shiftRight,
                            descRect->anchoredPosition.y + r.y + r.height + 6};
  };
  ui::Button* tagButton = changeTagButton.Get();
  if (!editDescriptionButton.Get() && tagButton)
    if (engine::GameObject* clone = CloneControl("ChangeTagButton", tagButton->Owner(), "EditDescriptionButton")) {
      SetCloneTexts(clone, "GUILD_DESC_EDIT_BUTTON", "Açıklamayı Düzenle");
      editDescriptionButton = clone->GetComponent<ui::Button>();
      placeAbove(clone, 0);
    }
  if (!cancelDescriptionButton.Get() && tagButton)
    if (engine::GameObject* clone = CloneControl("ChangeTagButton", tagButton->Owner(), "CancelDescriptionButton")) {
      cancelDescriptionButton = clone->GetComponent<ui::Button>();
      auto* rt = ui::RectTransform::Of(clone);
      // The cancel button stands to the right of the edit button with a gap of 8. It uses its own
      // width for the edit button's, as both are cloned from the same source: at a width of 160
      // the shift is 168. The width is read before placeAbove changes the anchors.
      placeAbove(clone, (rt ? rt->rect().width : 0) + 8);
      SetCloneTexts(clone, "GUILD_DESC_CANCEL_BUTTON", "İptal");
    }
  if (!descriptionInput.Get() && changeTagInput.Get())
    if (engine::GameObject* clone = CloneControl("ChangeTagInput", changeTagInput->Owner(), "DescriptionInput")) {
      // Replaces the rect CloneControl took from the tag field, giving the editor the same
      // placement values as the description text.
      CopyRect(descRect, ui::RectTransform::Of(clone));
      descriptionInput = clone->GetComponent<ui::InputField>();
      SetCloneTexts(clone, "GUILD_DESC_PLACEHOLDER", "Filo açıklamasını yaz...");
    }
  if (ui::InputField* in = descriptionInput.Get()) {
    in->SetTextWithoutNotify("");
    in->characterLimit = DescriptionCharLimit;
    in->lineType = ui::LineType::MultiLineNewline;
    if (auto* bg = in->Owner()->GetComponent<ui::Image>()) bg->color = {0, 0, 0, 0.25f};
    // Typed text and placeholder get the description's font size, alignment and wrapping, so that
    // the text looks alike while it is edited and after.
    for (ui::Text* t : {in->textComponent.Get(), dynamic_cast<ui::Text*>(in->placeholder.Get())}) {
      if (!t) continue;
      t->richText = false;
      t->alignment = ui::TextAnchor::UpperLeft;
      t->enableWordWrapping = true;
      t->fontSize = DescriptionFontSize;
    }
    // Starts inactive, so that the description text is what shows until editing begins.
    in->Owner()->SetActive(false);
  }
  // Runs after the text, both buttons and the field have been set up.
  UpdateDescriptionControls();
  if (auto* b = editDescriptionButton.Get()) b->onClick.AddListener([this] { OnEditDescriptionClicked(); });
  if (auto* b = cancelDescriptionButton.Get()) b->onClick.AddListener([this] { CancelDescriptionEdit(); });
}

// Log rows go into a scroll view's content: a list that scrolls gets a clipping viewport and
// a "Content" holding whatever the list held.
void GuildPanelUI::WireLogList() {
  // Settles where log rows go, in logRowsParent: the list itself when it has no ScrollRect,
  // otherwise the content object inside its viewport. Rows put straight into a scrolling list
  // would be neither clipped nor scrolled.
  engine::GameObject* list = logContent.Get();
  if (!list) return;
  auto* scroll = list->GetComponent<ui::ScrollRect>();
  if (!scroll) {
    EnsureTopLeftVerticalLayout(list, 40);
    logRowsParent = list;
    return;
  }
  // In a scrolling list the rows are arranged inside the content. A fitter or layout group left on
  // the list would go on sizing it to its children and placing the viewport as if it were a row.
  if (auto* fitter = list->GetComponent<ui::ContentSizeFitter>()) world().Destroy(fitter);
  if (auto* layout = list->GetComponent<ui::VerticalLayoutGroup>()) world().Destroy(layout);
  engine::GameObject* viewport = list->FindChild("Viewport");
  // An existing viewport or content is reused as it stands; only newly created ones get the
  // placement values set here.
  if (!viewport) {
    viewport = ui::CreateUiObject(world(), "Viewport", list);
    viewport->AddComponent<ui::RectMask2D>();
    if (auto* rt = ui::RectTransform::Of(viewport)) {
      rt->Stretch();
      rt->pivot = {0, 1};
    }
  }
  engine::GameObject* content = viewport->FindChild("Content");
  if (!content) {
    content = ui::CreateUiObject(world(), "Content", viewport);
    if (auto* rt = ui::RectTransform::Of(content)) {
      // Anchored along the viewport's top edge. With a sizeDelta of 0 the content is exactly as
      // wide as the viewport, and the top left pivot makes it grow downwards as rows are added.
      rt->anchorMin = {0, 1};
      rt->anchorMax = {1, 1};
      rt->pivot = {0, 1};
      rt->anchoredPosition = {0, 0};
      rt->sizeDelta = {0, 0};
    }
  }
  // Gathered first, because moving a child to another parent changes the list that children()
  // walks. The viewport is left out, since it holds the content and cannot be placed inside it.
  std::vector<engine::GameObject*> others;
  for (engine::GameObject* c : list->children())
    if (c != viewport) others.push_back(c);
  for (engine::GameObject* c : others)
    if (auto* rt = ui::RectTransform::Of(c)) rt->SetParent(content, false);
  // Set on each path through here, so the scroll view also follows a viewport or content that was
  // just created.
  scroll->viewport = ui::RectTransform::Of(viewport);
  scroll->content = ui::RectTransform::Of(content);
  EnsureTopLeftVerticalLayout(content, 0);
  logRowsParent = content;
}

}  // namespace tdw
