// The profile photo of the ship window's general page: kept on this device only, one file per
// account named by the account number ("ProfileImages/<id>.png" or ".jpg"), loaded once per
// account while the window lives. Desktop builds choose a new one through the path dialog;
// the file is judged by its content, brought within 512 pixels and stored as PNG through the
// atomic writer, so a crash never leaves half a photo.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <system_error>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "game/common/AtomicFileUtility.h"
#include "game/panels/hud/RewardMessageUI.h"
#include "game/panels/ship/RuntimePathInputUI.h"
#include "game/panels/ship/ShipPanelUI.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "game/player/PlayerWalletOnline.h"
#include "render/ImageCodec.h"
#include "render/Sprite.h"
#include "render/Texture.h"
#include "ui/Image.h"
#include "util/Crypto.h"

namespace tdw {

namespace fs = std::filesystem;
using engine::Log;

namespace {

// The file's bytes, at most limit + 1 of them so a caller can tell one past the limit. The
// buffer is sized for the file as it stands; one that grew meanwhile is read on.
std::optional<std::string> ReadWhole(const fs::path& path, size_t limit) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::error_code ec;
  const uintmax_t expected = fs::file_size(path, ec);
  // Asks for one byte more than the file should have, so a short read proves the end was reached.
  // A file of 1000 bytes is asked for 1001, yields 1000 and ends the loop at once. If the size is
  // unknown, the limit plus one is asked for straight away.
  size_t want = ec ? limit + 1 : static_cast<size_t>(std::min<uintmax_t>(expected, limit)) + 1;
  std::string bytes;
  size_t have = 0;
  for (;;) {
    bytes.resize(want);
    in.read(bytes.data() + have, static_cast<std::streamsize>(want - have));
    // Reaching the end sets the stream's eof and fail flags but not bad, so a normal short read is
    // not taken for an error.
    if (in.bad()) return std::nullopt;
    have += static_cast<size_t>(in.gcount());
    if (have < want || want > limit) break;
    // The buffer came back full, so the file has grown: double the request, but never beyond the
    // limit plus one. Once that much was asked for, the loop stops even if more follows.
    want = std::min(limit + 1, want * 2);
  }
  bytes.resize(have);
  return bytes;
}

fs::path PhotoFile(const fs::path& folder, int32_t id, const char* extension) {
  return folder / (std::to_string(id) + extension);
}

// The backup goes too, so that an old photo cannot come back through it. The error code is ignored
// on purpose: a file that does not exist is the usual case.
void RemoveWithBackup(const fs::path& file) {
  std::error_code ec;
  fs::remove(file, ec);
  fs::remove(AtomicFileUtility::BakPath(file.string()), ec);
}

}  // namespace

// Gives 0 when the local profile or its wallet is not there; the callers treat every number below
// 1 as no account and neither load nor save.
int32_t ShipPanelUI::GetLocalAccountId() const {
  auto* profile = FindLocalProfile();
  auto* wallet = profile ? profile->Owner()->GetComponent<PlayerWalletOnline>() : nullptr;
  return wallet ? wallet->accountId.Value() : 0;
}

fs::path ShipPanelUI::PhotoFolder() const { return world().persistentDataPath() / ProfileImageDir; }

void ShipPanelUI::ShowImageError(const std::string& message) {
  if (auto* notices = world().FindObjectOfType<RewardMessageUI>(true)) notices->ShowSimple("❌ " + message);
  Log::Warning("[ShipPanel] {}", message);
}

// A null texture leaves the present photo alone. The panel keeps both sprite and texture, so they
// live as long as the photo is shown.
void ShipPanelUI::SetProfileTexture(std::shared_ptr<render::Texture> texture) {
  if (!texture) return;
  texture->Apply();
  auto sprite = render::Sprite::Create(texture, render::Rect{0, 0, static_cast<float>(texture->width()),
                                                              static_cast<float>(texture->height())},
                                       {0.5f, 0.5f}, 100);
  if (auto* img = profileImage.Get()) img->sprite = sprite;
  profileSprite_ = std::move(sprite);
  profileTex_ = std::move(texture);
}

void ShipPanelUI::ClearProfileTexture() {
  if (auto* img = profileImage.Get()) img->sprite = defaultProfileSprite_;
  profileSprite_.reset();
  profileTex_.reset();
}

void ShipPanelUI::LoadSavedProfileImage() {
  const int32_t id = GetLocalAccountId();
  if (id < 1 || id == loadedProfileAccountId_) return;
  // Noted before the attempt, so an account with no photo or a broken one is not read again on
  // every call. The old photo is cleared first, so one account never sees another's.
  loadedProfileAccountId_ = id;
  ++photoLoads;
  ClearProfileTexture();
  try {
    const fs::path folder = PhotoFolder();
    std::string bytes;
    auto png = AtomicFileUtility::ResolveReadPath(PhotoFile(folder, id, ".png").string());
    // The PNG wins; the JPG is looked for only without one, and the old preferences only when
    // neither file is found.
    auto jpg = png ? std::nullopt : AtomicFileUtility::ResolveReadPath(PhotoFile(folder, id, ".jpg").string());
    if (png || jpg) {
      auto read = ReadWhole(png ? *png : *jpg, MaxFileSizeBytes);
      if (!read) throw std::runtime_error("okunamadı");
      bytes = std::move(*read);
    } else {
      bytes = MigrateProfileImageFromPrefs(id, folder);
    }
    if (bytes.empty() || bytes.size() > static_cast<size_t>(MaxFileSizeBytes)) return;
    // The declared sides are checked before decoding, because a small file can announce a huge
    // picture and decoding would reserve memory for it.
    const auto size = render::ImageCodec::HeaderSize(bytes);
    if (!size || size->width > MaxDecodedSide || size->height > MaxDecodedSide) return;
    if (auto tex = render::ImageCodec::Decode(bytes)) SetProfileTexture(std::move(tex));
  } catch (const std::exception& e) {
    Log::Error("[ShipPanel] Profil fotoğrafı yükleme hatası: {}", e.what());
  }
}

// Moves a photo stored as Base64 text in the preferences into a file, and returns empty when there
// is none. The key is deleted only after the file is written: if writing throws, the text stays
// for a later attempt and LoadSavedProfileImage logs the error.
std::string ShipPanelUI::MigrateProfileImageFromPrefs(int32_t accountId, const fs::path& folder) {
  auto& prefs = world().prefs();
  const std::string key = ProfileImageKey + std::to_string(accountId);
  const std::string text = prefs.GetString(key, "");
  if (text.empty()) return {};
  auto decoded = util::Base64Decode(text);
  if (!decoded) throw std::runtime_error("Base64 çözülemedi");
  std::string bytes(decoded->begin(), decoded->end());
  fs::create_directories(folder);
  // 137 and 80 are the first two bytes of the PNG signature; anything else is named .jpg. The cast
  // matters where char is signed, since byte 137 would then compare as -119.
  const bool png = bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 137 && bytes[1] == 80;
  AtomicFileUtility::WriteAtomic(PhotoFile(folder, accountId, png ? ".png" : ".jpg").string(), bytes);
  prefs.DeleteKey(key);
  prefs.Save();
  return bytes;
}

void ShipPanelUI::ApplyAndSaveProfileImage(std::shared_ptr<render::Texture> texture, const std::string& bytes,
                                           const std::string& extension) {
  // Shown before anything is saved, so the choice is visible even without an account or when
  // writing fails.
  SetProfileTexture(std::move(texture));
  const int32_t id = GetLocalAccountId();
  if (id < 1) return;
  try {
    const fs::path folder = PhotoFolder();
    fs::create_directories(folder);
    // The file of the other kind must go: a leftover PNG would be preferred at the next load and
    // hide a new JPG.
    RemoveWithBackup(PhotoFile(folder, id, extension == ".png" ? ".jpg" : ".png"));
    AtomicFileUtility::WriteAtomic(PhotoFile(folder, id, extension == ".png" ? ".png" : ".jpg").string(), bytes);
    // Marks the account as loaded, so LoadSavedProfileImage does not clear the new photo and read
    // it back.
    loadedProfileAccountId_ = id;
  } catch (const std::exception& e) {
    Log::Error("[ShipPanel] Profil fotoğrafı kaydetme hatası: {}", e.what());
  }
}

void ShipPanelUI::SelectProfileImage() {
  if (pickingImage_ || !Owner()->activeInHierarchy()) return;
  PickImageRoutine();
}

void ShipPanelUI::PickImageRoutine() {
  if (phoneBuild) {
    ShowImageError(L("PROFILE_PHOTO_PC_ONLY", "Profil fotoğrafı sadece PC'de desteklenmektedir."));
    return;
  }
  // Must be set before the dialog is asked for. Without a dialog in the world the receiver runs at
  // once, inside the call, and resets the flag; set afterwards, it would stay on and block every
  // later choice.
  pickingImage_ = true;
  engine::Handle<ShipPanelUI> self(this);
  ShowPathInputDialog([self](const std::string& path) {
    auto* panel = self.Get();
    if (!panel || !panel->pickingImage_) return;  // the window closed while the dialog was open
    panel->pickingImage_ = false;
    panel->ChoosePhotoFromPath(path);
  });
}

void ShipPanelUI::ShowPathInputDialog(std::function<void(const std::string&)> receiver) {
  auto* dialog = world().FindObjectOfType<RuntimePathInputUI>(true);
  if (!dialog) {
    ShowImageError(L("PROFILE_PHOTO_NO_INPUT_UI", "Fotoğraf yüklemek için RuntimePathInputUI sahnede olmalı."));
    // The receiver is called even on failure, with an empty path, so the flag is released;
    // ChoosePhotoFromPath ignores an empty path.
    receiver("");
    return;
  }
  dialog->Show(std::move(receiver));
}

// Runs the checks from cheap to costly: file kind, size on disk, bytes read, format, declared
// sides, then decoding. Each failure shows its message and returns with the present photo
// untouched.
void ShipPanelUI::ChoosePhotoFromPath(const std::string& path) {
  if (path.empty()) return;
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  if (ec || !fs::exists(status)) {
    ShowImageError(L("PROFILE_PHOTO_NOT_FOUND", "Dosya bulunamadı."));
    return;
  }
  // Only a plain file: never a folder, a device or a pipe that would block or never end.
  if (!fs::is_regular_file(status)) {
    ShowImageError(L("PROFILE_PHOTO_NOT_A_FILE", "Bu yol bir resim dosyası değil."));
    return;
  }
  const auto size = fs::file_size(path, ec);
  if (ec || size > static_cast<uintmax_t>(MaxFileSizeBytes)) {
    ShowImageError(L("PROFILE_PHOTO_TOO_LARGE", "Dosya çok büyük (en fazla 10 MB)."));
    return;
  }
  auto bytes = ReadWhole(path, MaxFileSizeBytes);
  if (!bytes) {
    ShowImageError(L("PROFILE_PHOTO_READ_FAILED", "Dosya okunamadı."));
    return;
  }
  if (bytes->size() > static_cast<size_t>(MaxFileSizeBytes)) {  // grew while it was read
    ShowImageError(L("PROFILE_PHOTO_TOO_LARGE", "Dosya çok büyük (en fazla 10 MB)."));
    return;
  }
  if (render::ImageCodec::KindOf(*bytes) == render::ImageKind::Unknown) {
    ShowImageError(L("PROFILE_PHOTO_BAD_FORMAT", "Sadece JPG veya PNG resimler kabul edilir."));
    return;
  }
  const auto declared = render::ImageCodec::HeaderSize(*bytes);
  if (!declared || declared->width < 1 || declared->height < 1) {
    ShowImageError(L("PROFILE_PHOTO_BAD_FORMAT", "Sadece JPG veya PNG resimler kabul edilir."));
    return;
  }
  if (declared->width > MaxDecodedSide || declared->height > MaxDecodedSide) {
    ShowImageError(L("PROFILE_PHOTO_TOO_MANY_PIXELS", "Resim çok büyük (en fazla 4096×4096 piksel)."));
    return;
  }
  auto texture = render::ImageCodec::Decode(*bytes);
  if (!texture) {
    ShowImageError(L("PROFILE_PHOTO_BAD_FORMAT", "Sadece JPG veya PNG resimler kabul edilir."));
    return;
  }
  // Shrunk first and then encoded anew, so what is stored is the small picture and not the chosen
  // file's bytes.
  texture = FitToMaxSize(std::move(texture), MaxImageSize);
  std::string png = render::ImageCodec::EncodePng(*texture);
  if (png.empty()) {
    ShowImageError(L("PROFILE_PHOTO_READ_FAILED", "Dosya okunamadı."));
    return;
  }
  ApplyAndSaveProfileImage(std::move(texture), png, ".png");
}

// The smaller of the two ratios keeps the proportions. For 4000 by 3000 and a limit of 512 the
// scale is 0.128, giving 512 by 384. A 4096 by 2 strip would get a height of 0.25, which rounds to
// 0 and is raised to 1.
ShipPanelUI::PhotoSize ShipPanelUI::FitTarget(int width, int height, int32_t max) {
  const float scale = std::min(static_cast<float>(max) / static_cast<float>(width),
                               static_cast<float>(max) / static_cast<float>(height));
  // Nearest whole number, halves to even; never a side of 0 pixels.
  auto side = [scale](int v) { return std::max(1, static_cast<int>(std::nearbyint(scale * static_cast<float>(v)))); };
  return {side(width), side(height)};
}

std::shared_ptr<render::Texture> ShipPanelUI::FitToMaxSize(std::shared_ptr<render::Texture> source, int32_t max,
                                                           std::vector<PhotoSize>* steps) {
  // A picture already within the limit comes back as the same object; nothing is ever enlarged.
  if (!source || max < 1 || (source->width() <= max && source->height() <= max)) return source;
  const PhotoSize target = FitTarget(source->width(), source->height(), max);
  std::shared_ptr<render::Texture> current = std::move(source);
  current->filterMode = render::FilterMode::Bilinear;
  current->wrapMode = render::WrapMode::Clamp;
  // Each round at most halves a side, because one bilinear sample blends only neighbouring pixels
  // and a bigger jump would skip some. 4000 by 3000 goes to 2000 by 1500, 1000 by 750, then 512 by
  // 384.
  for (;;) {
    const int w = current->width(), h = current->height();
    const int nw = std::max(w / 2, target.width), nh = std::max(h / 2, target.height);
    auto next = render::Texture::Create(nw, nh, render::FilterMode::Bilinear, render::WrapMode::Clamp);
    auto& out = next->mutablePixels();
    for (int y = 0; y < nh; ++y)
      for (int x = 0; x < nw; ++x)
        out[static_cast<size_t>(y) * static_cast<size_t>(nw) + static_cast<size_t>(x)] =
            current->Sample((static_cast<float>(x) + 0.5f) / static_cast<float>(nw),
                            (static_cast<float>(y) + 0.5f) / static_cast<float>(nh))
                .To32();
    next->Apply();
    current = std::move(next);
    if (steps) steps->push_back({nw, nh});
    // w and h are still the sizes before this round. When the target is at least half of both, the
    // round just done has landed exactly on it.
    if (target.width >= w / 2 && target.height >= h / 2) break;
  }
  return current;
}

}  // namespace tdw
