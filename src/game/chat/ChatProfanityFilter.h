#pragma once
// The word filter of guild descriptions: a second, simpler filter than the chat's abuse check,
// with word lists the scene gives it ("chat/profanity-filter.json" on the server). Words of
// `bannedWords` count anywhere in the text's letters run together, words of
// `wholeWordOnlyWords` only as a whole word, and `falsePositiveExceptions` never count.
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/World.h"

namespace tdw {

class ChatProfanityFilter : public engine::Component, public engine::WorldSingleton<ChatProfanityFilter> {
 public:
  static constexpr const char* kObjectName = "ChatProfanityFilter";
  static constexpr std::string_view kListsFile = "chat/profanity-filter.json";

  // --- scene data ---
  std::vector<std::string> bannedWords;
  std::vector<std::string> falsePositiveExceptions;
  std::vector<std::string> wholeWordOnlyWords;

  // True when the text holds a banned word; `matchedWord` gets its normalised form.
  bool ContainsBannedWord(std::string_view text, std::string* matchedWord = nullptr) const;
  // Builds the normalised sets from the lists (done when the component starts).
  void RebuildNormalizedLists();

  // Letters only, compatibility and look-alike forms folded, lower-cased the Turkish way
  // ("I" -> "ı", "İ" -> "i").
  static std::string Normalize(std::string_view text);
  static char32_t ToTurkishLower(char32_t c);
  // The letters of the text's skeleton key: how a word holding letters of another script is
  // compared ("ѕаӏак" in Cyrillic look-alikes reads as "salak").
  static std::string SkeletonLetters(std::string_view text);

  // The server's filter with the shipped lists, made once; nullptr when the lists file is
  // missing or broken (reported with the file's name).
  static ChatProfanityFilter* EnsureSceneObject(engine::World& world);

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  void DropWholeWordsFromBanned();
  std::vector<std::string> normalizedBanned_;  // in list order, without repeats
  std::unordered_set<std::string> normalizedExceptions_;
  std::unordered_set<std::string> normalizedWholeWordOnly_;
  // Skeleton letters of the normalised words -> the word reported.
  std::vector<std::pair<std::string, std::string>> bannedSkeletons_;
  std::unordered_map<std::string, std::string> wholeWordSkeletons_;
};

}  // namespace tdw
