/*
 * Asks the player for a file path and gives the reply to a one-shot receiver: Show stores it and
 * opens the panel, and both buttons end in Answer, which closes the panel and passes the text on.
 */
#include "game/panels/ship/RuntimePathInputUI.h"

#include <utility>

#include "engine/GameObject.h"
#include "game/data/LocalizationManager.h"
#include "ui/Button.h"
#include "ui/InputField.h"
#include "ui/Text.h"
#include "util/Text.h"

namespace tdw {

std::string RuntimePathInputUI::L(std::string_view key, std::string_view fallback) {
  return LocalizationManager::Text(key, fallback);
}

std::string RuntimePathInputUI::InfoFallback() {
  return "Fotoğraf dosya yolunu girin:\n<size=70%>Örnek: C:\\Users\\Ad\\resim.jpg\n• Max 500 KB\n• Max 512×512 piksel\n"
         "• JPG veya PNG</size>";
}

void RuntimePathInputUI::Start() {
  if (auto* root = panelRoot.Get()) root->SetActive(false);
  if (auto* b = confirmButton.Get()) b->onClick.AddListener([this] { OnConfirm(); });
  if (auto* b = cancelButton.Get()) b->onClick.AddListener([this] { OnCancel(); });
}

bool RuntimePathInputUI::IsOpen() const {
  auto* root = panelRoot.Get();
  return root && root->activeInHierarchy();
}

void RuntimePathInputUI::Show(std::function<void(const std::string&)> receiver) {
  // A Show while the panel is still open replaces the earlier receiver, which then gets no answer.
  callback_ = std::move(receiver);
  if (auto* f = pathInput.Get()) f->SetTextWithoutNotify("");
  if (auto* t = infoText.Get()) t->text = L("RUNTIME_PATH_INPUT_INFO_TEXT", InfoFallback());
  if (auto* root = panelRoot.Get()) root->SetActive(true);
}

void RuntimePathInputUI::Answer(const std::string& path) {
  if (auto* root = panelRoot.Get()) root->SetActive(false);
  // callback_ is emptied before the call, so a receiver can call Show again without its new
  // receiver being wiped. A second answer finds none and just hides the panel.
  auto receiver = std::exchange(callback_, nullptr);
  if (receiver) receiver(path);
}

void RuntimePathInputUI::OnConfirm() {
  auto* f = pathInput.Get();
  Answer(f ? util::Trim(f->text()) : std::string());
}

void RuntimePathInputUI::OnCancel() { Answer({}); }

}  // namespace tdw
