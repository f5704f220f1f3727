// The admin window's announcement page: a window text for every player online, or a preview
// shown only here.
#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/shell/LocalizedText.h"
#include "game/admin/AdminSystem.h"
#include "game/panels/admin/AdminPanelLayout.h"
#include "game/panels/admin/AdminPanelUI.h"
#include "game/panels/admin/AnnouncementPopupUI.h"
#include "ui/Button.h"
#include "ui/InputField.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"
#include "util/Text.h"

namespace tdw {

using engine::GameObject;
using namespace AdminLayout;

// Builds the announcement page from cloned and generated controls, and answers its two buttons:
// one hands the typed text to AdminSystem, the other opens it in a local popup. The build ends at
// once when the page is missing or already holds its send button, so a repeated call adds nothing.
// It leaves handles to the two input fields, and both button handlers read the text through them
// at click time. Either handler trims what was typed, refuses an empty body with a status message
// and lets an empty title through.
void AdminPanelUI::BuildAnnouncePage() {
  GameObject* page = announcePage.Get();
  if (!page || page->FindChild("AnnounceSendButton")) return;
  PageTitle(*this, page, Lz("ADMIN_TITLE_ANNOUNCE", "Duyuru — oyundaki herkese pencere olarak gösterilir"), false);
  MakeLabel(*this, page, "AnnounceTitleLabel", Lz("ADMIN_LBL_ANNOUNCE_TITLE", "Başlık"), -232, 100, 150, 15, LabelColor, false);
  if (ui::InputField* f = CloneTextInput("SearchInput", "AnnounceTitleInput", page, 60)) {
    annTitleInput = f;
    Place(f->Owner(), ColB, 100, 504, 30);
    if (auto* ph = dynamic_cast<ui::Text*>(f->placeholder.Get())) LocalizedText::Keep(ph, "ADMIN_ANNOUNCE_TITLE_PH",
                                                                                      "boş = Duyuru");
  }
  MakeLabel(*this, page, "AnnounceTextLabel", Lz("ADMIN_LBL_ANNOUNCE_TEXT", "Duyuru yazısı"), -232, 60, 150, 15, LabelColor, false);
  if (ui::InputField* f = CloneTextInput("SearchInput", "AnnounceTextInput", page, 400)) {
    annTextInput = f;
    f->lineType = ui::LineType::MultiLineNewline;
    auto* rt = ui::RectTransform::Of(f->Owner());
    rt->anchorMin = rt->anchorMax = {0.5f, 0.5f};
    // With the pivot at y 1 the position names the top edge, so 75 with a height of 150 covers 75
    // down to -75, above the buttons placed at -100.
    rt->pivot = {0.5f, 1};
    rt->anchoredPosition = {ColB, 75};
    rt->sizeDelta = {504, 150};
    if (GameObject* area = f->Owner()->FindChild("Text Area"))
      if (auto* art = ui::RectTransform::Of(area)) art->Stretch(10, 6, 10, 6);
    // Typed text and placeholder get the same wrapping and corner, so the hint sits where typing
    // begins. The cast yields null when the placeholder is no Text, hence the check inside the
    // loop.
    for (auto* t : {f->textComponent.Get(), dynamic_cast<ui::Text*>(f->placeholder.Get())}) {
      if (!t) continue;
      t->enableWordWrapping = true;
      t->alignment = ui::TextAnchor::UpperLeft;
    }
    if (auto* ph = dynamic_cast<ui::Text*>(f->placeholder.Get()))
      LocalizedText::Keep(ph, "ADMIN_ANNOUNCE_TEXT_PH", "herkese gösterilecek mesaj...");
  }
  Place(MakeButton(*this, page, "AnnounceSendButton", Lz("ADMIN_ANNOUNCE_SEND", "Herkese Gönder"),
                   Bind(&AdminPanelUI::SendAnnouncement))->Owner(),
        ColC, -100, FieldW, FieldH);
  Place(MakeButton(*this, page, "AnnouncePreviewButton", Lz("ADMIN_ANNOUNCE_PREVIEW", "Önizle"),
                   Bind(&AdminPanelUI::PreviewAnnouncement))->Owner(),
        ColB, -100, FieldW, FieldH);
  Hint(*this, page, "AnnounceHint",
       Lz("ADMIN_ANNOUNCE_HINT", "Sadece şu an oyunda olan oyuncular görür. Önizle yalnızca sana gösterir."), -140);
}

void AdminPanelUI::SendAnnouncement() {
  AdminSystem* a = RequireAdmin();
  if (!a) return;
  // A missing field counts as an empty one and ends in the refusal below.
  const std::string text = annTextInput.Get() ? util::Trim(annTextInput->text()) : std::string();
  if (text.empty()) {
    SetStatus(Lz("ADMIN_ANNOUNCE_EMPTY", "Duyuru yazısı boş olamaz."));
    return;
  }
  a->CmdAdminAnnounce(annTitleInput.Get() ? util::Trim(annTitleInput->text()) : std::string(), text);
}

// No admin check here, since nothing is sent to AdminSystem.
void AdminPanelUI::PreviewAnnouncement() {
  const std::string text = annTextInput.Get() ? util::Trim(annTextInput->text()) : std::string();
  if (text.empty()) {
    SetStatus(Lz("ADMIN_ANNOUNCE_EMPTY", "Duyuru yazısı boş olamaz."));
    return;
  }
  AnnouncementPopupUI::Show(world(), annTitleInput.Get() ? util::Trim(annTitleInput->text()) : std::string(), text);
}

void AdminPanelUI::OpenAnnounce() { Open(announcePage.Get(), announceButton.Get()); }

}  // namespace tdw
