/*
 * Picks the components of a player that save for a given reason, sorts them by slot and flushes
 * them one after another.
 */
#include "game/common/SavedComponent.h"

#include <algorithm>

namespace tdw {

std::vector<SavedComponent*> SavedComponentsOf(const engine::GameObject& player, SaveReason reason) {
  std::vector<SavedComponent*> saved = player.GetComponents<SavedComponent>();
  // Removed before sorting, since NotSaved is -1 and would come first.
  std::erase_if(saved, [reason](const SavedComponent* c) { return c->SaveOrder(reason) == SaveSlots::NotSaved; });
  std::stable_sort(saved.begin(), saved.end(), [reason](const SavedComponent* a, const SavedComponent* b) {
    return a->SaveOrder(reason) < b->SaveOrder(reason);
  });
  return saved;
}

void ServerFlushSavedComponents(const engine::GameObject& player, SaveReason reason) {
  for (SavedComponent* c : SavedComponentsOf(player, reason)) c->ServerFlush(reason);
}

}  // namespace tdw
