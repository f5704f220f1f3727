// Staff administration's part of the client's game scene (declared in AdminModule.h): the item
// icon cache with the pictures it shows in place of the built-in icons, the announcement
// popup, and the admin window (hidden, under the HUD, for the top bar's admin button).
#include <map>
#include <memory>
#include <string>

#include "engine/World.h"
#include "game/admin/AdminModule.h"
#include "game/admin/AdminSystem.h"
#include "game/admin/Announcement.h"
#include "game/admin/ItemImageOverrides.h"
#include "game/common/SceneNames.h"
#include "game/common/ViewEvent.h"
#include "game/panels/admin/AdminPanelUI.h"
#include "game/panels/admin/AnnouncementPopupUI.h"
#include "render/ImageCodec.h"
#include "ui/Canvas.h"
#include "ui/RectTransform.h"
#include "render/PixelSprite.h"
#include "render/Sprite.h"
#include "util/NumberFormat.h"

namespace tdw {

namespace {

// Pictures from the network are decoded only within these bounds: a small file may declare a
// huge picture.
constexpr int kMaxIconSide = 1024;

class ItemIconPictureMaker final : public ItemIconPictures {
 public:
  explicit ItemIconPictureMaker(engine::World& world) : world_(&world) {}

  std::optional<std::string> MakePicture(std::string_view lowerKey, std::span<const uint8_t> bytes,
                                         std::string_view original) override {
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    const auto size = render::ImageCodec::HeaderSize(text);
    if (!size || size->width < 1 || size->height < 1 || size->width > kMaxIconSide || size->height > kMaxIconSide)
      return std::nullopt;
    auto texture = render::ImageCodec::Decode(text);
    if (!texture) return std::nullopt;
    texture->name = "itemimg_" + std::string(lowerKey);
    texture->wrapMode = render::WrapMode::Clamp;
    float ppu = 100;
    {
      engine::World::Scope scope(*world_);
      if (auto built = original.empty() ? nullptr : render::PixelSprite::LoadPicture(original))
        ppu = built->pixelsPerUnit();
    }
    // One path per key and scale: the icons name it and every view loads it like a data picture.
    std::string path = "itemimg_" + std::string(lowerKey);
    if (ppu != 100) path += "@" + util::ToText(ppu);
    auto sprite = render::Sprite::Create(
        texture, {0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())}, {0.5f, 0.5f},
        ppu);
    if (!sprite) return std::nullopt;
    sprite->name = path;
    render::PixelSprite::RegisterPicture(*world_, path, sprite);
    paths_.emplace(std::string(lowerKey), path);
    return path;
  }

  void DropPictures(std::string_view lowerKey) override {
    auto [from, to] = paths_.equal_range(std::string(lowerKey));
    for (auto it = from; it != to; ++it) render::PixelSprite::RegisterPicture(*world_, it->second, nullptr);
    paths_.erase(from, to);
  }

 private:
  engine::World* world_;
  std::multimap<std::string, std::string> paths_;
};

// The scene's pieces, kept by the world.
struct AdminClientPieces {
  std::unique_ptr<ItemIconPictureMaker> pictures;
  ViewSubscription announcements;
  ViewSubscription uploads;
};

}  // namespace

void AdminModule::InstallClientScene(engine::World& world) {
  auto& pieces = world.Service<AdminClientPieces>();
  if (!pieces.pictures) pieces.pictures = std::make_unique<ItemIconPictureMaker>(world);
  auto& store = ItemImageOverrides::For(world);
  store.SetCacheFolder(world.persistentDataPath() / ItemImageOverrides::CacheFolder);
  store.SetPictures(pieces.pictures.get());
  pieces.announcements = ViewEvent<AnnouncementShown>::Subscribe(world, [&world](const AnnouncementShown& e) {
    AnnouncementPopupUI::Show(world, e.title, e.text);
  });
  // The server's confirmations of an icon upload count up whether or not a window exists.
  pieces.uploads = ViewEvent<AdminItemImageUploadedShown>::Subscribe(world, [&world](const AdminItemImageUploadedShown& e) {
    AdminPanelUI::NotifyItemImageUploaded(world, e.key);
  });
  if (!world.FindObjectOfType<AdminPanelUI>(true))
    if (engine::GameObject* hud = world.Find(kGameHudName)) {
      // A canvas of its own under the HUD: the window stands over the bars like the other
      // windows, under the notices.
      engine::GameObject* layer = ui::CreateUiObject(world, "AdminPanelCanvas", hud);
      ui::RectTransform::Of(layer)->Stretch();
      auto* canvas = layer->AddComponent<ui::Canvas>();
      canvas->overrideSorting = true;
      canvas->sortingOrder = AdminPanelUI::SortingOrder;
      layer->AddComponent<ui::GraphicRaycaster>();
      AdminPanelUI::Build(world, layer);
    }
}

}  // namespace tdw
