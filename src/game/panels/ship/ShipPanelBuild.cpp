// The ship window as the game scene authors it: plain named objects, no look of their own
// beyond their old background picture; ShipPanelSkin styles them when the window starts.
#include <string>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/panels/combat/ShipCombatStatsPanelUI.h"
#include "game/panels/common/TooltipUI.h"
#include "game/panels/hud/TopPanelUI.h"
#include "game/panels/market/RedeemPanelUI.h"
#include "game/panels/ship/ShipDepotUI.h"
#include "game/panels/common/DraggablePanel.h"
#include "game/panels/ship/FavoriteDesignsPanelUI.h"
#include "game/panels/ship/RuntimePathInputUI.h"
#include "game/panels/ship/ShipPanelSkin.h"
#include "game/panels/ship/ShipPanelUI.h"
#include "game/panels/ship/ShipSkinButtonUI.h"
#include "game/panels/ship/ShipSupportPageUI.h"
#include "game/shell/LocalizedText.h"
#include "render/PixelSprite.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/Dropdown.h"
#include "ui/Image.h"
#include "ui/InputField.h"
#include "ui/LayoutElement.h"
#include "ui/LayoutGroup.h"
#include "ui/Mask.h"
#include "ui/RectTransform.h"
#include "ui/ScrollRect.h"
#include "ui/Text.h"

namespace tdw {

using engine::GameObject;
using engine::Vec2;
using render::Color;
using ui::RectTransform;
using ui::TextAnchor;

namespace {

// One opaque dark fill shared by the pages, the info column and the amount popup, so a single
// change here recolours all of them.
constexpr Color kPlain{0.16f, 0.14f, 0.12f, 1};

// The base of almost every widget below. Anchors and pivot stay as CreateUiObject leaves them, so
// a caller that hangs an object on an edge has to set them afterwards. Where an axis is stretched,
// its size is then a difference from the parent's span, which is why some callers pass a width of
// 0.
GameObject* Obj(engine::World& w, const std::string& name, GameObject* parent, Vec2 pos, Vec2 size) {
  GameObject* g = ui::CreateUiObject(w, name, parent);
  auto* r = RectTransform::Of(g);
  r->anchoredPosition = pos;
  r->sizeDelta = size;
  return g;
}

// Stretched over its parent instead of given a size, so every page follows the window frame when
// that is resized.
GameObject* Page(engine::World& w, const std::string& name, GameObject* parent) {
  GameObject* g = ui::CreateUiObject(w, name, parent);
  RectTransform::Of(g)->Stretch();
  g->AddComponent<ui::Image>()->color = kPlain;
  return g;
}

// Labels take no raycasts, otherwise the text would catch clicks meant for the button or input
// field under it. Wrapping is off by default; callers whose text may run over several lines switch
// it on.
ui::Text* Label(engine::World& w, const std::string& name, GameObject* parent, Vec2 pos, Vec2 size, float fontSize,
                const std::string& text = {}, TextAnchor align = TextAnchor::MiddleCenter) {
  auto* t = Obj(w, name, parent, pos, size)->AddComponent<ui::Text>();
  t->fontSize = fontSize;
  t->alignment = align;
  t->raycastTarget = false;
  t->enableWordWrapping = false;
  t->text = text;
  return t;
}

// The child must keep the name "Label": BuildDepotPage finds the text again by that name. The size
// handed to the label does not last, because the stretch replaces it with the button's area less 4
// units at the sides and 2 at top and bottom.
ui::Button* Button(engine::World& w, const std::string& name, GameObject* parent, Vec2 pos, Vec2 size,
                   const std::string& text, float fontSize = 15) {
  GameObject* g = Obj(w, name, parent, pos, size);
  auto* img = g->AddComponent<ui::Image>();
  img->color = Color(0.3f, 0.25f, 0.18f, 1);
  auto* b = g->AddComponent<ui::Button>();
  b->targetGraphic = img;
  auto* t = Label(w, "Label", g, {0, 0}, size, fontSize, text);
  RectTransform::Of(t->Owner())->Stretch(4, 2, 4, 2);
  t->enableWordWrapping = true;
  return b;
}

// The label (a text, or a button's first text) keeps the key's text in the language shown.
template <typename T>
T* Keyed(T* labelled, const char* key, const char* turkish) {
  // Handing the same pointer back lets the call wrap a creation expression inside an assignment.
  // The buttons passed through here are therefore created with an empty text; the key supplies the
  // words.
  LocalizedText::Keep(labelled, key, turkish);
  return labelled;
}

// A vertical scroll list: the view (with its image), a masked viewport and the content the
// rows go into, grown by its layout.
RectTransform* ScrollList(engine::World& w, const std::string& name, GameObject* parent, Vec2 pos, Vec2 size,
                          bool grid) {
  // The nesting is view, Viewport, Content, and the result is the innermost one.
  // BuildFavoriteDesignsPanel climbs two parents from it to reach the view, so another level in
  // between would break that code.
  GameObject* view = Obj(w, name, parent, pos, size);
  view->AddComponent<ui::Image>()->color = Color(0.1f, 0.09f, 0.08f, 1);
  auto* scroll = view->AddComponent<ui::ScrollRect>();
  GameObject* viewport = ui::CreateUiObject(w, "Viewport", view);
  RectTransform::Of(viewport)->Stretch(4, 4, 4, 4);
  // Nearly transparent, so the view's own fill shows through while the viewport still has a
  // graphic of its own.
  viewport->AddComponent<ui::Image>()->color = Color(1, 1, 1, 0.01f);
  viewport->AddComponent<ui::RectMask2D>();
  GameObject* content = ui::CreateUiObject(w, "Content", viewport);
  auto* cr = RectTransform::Of(content);
  // Spans the viewport's width and hangs from its top edge. With the pivot at the top, added rows
  // make the content grow downwards and the first row stays where it is; a zero width difference
  // keeps it exactly as wide as the viewport.
  cr->anchorMin = {0, 1};
  cr->anchorMax = {1, 1};
  cr->pivot = {0.5f, 1};
  cr->sizeDelta = {0, 0};
  if (grid) {
    // Default cells for small item pictures: four columns need 4 * 64 + 3 * 6 + 2 * 6 = 286 units
    // of width. The design page replaces cell size, spacing and column count after the call.
    auto* g = content->AddComponent<ui::GridLayoutGroup>();
    g->cellSize = {64, 64};
    g->spacing = {6, 6};
    g->padding = {6, 6, 6, 6};
    g->constraint = ui::GridLayoutGroup::Constraint::FixedColumnCount;
    g->constraintCount = 4;
  } else {
    auto* v = content->AddComponent<ui::VerticalLayoutGroup>();
    v->spacing = 6;
    v->padding = {8, 8, 8, 8};
    // Rows are made as wide as the list but keep the height they were created with. A caller that
    // wants heights taken from a LayoutElement has to turn childControlHeight on, as the
    // favourites list does.
    v->childControlWidth = true;
    v->childControlHeight = false;
    v->childForceExpandHeight = false;
  }
  // The content starts with no height. The fitter takes the height the layout group asks for, and
  // without it there would be nothing to scroll however many rows are added.
  content->AddComponent<ui::ContentSizeFitter>()->verticalFit = ui::FitMode::PreferredSize;
  scroll->content = engine::Handle<RectTransform>(cr);
  scroll->viewport = engine::Handle<RectTransform>(RectTransform::Of(viewport));
  scroll->horizontal = false;
  scroll->movementType = ui::MovementType::Clamped;
  return cr;
}

template <typename T>
engine::Handle<T> H(T* p) {
  // Deduces the type from the pointer. Where a field wants a handle to a base type, such as
  // Graphic, the handle is spelled out instead.
  return engine::Handle<T>(p);
}

// Creates the widgets and hands each one to the panel as a handle. Most of them are created at the
// origin with provisional sizes; only the skin buttons and the info column are given a place here.
void BuildGeneralPage(engine::World& w, ShipPanelUI* panel, GameObject* page) {
  panel->profileImage = H(Obj(w, "ProfileImage", page, {0, 0}, {100, 100})->AddComponent<ui::Image>());
  panel->profileImage.Get()->sprite = render::PixelSprite::LoadPicture("ShipPanel/default_profile");
  panel->selectImageButton = H(Keyed(Button(w, "SelectImageButton", page, {0, 0}, {100, 30}, {}), "SHIP_PANEL_SELECT_IMAGE", "Fotoğraf Seç"));
  Keyed(Label(w, "ShipName", page, {0, 0}, {100, 24}, 15, {}), "SHIP_PANEL_CAPTAIN_NAME", "Kaptan adı");
  GameObject* input = Obj(w, "UsernameInput", page, {0, 0}, {100, 30});
  input->AddComponent<ui::Image>()->color = Color(0.1f, 0.1f, 0.1f, 1);
  auto* field = input->AddComponent<ui::InputField>();
  auto* text = Label(w, "Text", input, {0, 0}, {100, 30}, 15, {}, TextAnchor::MiddleLeft);
  // The typed text and the hint get the same insets, so the hint stands exactly where the first
  // typed letter will appear.
  RectTransform::Of(text->Owner())->Stretch(8, 2, 8, 2);
  auto* hint = Keyed(Label(w, "Placeholder", input, {0, 0}, {100, 30}, 15, {}, TextAnchor::MiddleLeft), "SHIP_PANEL_NAME_HINT",
                    "Kaptan adı...");
  RectTransform::Of(hint->Owner())->Stretch(8, 2, 8, 2);
  field->textComponent = H(text);
  // The placeholder field holds a Graphic, not a Text, so H would deduce the wrong handle type
  // here.
  field->placeholder = engine::Handle<ui::Graphic>(hint);
  field->characterLimit = 32;
  panel->usernameInput = H(field);
  panel->saveButton = H(Button(w, "SaveButton", page, {0, 0}, {100, 30}, ShipPanelUI::L("SHIP_PANEL_SAVE_NAME", "Kaydet")));
  panel->redeemCodeButton =
      H(Keyed(Button(w, "RedeemCodeButton", page, {0, 0}, {100, 30}, {}), "SHIP_PANEL_REDEEM_CODE", "Kod Kullan"));
  panel->shipPreviewImage = H(Obj(w, "ShipPreviewImage", page, {0, 0}, {100, 100})->AddComponent<ui::Image>());
  panel->shipDesignNameText = H(Label(w, "ShipDesignNameText", page, {0, 0}, {200, 30}, 18,
                                      ShipPanelUI::L("UI_SHIP_DESIGN_DEFAULT", "Gemi tasarımı")));
  // The first three elite designs at one click, under the ship's picture.
  for (int i = 0; i < 3; ++i) {
    // The buttons stand 98 units apart and are 90 wide, which leaves 8 between neighbours: their
    // offsets from ShipX0 are 48, 146 and 244.
    const float x = ShipPanelSkin::ShipX0 + 48 + 98 * static_cast<float>(i);
    auto* b = Button(w, "SkinButton_" + std::to_string(i + 1), page, {x, -236}, {90, 62}, {});
    b->Owner()->GetComponent<ui::Image>()->sprite = render::PixelSprite::LoadPicture("ShipPanel/skin_button");
    b->Owner()->GetComponent<ui::Image>()->type = ui::ImageType::Sliced;
    b->Owner()->GetComponent<ui::Image>()->color = render::Color::White();
    auto* pic = Obj(w, "Picture", b->Owner(), {0, 0}, {80, 54})->AddComponent<ui::Image>();
    // The picture covers most of the button, so it must let clicks through to it.
    pic->raycastTarget = false;
    // The two lists run in parallel: entry i of the images belongs to entry i of the buttons.
    // Object names count from 1, so entry 0 is "SkinButton_1".
    panel->skinButtons.emplace_back(b);
    panel->skinButtonImages.emplace_back(pic);
  }
  GameObject* info = Obj(w, "InfoPanel", page, {360, 0}, {220, 480});
  info->AddComponent<ui::Image>()->color = kPlain;
  const char* names[8] = {"UserIdText", "RegisterDateText", "PremiumDateText", "LevelText",
                          "XpText",     "EpText",           "BattlePointText", "FleetText"};
  // Runs parallel to the names above, and position i in both must mean the same row. The pointers
  // lead to the panel's own fields, so the loop fills those directly. Each row shows "-" until a
  // value is written; a ninth row needs both arrays and the loop bound changed.
  engine::Handle<ui::Text>* rows[8] = {&panel->userIdText, &panel->registerDateText, &panel->premiumDateText,
                                       &panel->levelText,  &panel->xpText,           &panel->epText,
                                       &panel->battlePointText, &panel->fleetText};
  for (int i = 0; i < 8; ++i) *rows[i] = H(Label(w, names[i], info, {0, 0}, {200, 30}, 15, "-", TextAnchor::MiddleLeft));
}

void BuildDesignPage(engine::World& w, ShipPanelUI* panel, GameObject* page) {
  // Background, fill and text are created in the order they have to lie over one another: later
  // siblings cover earlier ones. Moving the background down would hide the fill and the figure.
  GameObject* bar = Obj(w, "EliteBar", page, {0, 0}, {900, 26});
  Obj(w, "Background", bar, {0, 0}, {900, 26})->AddComponent<ui::Image>()->color = Color(0.1f, 0.1f, 0.1f, 1);
  RectTransform::Of(bar->FindChild("Background"))->Stretch();
  panel->eliteBarFill = H(Obj(w, "Fill", bar, {0, 0}, {900, 20})->AddComponent<ui::Image>());
  panel->eliteBarText = H(Label(w, "EliteBarText", bar, {0, 0}, {900, 26}, 15));
  RectTransform::Of(panel->eliteBarText.Get()->Owner())->Stretch();
  RectTransform* content = ScrollList(w, "SkinScrollView", page, {0, 0}, {900, 400}, true);
  auto* grid = content->gameObject().GetComponent<ui::GridLayoutGroup>();
  // Replaces the small item cells ScrollList sets up. Five cards need 5 * 150 + 4 * 26 + 2 * 6 =
  // 866 units, which fits the 892 left of the 900 wide view after the viewport's insets of 4 on
  // each side.
  grid->cellSize = {150, 179};
  grid->spacing = {26, 16};
  grid->constraintCount = 5;
  grid->childAlignment = TextAnchor::UpperCenter;
  panel->skinContent = H(content);

  // The card every design is copied from: picture, name, lock with its reason, star.
  GameObject* card = Obj(w, "SkinCardTemplate", page, {0, 0}, {150, 179});
  card->AddComponent<ui::Image>();
  card->AddComponent<ui::Button>();
  card->AddComponent<ui::CanvasGroup>();
  card->AddComponent<ItemTooltipTrigger>();
  Obj(w, "Preview", card, {0, 0}, {140, 140})->AddComponent<ui::Image>();
  auto* name = Label(w, "Name", card, {0, 0}, {134, 24}, 15);
  name->color = render::Color::White();
  GameObject* lock = Obj(w, "Lock", card, {0, 0}, {52, 52});
  lock->AddComponent<ui::Image>();
  // A child of the lock, so showing or hiding the lock takes its reason along. At -40 it sits
  // below the 52 high lock picture, whose lower edge is at -26.
  auto* lockText = Label(w, "LockText", lock, {0, -40}, {140, 20}, 13);
  lockText->color = render::Color::FromBytes(255, 160, 140, 255);
  lockText->outlineShare = 0.2f;
  GameObject* fav = Obj(w, "FavoriteButton", card, {0, 0}, {24, 24});
  auto* favImage = fav->AddComponent<ui::Image>();
  // An almost invisible square that gives the star button its clickable area. The star picture
  // above it ignores raycasts, so empty and full stars react over the same 24 by 24 units whatever
  // their shape.
  favImage->color = render::Color(0, 0, 0, 0.01f);
  fav->AddComponent<ui::Button>()->targetGraphic = engine::Handle<ui::Graphic>(favImage);
  auto* star = Obj(w, "Icon", fav, {0, 0}, {24, 24})->AddComponent<ui::Image>();
  star->raycastTarget = false;
  star->preserveAspect = true;
  RectTransform::Of(star->Owner())->Stretch();
  auto* tmpl = card->AddComponent<ShipSkinButtonUI>();
  tmpl->starEmpty = render::PixelSprite::LoadPicture("ShipPanel/star_empty");
  tmpl->starFull = render::PixelSprite::LoadPicture("ShipPanel/star_full");
  // Switched off so that the template itself is not shown as a card; a copy has to be switched on
  // before it can be seen.
  card->SetActive(false);
  panel->cardTemplate = H(tmpl);
  GameObject* dd = Obj(w, "SkinCategoryDropdown", page, {300, 219}, {200, 30});
  dd->AddComponent<ui::Image>();
  panel->skinCategoryDropdown = H(dd->AddComponent<ui::Dropdown>());
}

ShipDepotUI* BuildDepotPage(engine::World& w, GameObject* page) {
  // The component wakes after its references are in place: the page is built inactive.
  page->SetActive(false);
  auto* depot = page->AddComponent<ShipDepotUI>();
  GameObject* dd = Obj(w, "CategoryDropdown", page, {0, 0}, {200, 30});
  dd->AddComponent<ui::Image>();
  auto* dropdown = dd->AddComponent<ui::Dropdown>();
  auto* caption = Label(w, "Label", dd, {0, 0}, {200, 30}, 15, {}, TextAnchor::MiddleLeft);
  RectTransform::Of(caption->Owner())->Stretch(10, 2, 10, 2);
  dropdown->captionText = H(caption);
  depot->categoryDropdown = H(dropdown);
  // The ship's four combat figures, written by their own component while the page shows.
  auto* figures = page->AddComponent<ShipCombatStatsPanelUI>();
  figures->attackPowerText = H(Label(w, "AttackPowerText", page, {0, 0}, {200, 30}, 15, {}, TextAnchor::MiddleLeft));
  figures->cannonRangeText = H(Label(w, "CannonRangeText", page, {0, 0}, {200, 30}, 15, {}, TextAnchor::MiddleLeft));
  figures->cannonSpeedText = H(Label(w, "CannonSpeedText", page, {0, 0}, {200, 30}, 15, {}, TextAnchor::MiddleLeft));
  figures->shipSpeedText = H(Label(w, "ShipSpeedText", page, {0, 0}, {200, 30}, 15, {}, TextAnchor::MiddleLeft));
  depot->depotTitleText = H(Label(w, "DepotTitleText", page, {0, 0}, {200, 28}, 16));
  depot->equippedTitleText = H(Label(w, "EquippedTitleText", page, {0, 0}, {200, 28}, 16));
  depot->depotContent = H(ScrollList(w, "DepotScrollView", page, {0, 0}, {200, 400}, true));
  depot->equippedContent = H(ScrollList(w, "EquippedScrollView", page, {0, 0}, {200, 400}, true));
  // The object names speak of sides, but the handles below decide the work: "RightButton" equips
  // the strongest and "LeftButton" takes everything off. They stand one above the other, covering
  // 6 to 126 and -126 to -6, with 12 units between them.
  auto* strongest = Button(w, "RightButton", page, {0, 66}, {54, 120}, {}, 10);
  auto* all = Button(w, "LeftButton", page, {0, -66}, {54, 120}, {}, 10);
  depot->autoEquipStrongestButton = H(strongest);
  depot->unequipAllButton = H(all);
  // Relies on the child name given by Button above. Both buttons were created without a text, so
  // the depot component receives the labels as well as the buttons.
  depot->autoEquipStrongestButtonLabel = H(strongest->Owner()->FindChild("Label")->GetComponent<ui::Text>());
  depot->unequipAllButtonLabel = H(all->Owner()->FindChild("Label")->GetComponent<ui::Text>());

  // One list entry: its picture and its amount; the tooltip names it.
  GameObject* slot = Obj(w, "DepotSlotTemplate", page, {0, 0}, {64, 64});
  slot->AddComponent<ui::Image>()->color = Color(0.2f, 0.18f, 0.15f, 1);
  auto* icon = Obj(w, "Icon", slot, {0, 4}, {50, 50})->AddComponent<ui::Image>();
  // Lets the pointer through to the slot, which carries the tooltip trigger.
  icon->raycastTarget = false;
  auto* amount = Label(w, "AmountText", slot, {0, -22}, {62, 18}, 13, {}, TextAnchor::LowerRight);
  amount->outlineShare = 0.15f;
  slot->AddComponent<ItemTooltipTrigger>();
  slot->SetActive(false);
  depot->slotTemplate = engine::Handle<GameObject>(slot);

  // Created after the lists and the slot template so that it lies over them. All its parts are
  // children of this one object, so the depot component can show or hide the whole question
  // through a single handle.
  GameObject* popup = Obj(w, "AmountPopup", page, {0, 0}, {480, 240});
  popup->AddComponent<ui::Image>()->color = kPlain;
  depot->amountPopup = engine::Handle<GameObject>(popup);
  depot->amountPopupTitleText = H(Label(w, "AmountPopupTitleText", popup, {0, 84}, {440, 44}, 20));
  depot->amountPopupInfoText = H(Label(w, "AmountPopupText", popup, {0, 40}, {440, 44}, 16));
  GameObject* input = Obj(w, "AmountInput", popup, {0, -8}, {160, 36});
  input->AddComponent<ui::Image>();
  auto* field = input->AddComponent<ui::InputField>();
  auto* text = Label(w, "Text", input, {0, 0}, {160, 36}, 15, {}, TextAnchor::MiddleCenter);
  RectTransform::Of(text->Owner())->Stretch(8, 2, 8, 2);
  field->textComponent = H(text);
  // Digits only, and at most nine characters: the largest entry, 999999999, still fits a signed
  // 32-bit number, whose limit is 2147483647.
  field->contentType = ui::ContentType::IntegerNumber;
  field->characterLimit = 9;
  depot->amountInput = H(field);
  depot->minusButton = H(Button(w, "MinusButton", popup, {-120, -8}, {44, 36}, "-", 20));
  depot->plusButton = H(Button(w, "PlusButton", popup, {120, -8}, {44, 36}, "+", 20));
  depot->moveButton = H(Keyed(Button(w, "YesButton", popup, {-90, -78}, {160, 32}, {}), "SHIP_DEPOT_MOVE", "Taşı"));
  depot->cancelButton = H(Keyed(Button(w, "NoButton", popup, {90, -78}, {160, 32}, {}), "SHIP_DEPOT_CANCEL", "İptal"));
  // The two components on the page can wake now that all their handles are set. The page does not
  // stay visible: BuildShipPanel switches it off again once every page is built.
  page->SetActive(true);
  return depot;
}

void BuildSupportPage(engine::World& w, GameObject* page) {
  // Same order as the depot page: inactive while the component's list, row template and icons are
  // filled in, active again at the end.
  page->SetActive(false);
  auto* support = page->AddComponent<ShipSupportPageUI>();
  support->content = H(ScrollList(w, "SupportView", page, {0, 0}, {900, 480}, false));
  GameObject* row = Obj(w, "SupportRowTemplate", page, {0, 0}, {900, 56});
  row->AddComponent<ui::Image>()->color = Color(0.18f, 0.16f, 0.13f, 1);
  // The row's own height and this preferred height are both 56. The list is built with
  // childControlHeight off and so uses the row's own height; keep the two equal so that switching
  // the layout's control on changes nothing.
  row->AddComponent<ui::LayoutElement>()->preferredHeightValue = 56;
  auto* icon = Obj(w, "Icon", row, {0, 0}, {44, 44})->AddComponent<ui::Image>();
  icon->preserveAspect = true;
  icon->raycastTarget = false;
  auto* ir = RectTransform::Of(icon->Owner());
  // Picture and name hang on the row's left edge, the time on its right, so a wider row only opens
  // the space between them. The 44 wide picture centred at 34 covers 12 to 56, and the name starts
  // at 70.
  ir->anchorMin = ir->anchorMax = {0, 0.5f};
  ir->anchoredPosition = {34, 0};
  auto* name = Label(w, "NameText", row, {0, 0}, {560, 40}, 17, {}, TextAnchor::MiddleLeft);
  auto* nr = RectTransform::Of(name->Owner());
  nr->anchorMin = nr->anchorMax = {0, 0.5f};
  nr->pivot = {0, 0.5f};
  nr->anchoredPosition = {70, 0};
  name->color = Color::FromBytes(232, 230, 222, 255);
  auto* time = Label(w, "TimeText", row, {0, 0}, {200, 48}, 14, {}, TextAnchor::MiddleRight);
  auto* tr = RectTransform::Of(time->Owner());
  // Anchor and pivot both sit on the right edge, so the text ends 16 units inside the row. In a
  // 900 wide row it covers 684 to 884, clear of the name, which ends at 630.
  tr->anchorMin = tr->anchorMax = {1, 0.5f};
  tr->pivot = {1, 0.5f};
  tr->anchoredPosition = {-16, 0};
  time->enableWordWrapping = true;
  time->color = Color::FromBytes(255, 214, 110, 255);
  row->SetActive(false);
  support->slotTemplate = engine::Handle<GameObject>(row);
  auto pic = [](const char* path) { return render::PixelSprite::LoadPicture(path); };
  support->premiumIcon = pic("BuffIcons/premium");
  support->crystalBlessingIcon = pic("Effects/crystal_blessing");
  support->mojoDeckIcon = pic("Effects/mojo_deck");
  support->repairmanJohnIcon = pic("Effects/repair_status");
  support->gunnerSupportIcon = pic("ShipPanel/support_gunner");
  support->fuseBoyIcon = pic("ShipPanel/support_fuse_boy");
  support->gunLoaderIcon = pic("ShipPanel/support_gun_loader");
  support->chestKeyIcon = pic("Items/Icons/chest_key");
  page->SetActive(true);
}

// The path dialog of the desktop photo choice, over the window.
void BuildPathDialog(engine::World& w, GameObject* host) {
  // The holder has no size or picture and only carries the component; the box is what the player
  // sees. With panelRoot set to the box, the dialog can be hidden while its component stays on an
  // active object. The holder itself is inactive only until the handles are set.
  GameObject* holder = Obj(w, "PathInputDialog", host, {0, 0}, {0, 0});
  holder->SetActive(false);
  auto* dialog = holder->AddComponent<RuntimePathInputUI>();
  GameObject* box = Obj(w, "PathInputPanel", holder, {0, 0}, {560, 250});
  box->AddComponent<ui::Image>()->color = Color(0.12f, 0.11f, 0.1f, 0.97f);
  dialog->panelRoot = engine::Handle<GameObject>(box);
  auto* info = Label(w, "InfoText", box, {0, 52}, {520, 130}, 18, RuntimePathInputUI::InfoFallback(), TextAnchor::UpperLeft);
  info->enableWordWrapping = true;
  info->color = Color::FromBytes(232, 228, 216, 255);
  dialog->infoText = H(info);
  GameObject* input = Obj(w, "PathInput", box, {0, -44}, {520, 34});
  input->AddComponent<ui::Image>()->color = Color(0.05f, 0.05f, 0.05f, 1);
  auto* field = input->AddComponent<ui::InputField>();
  auto* text = Label(w, "Text", input, {0, 0}, {520, 34}, 15, {}, TextAnchor::MiddleLeft);
  RectTransform::Of(text->Owner())->Stretch(8, 2, 8, 2);
  text->color = Color::White();
  field->textComponent = H(text);
  // Far more than the 32 characters of a captain name, since a full path with its folders has to
  // fit.
  field->characterLimit = 1024;
  dialog->pathInput = H(field);
  dialog->confirmButton = H(Keyed(Button(w, "PathConfirmButton", box, {-90, -96}, {160, 32}, {}), "RUNTIME_PATH_INPUT_CONFIRM", "Tamam"));
  dialog->cancelButton = H(Keyed(Button(w, "PathCancelButton", box, {90, -96}, {160, 32}, {}), "RUNTIME_PATH_INPUT_CANCEL", "İptal"));
  holder->SetActive(true);
}

// x is counted from the header's right edge, so callers pass negative values and the buttons stay
// in their corner at any header width. The icon pointer is optional: a caller that never changes
// the picture passes null.
ui::Button* HeaderButton(engine::World& w, const char* name, GameObject* header, float x, const char* picture,
                         ui::Image** icon) {
  GameObject* g = Obj(w, name, header, {x, 0}, {24, 24});
  auto* r = RectTransform::Of(g);
  r->anchorMin = r->anchorMax = {1, 0.5f};
  auto* img = g->AddComponent<ui::Image>();
  // Gives the button a 24 by 24 click area although only the 20 by 20 icon, which ignores
  // raycasts, is really visible.
  img->color = Color(1, 1, 1, 0.01f);
  auto* b = g->AddComponent<ui::Button>();
  b->targetGraphic = engine::Handle<ui::Graphic>(img);
  auto* pic = Obj(w, "Icon", g, {0, 0}, {20, 20})->AddComponent<ui::Image>();
  pic->sprite = render::PixelSprite::LoadPicture(picture);
  pic->raycastTarget = false;
  if (icon) *icon = pic;
  return b;
}

}  // namespace

// May be called repeatedly: the panel is built only when none is found, while the ship window's
// button is connected on every call. That lets a ship window created later be tied to a favourites
// panel that already exists.
FavoriteDesignsPanelUI* BuildFavoriteDesignsPanel(engine::World& world, ShipPanelUI* shipPanel) {
  engine::World::Scope scope(world);
  auto* fav = world.FindObjectOfType<FavoriteDesignsPanelUI>(true);
  if (!fav) {
    ui::Canvas* canvas = ui::CreateCanvas(world, "FavoriteDesignsCanvas", 57);
    GameObject* root = Obj(world, "FavoriteDesignsPanel", &canvas->gameObject(), {-170, -120}, {280, 94});
    auto* rr = RectTransform::Of(root);
    // Hangs from the canvas's upper right corner. With a centred horizontal pivot, x = -170 and a
    // width of 280 put the right side 30 units from the edge. The vertical pivot is at the top, so
    // a change of height moves only the lower side and leaves the header in place.
    rr->anchorMin = rr->anchorMax = {1, 1};
    rr->pivot = {0.5f, 1};
    // Inactive until every handle below is assigned, so the component does not wake with half of
    // its references empty; the last step of this block switches it on.
    root->SetActive(false);
    root->AddComponent<ui::Image>()->color = Color(0.1f, 0.09f, 0.08f, 0.94f);
    fav = root->AddComponent<FavoriteDesignsPanelUI>();

    GameObject* header = Obj(world, "FavHeader", root, {0, 0}, {0, 30});
    auto* hr = RectTransform::Of(header);
    hr->anchorMin = {0, 1};
    hr->anchorMax = {1, 1};
    hr->pivot = {0.5f, 1};
    header->AddComponent<ui::Image>()->color = Color(0.22f, 0.18f, 0.12f, 1);
    auto* drag = header->AddComponent<DraggablePanel>();
    // The header is what the player grips, but the whole panel is what moves. Clamping keeps it
    // within its parent, the canvas, so the grip cannot be dragged out of reach.
    drag->dragTarget = H(rr);
    drag->clampToParent = true;
    fav->dragHandle = H(drag);
    auto* title = Label(world, "Title", header, {-30, 0}, {200, 26}, 15, {}, TextAnchor::MiddleLeft);
    title->color = ShipPanelSkin::Gold;
    title->fontStyle = ui::FontStyle::Bold;
    fav->titleText = H(title);
    ui::Image* minIcon = nullptr;
    ui::Image* lockIcon = nullptr;
    // The three buttons stand 27 units apart, at -70, -43 and -16, which leaves 3 between their 24
    // wide areas.
    fav->minimizeButton = H(HeaderButton(world, "FavMinimizeButton", header, -70, "ShipPanel/fav_minimize", &minIcon));
    fav->minimizeIcon = H(RectTransform::Of(minIcon->Owner()));
    fav->lockButton = H(HeaderButton(world, "FavLockButton", header, -43, "ShipPanel/fav_lock_open", &lockIcon));
    fav->lockIcon = H(lockIcon);
    // The open picture is taken from the icon HeaderButton has just loaded, so the lock starts
    // open and the path is written only once. Only the closed picture has to be loaded separately.
    fav->lockOpenSprite = lockIcon->sprite;
    fav->lockClosedSprite = render::PixelSprite::LoadPicture("ShipPanel/fav_lock_closed");
    fav->closeButton = H(HeaderButton(world, "FavCloseButton", header, -16, "ShipPanel/fav_close", nullptr));

    // Starts 30 units down, where the header ends, and its height of 64 completes the panel's 94.
    // Being an object of its own, it can be hidden for the minimized state while the header
    // remains.
    GameObject* body = Obj(world, "Body", root, {0, -30}, {0, 64});
    auto* br = RectTransform::Of(body);
    br->anchorMin = {0, 1};
    br->anchorMax = {1, 1};
    br->pivot = {0.5f, 1};
    fav->body = engine::Handle<GameObject>(body);
    RectTransform* list = ScrollList(world, "ScrollView", body, {0, 0}, {280, 64}, false);
    // From Content over Viewport to the view, the nesting ScrollList builds.
    GameObject* view = list->gameObject().parent()->parent();
    RectTransform::Of(view)->Stretch();
    // Fully transparent, so the panel's own slightly see-through fill is not darkened a second
    // time by the list's.
    view->GetComponent<ui::Image>()->color = Color(0, 0, 0, 0);
    auto* layout = list->gameObject().GetComponent<ui::VerticalLayoutGroup>();
    layout->spacing = 0;
    layout->padding = {3, 3, 3, 3};
    // Here, unlike in the lists above, the layout sets the row height, and it takes it from each
    // row's LayoutElement.
    layout->childControlHeight = true;
    fav->scroll = H(view->GetComponent<ui::ScrollRect>());
    fav->listContent = H(list);
    // Placed beside the list in the body and not in its content; as a child of the content it
    // would be laid out as if it were a row.
    auto* empty = Label(world, "EmptyText", body, {0, 0}, {260, 56}, 13, {}, TextAnchor::MiddleCenter);
    RectTransform::Of(empty->Owner())->Stretch(10, 4, 10, 4);
    empty->enableWordWrapping = true;
    empty->color = Color::FromBytes(200, 194, 180, 255);
    fav->emptyText = H(empty);

    GameObject* row = Obj(world, "FavRowTemplate", &list->gameObject(), {0, 0}, {270, 62});
    row->AddComponent<ui::Image>();
    row->AddComponent<ui::LayoutElement>()->preferredHeightValue = 62;
    auto* icon = Obj(world, "Icon", row, {0, 0}, {64, 54})->AddComponent<ui::Image>();
    auto* ir = RectTransform::Of(icon->Owner());
    // The 64 wide picture centred at 38 covers 6 to 70, and both texts begin at 76, so the gap is
    // 6 units on either side of it.
    ir->anchorMin = ir->anchorMax = {0, 0.5f};
    ir->anchoredPosition = {38, 0};
    icon->raycastTarget = false;
    auto* rowName = Label(world, "Name", row, {0, 0}, {190, 20}, 14, {}, TextAnchor::MiddleLeft);
    auto* nr = RectTransform::Of(rowName->Owner());
    nr->anchorMin = nr->anchorMax = {0, 1};
    nr->pivot = {0, 1};
    nr->anchoredPosition = {76, -4};
    rowName->fontStyle = ui::FontStyle::Bold;
    auto* features = Label(world, "Features", row, {0, 0}, {190, 36}, 11, {}, TextAnchor::UpperLeft);
    auto* fr = RectTransform::Of(features->Owner());
    // Stretched over the row's height, so the text's own height is the row's less 26. In a 62 high
    // row that is 36 units, starting 24 below the top and ending 2 above the bottom.
    fr->anchorMin = {0, 0};
    fr->anchorMax = {0, 1};
    fr->pivot = {0, 1};
    fr->anchoredPosition = {76, -24};
    fr->sizeDelta = {190, -26};
    features->enableWordWrapping = true;
    features->color = Color::FromBytes(190, 214, 170, 255);
    fav->rowTemplate = engine::Handle<GameObject>(row);
    root->SetActive(true);
  }
  if (shipPanel)
    if (auto* b = shipPanel->favoritesButton.Get()) {
      engine::Handle<FavoriteDesignsPanelUI> target(fav);
      // Clears what an earlier call added. With two listeners one click would toggle twice, and
      // the panel would open and close again at once.
      b->onClick.RemoveAllListeners();
      // The listener holds a handle and not the raw pointer, so a click after the favourites panel
      // is gone does nothing.
      b->onClick.AddListener([target] {
        if (auto* p = target.Get()) p->Toggle();
      });
    }
  return fav;
}

// Builds the window once per world and returns the existing one on later calls. The component sits
// on the canvas object while the visible window is the root below it, so closing the window does
// not switch the component off.
ShipPanelUI* BuildShipPanel(engine::World& world) {
  engine::World::Scope scope(world);
  if (auto* existing = world.FindObjectOfType<ShipPanelUI>(true)) return existing;
  ui::Canvas* canvas = ui::CreateCanvas(world, "ShipPanelCanvas", 56);
  GameObject* host = &canvas->gameObject();
  auto* panel = host->AddComponent<ShipPanelUI>();
  GameObject* root = Obj(world, "ShipPanel", host, {0, 0}, {1000, 600});
  panel->root = engine::Handle<GameObject>(root);
  GameObject* frame = Obj(world, "Panel", root, {0, 0}, {1000, 600});
  frame->AddComponent<ui::Image>()->sprite = render::PixelSprite::LoadPicture("ShipPanel/ship_panel_background");
  // The favourites panel of the ship designs opens from here.
  panel->favoritesButton = H(Keyed(Button(world, "FavoritesButton", root, {0, 0}, {120, 30}, {}), "SHIP_PANEL_FAVORITES", "★ Favoriler"));

  GameObject* general = Page(world, "GeneralPage", frame);
  panel->generalPage = engine::Handle<GameObject>(general);
  BuildGeneralPage(world, panel, general);
  GameObject* design = Page(world, "DesignPage", frame);
  panel->designPage = engine::Handle<GameObject>(design);
  BuildDesignPage(world, panel, design);
  GameObject* depot = Page(world, "DepotPage", frame);
  panel->depotPage = engine::Handle<GameObject>(depot);
  BuildDepotPage(world, depot);
  GameObject* support = Page(world, "SupportPage", frame);
  panel->supportPage = engine::Handle<GameObject>(support);
  BuildSupportPage(world, support);
  // The general page is left on as the one first seen. This has to follow the builders, because
  // the depot and support pages switch themselves on at their end to let their components wake.
  for (GameObject* p : {design, depot, support}) p->SetActive(false);
  // The tabs and the close button lie over the pages.
  panel->generalTabButton = H(Keyed(Button(world, "GeneralTab", frame, {-200, 270}, {150, 31}, {}), "UI_TAB_GENERAL", "Genel"));
  panel->depotTabButton = H(Keyed(Button(world, "DepotTab", frame, {0, 270}, {150, 31}, {}), "UI_TAB_DEPOT", "Depo"));
  panel->supportTabButton =
      H(Keyed(Button(world, "SupportTab", frame, {200, 270}, {150, 31}, {}), "UI_TAB_SUPPORT", "Destek"));
  panel->closeButton = H(Button(world, "CloseButton", frame, {470, 270}, {30, 30}, "x"));


  // Hangs on the canvas and not on the window's root, so hiding the root does not hide the dialog
  // with it.
  BuildPathDialog(world, host);
  // The window starts closed. Doing this last keeps the root active while the pages are built;
  // under an inactive root, switching a page on would not make it active in the hierarchy, and its
  // components could not wake there.
  root->SetActive(false);
  return panel;
}

// The top panel is given the object that carries the component, which is the canvas and not the
// window root. Without a ship panel or a top panel nothing is changed.
void LinkShipPanel(engine::World& world, ShipPanelUI* panel) {
  if (!panel) return;
  if (auto* top = TopPanelUI::Find(world)) top->shipPanel = engine::Handle<GameObject>(panel->Owner());
}

}  // namespace tdw
