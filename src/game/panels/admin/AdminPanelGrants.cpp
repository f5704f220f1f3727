// The admin window's economy, inventory, buffs and punishment pages, and the restart controls
// of the staff page.
#include <filesystem>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "game/shell/LocalizedText.h"
#include "game/admin/AdminSystem.h"
#include "game/admin/ItemImageOverrides.h"
#include "game/panels/admin/AdminItemImageUpload.h"
#include "game/panels/admin/AdminPanelLayout.h"
#include "game/panels/admin/AdminPanelUI.h"
#include "game/panels/admin/AdminSelectedPlayer.h"
#include "ui/Button.h"
#include "ui/Dropdown.h"
#include "ui/InputField.h"
#include "ui/Text.h"
#include "util/CompositeFormat.h"
#include "util/NumberFormat.h"
#include "util/Text.h"

namespace tdw {

using engine::GameObject;

namespace {
// Turns clicks on the grant, punishment and restart controls into AdminSystem commands. A typical
// handler checks the admin's rights and the selected player, reads and validates its fields, then
// sends one command for the account that is selected at the time of the click. The Ensure methods
// extend the existing pages by cloning controls and adding dropdown entries, and they skip what is
// already there, so they can be called repeatedly. A refusal shows a status line or a notice, or
// simply ends the handler.
int32_t Target(engine::World& w) { return AdminSelectedPlayer::Ensure(w).SelectedAccountId; }
}  // namespace

// --- rows added to the economy page ---

void AdminPanelUI::EnsureCrystalButton() {
  GameObject* page = economyPage.Get();
  // Without the template button there is nothing to copy, and an existing crystal button means the
  // work is done.
  if (!page || !page->FindChild("GiveEconomyButton") || page->FindChild("GiveCrystalButton")) return;
  CloneButton("GiveEconomyButton", "GiveCrystalButton", page, AdminLayout::ColC, 20, &AdminPanelUI::GiveCrystal,
              "ADMIN_GIVE_CRYSTAL", "Kristal Ver");
}

void AdminPanelUI::EnsureBonusLimitRow() {
  GameObject* page = economyPage.Get();
  // The three templates are checked together before anything is cloned, so a page lacking one of
  // them does not end up with half a row. BonusLimitInput marks the row as built.
  if (!page || !page->FindChild("AmountLabel") || !page->FindChild("EconomyAmountInput") ||
      !page->FindChild("GiveEconomyButton") || page->FindChild("BonusLimitInput"))
    return;
  if (ui::Text* t = CloneLabel("AmountLabel", "BonusLimitLabel", page, 640))
    t->text = Lz("ADMIN_BONUSMAP_LIMIT_LABEL", "Bonus harita günlük sınırı (0 = sınırsız)");
  if (GameObject* go = CloneNode("EconomyAmountInput", "BonusLimitInput", page))
    if (auto* f = go->GetComponent<ui::InputField>()) {
      bonusLimitInput = f;
      f->contentType = ui::ContentType::IntegerNumber;
      // The copy may hold an amount typed into the template, which must not pass for a limit.
      f->SetTextWithoutNotify("");
      auto save = Bind(&AdminPanelUI::SaveBonusLimit);
      f->onSubmit.AddListener([save](const std::string&) { save(); });
    }
  CloneButton("GiveEconomyButton", "BonusLimitSaveButton", page, AdminLayout::ColB, -60, &AdminPanelUI::SaveBonusLimit,
              "ADMIN_BONUSMAP_LIMIT_SAVE", "Kaydet");
  bonusLimitCurrent = CloneLabel("AmountLabel", "BonusLimitCurrent", page, 200);
  // Cleared because the copy arrives with the caption of the amount label.
  if (auto* t = bonusLimitCurrent.Get()) t->text.clear();
}

void AdminPanelUI::EnsureEventAndImageRows() {
  GameObject* page = economyPage.Get();
  if (!page || !page->FindChild("AmountLabel") || !page->FindChild("EconomyAmountInput") ||
      !page->FindChild("GiveEconomyButton") || page->FindChild("ItemImageLabel"))
    return;
  if (ui::Text* t = CloneLabel("AmountLabel", "ItemImageLabel", page, 640))
    t->text = Lz("ADMIN_ITEMIMG_LABEL", "Item görselleri: 'item_images' klasörüne <item adı>.png koy");
  CloneButton("GiveEconomyButton", "ItemImageUploadButton", page, AdminLayout::ColA, -140,
              &AdminPanelUI::UploadItemImages, "ADMIN_ITEMIMG_UPLOAD", "Görselleri Yükle");
  CloneButton("GiveEconomyButton", "ItemImageFolderButton", page, AdminLayout::ColB, -140,
              &AdminPanelUI::OpenItemImageFolder, "ADMIN_ITEMIMG_FOLDER", "Klasörü Aç");
  if (GameObject* go = CloneNode("EconomyAmountInput", "ItemImageKeyInput", page))
    if (auto* f = go->GetComponent<ui::InputField>()) {
      itemImageKeyInput = f;
      // The template is an amount field, but an item name or id needs letters, so the content type
      // is opened up.
      f->contentType = ui::ContentType::Standard;
      f->characterLimit = 64;
      f->SetTextWithoutNotify("");
      if (auto* ph = dynamic_cast<ui::Text*>(f->placeholder.Get()))
        LocalizedText::Keep(ph, "ADMIN_ITEMIMG_KEY_PLACEHOLDER", "item adı / ID");
    }
  CloneButton("GiveEconomyButton", "ItemImageResetButton", page, AdminLayout::ColB, -180,
              &AdminPanelUI::ResetItemImage, "ADMIN_ITEMIMG_RESET_BTN", "Orijinale Dön");
}

// Brings the currency list to eight entries. The order counts because CurrencyCode is given the
// index: a list of four gets Coin at 4, BP at 5, NPC Damage at 6 and the crystal at 7. A list that
// already has eight is left as it is.
void AdminPanelUI::EnsureNpcDamageOption() {
  ui::Dropdown* list = economyTypeDropdown.Get();
  if (!list) return;
  while (list->options.size() < 6) list->AddOptions({list->options.size() == 4 ? "Coin" : "BP"});
  if (list->options.size() == 6) list->AddOptions({"NPC Damage"});
  if (list->options.size() == 7) list->AddOptions({Lz("ADMIN_CRYSTAL_OPTION", "Kristal")});
  list->RefreshShownValue();
}

// --- the economy page ---

void AdminPanelUI::SendEconomy(bool give, const std::string& code) {
  AdminSystem* a;
  if (!RequireSelectedAndAdmin(a, true)) return;
  // 0 is handed in as the fallback, and the check below refuses it together with negative amounts,
  // so the smallest amount sent is 1.
  const int64_t amount = ReadLong(economyAmountInput.Get(), 0);
  if (amount < 1) {
    SetStatus("Geçerli miktar yaz.");
    return;
  }
  if (give) a->CmdAdminGiveCurrency(Target(world()), code, amount);
  else a->CmdAdminTakeCurrency(Target(world()), code, amount);
}

void AdminPanelUI::GiveEconomy() {
  if (!economyTypeDropdown.Get()) return;
  SendEconomy(true, CurrencyCode(economyTypeDropdown->value()));
}
void AdminPanelUI::TakeEconomy() {
  if (!economyTypeDropdown.Get()) return;
  SendEconomy(false, CurrencyCode(economyTypeDropdown->value()));
}
// Goes past the type dropdown, so the button gives crystals whatever is chosen there.
void AdminPanelUI::GiveCrystal() { SendEconomy(true, "crystal"); }

void AdminPanelUI::SaveBonusLimit() {
  ui::InputField* field = bonusLimitInput.Get();
  if (!field) return;
  const auto limit = util::ParseInt(util::Trim(field->text()));
  // 0 is a valid entry and means no limit, as the label says; only negative numbers and text that
  // is no number are refused. The field then keeps its text, so it can be corrected.
  if (!limit || *limit < 0) {
    Toast(world(), Lz("ADMIN_BONUSMAP_LIMIT_INVALID", "0 veya daha büyük bir sayı yaz (0 = sınırsız)."));
    return;
  }
  if (AdminSystem* a = GetLocalAdminSystem()) a->CmdAdminSetBonusMapDailyLimit(*limit);
  field->SetText("");
}

void AdminPanelUI::OpenItemImageFolder() {
  const std::filesystem::path folder = ItemImageOverrides::AdminSourceFolder(world());
  std::error_code ec;
  // The overload with an error code does not throw when the folder cannot be created. The notice
  // names the path either way.
  std::filesystem::create_directories(folder, ec);
  Toast(world(), util::Format(Lz("ADMIN_ITEMIMG_FOLDER_IS", "Klasör: {0}"), folder.string()));
  // The platform's file browser is asked only on the desktop system that has one for a
  // "file:///" address; elsewhere the notice names the folder.
}

void AdminPanelUI::UploadItemImages() {
  // On the world: hiding the window does not stop an upload half done.
  if (AdminSystem* a = GetLocalAdminSystem()) world().StartRoutine(UploadItemImagesRoutine(world(), a));
}

void AdminPanelUI::ResetItemImage() {
  ui::InputField* field = itemImageKeyInput.Get();
  const auto key = field ? ItemImageOverrides::CleanKey(field->text()) : std::nullopt;
  AdminSystem* a = GetLocalAdminSystem();
  // A key exists only if the field does, so past this line the field can be used without another
  // check.
  if (!a || !key) return;
  a->CmdAdminItemImageReset(*key);
  field->SetText("");
}

// --- the inventory page ---

void AdminPanelUI::GiveItem() { SendItem(true); }

void AdminPanelUI::TakeItem() { SendItem(false); }

// The inventory page's give and take: the selected player, the typed id and amount.
void AdminPanelUI::SendItem(bool give) {
  AdminSystem* a;
  if (!RequireSelectedAndAdmin(a, true)) return;
  if (!itemIdInput.Get()) {
    SetStatus("Item ID input bağlı değil.");
    return;
  }
  const std::string id = util::Trim(itemIdInput->text());
  if (id.empty()) {
    SetStatus("Item ID yaz.");
    return;
  }
  // The amount falls back to 1; when no number comes back, nothing is sent.
  const auto amount = ReadInt32(itemAmountInput.Get(), 1);
  if (!amount) return;
  if (give) a->CmdAdminGiveInventory(Target(world()), id, *amount);
  else a->CmdAdminTakeInventory(Target(world()), id, *amount);
}

// --- the buffs page ---

void AdminPanelUI::EnsureBuffOptions() {
  ui::Dropdown* list = buffDropdown.Get();
  if (!list) return;
  const auto& table = AdminBuffOptions();
  // Equal length and an equal first label are taken as proof that the list is already filled.
  // Skipping the rebuild matters, since it would set the admin's choice back to the first entry.
  if (list->options.size() == table.size() && list->options.front().text == table.front().label) return;
  list->ClearOptions();
  std::vector<std::string> labels;
  for (const auto& o : table) labels.emplace_back(o.label);
  list->AddOptions(labels);
  list->SetValueWithoutNotify(0);
  list->RefreshShownValue();
}

void AdminPanelUI::ApplyBuff() {
  AdminSystem* a;
  if (!RequireSelectedAndAdmin(a, true)) return;
  // The options must match the table before the index is read, because the index is used directly
  // as a table row. An index outside the table falls back to the fixed id below, and a missing
  // dropdown counts as row 0.
  EnsureBuffOptions();
  const int index = buffDropdown.Get() ? buffDropdown->value() : 0;
  const auto& table = AdminBuffOptions();
  const std::string id = index >= 0 && index < static_cast<int>(table.size()) ? table[index].id : "repairman_john";
  if (auto days = ReadInt32(buffDaysInput.Get(), 7)) a->CmdAdminApplyBuff(Target(world()), id, *days);
}

void AdminPanelUI::ClearBuffs() {
  // The pointer is declared without a value and is set by the check itself, so it may be used only
  // after that has returned true.
  if (AdminSystem* a; RequireSelectedAndAdmin(a, true)) a->CmdAdminClearBuffs(Target(world()));
}

// --- the punishments page ---

void AdminPanelUI::Kick() {
  if (AdminSystem* a; RequireSelectedAndAdmin(a, true)) a->CmdAdminKick(Target(world()), ReadReason());
}

void AdminPanelUI::Mute() {
  AdminSystem* a;
  // Muting, unmuting and deleting messages pass false here, while the economy, item, buff, kick
  // and ban handlers pass true. A new handler has to choose this flag deliberately.
  if (!RequireSelectedAndAdmin(a, false)) return;
  if (auto minutes = ReadInt32(muteMinutesInput.Get(), 30)) a->CmdAdminMute(Target(world()), *minutes, ReadReason());
}

void AdminPanelUI::Unmute() {
  if (AdminSystem* a; RequireSelectedAndAdmin(a, false)) a->CmdAdminUnmute(Target(world()));
}

void AdminPanelUI::Ban() {
  AdminSystem* a;
  if (!RequireSelectedAndAdmin(a, true)) return;
  if (auto minutes = ReadInt32(banMinutesInput.Get(), 0)) a->CmdAdminBan(Target(world()), *minutes, ReadReason());
}

void AdminPanelUI::Unban() {
  // Makes its own checks instead of calling RequireSelectedAndAdmin: first the admin right, then a
  // selected player, each with its own message.
  AdminSystem* a = GetLocalAdminSystem();
  if (!a || !a->IsAdmin()) {
    SetStatus("Admin yetkisi gerekli.");
    return;
  }
  if (!AdminSelectedPlayer::Ensure(world()).HasPlayer()) {
    SetStatus("Önce oyuncu seç.");
    return;
  }
  a->CmdAdminUnban(Target(world()));
}

void AdminPanelUI::DeleteRecentMessages() {
  AdminSystem* a;
  if (!RequireSelectedAndAdmin(a, false)) return;
  // The count falls back to 10, and without a usable number no command goes out.
  if (auto count = ReadInt32(deleteCountInput.Get(), 10)) a->CmdAdminDeleteRecentMessages(Target(world()), *count);
}

// --- restarts (staff page) ---

void AdminPanelUI::RestartServer() {
  // A restart concerns the whole server, so only the admin right is checked and no player has to
  // be selected.
  AdminSystem* a = RequireAdmin();
  if (!a) return;
  if (auto seconds = ReadInt32(restartSecondsInput.Get(), 60)) a->CmdAdminRestartServer(*seconds);
}

void AdminPanelUI::CancelRestart() {
  if (AdminSystem* a = RequireAdmin()) a->CmdAdminCancelRestart();
}

}  // namespace tdw
