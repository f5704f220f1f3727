/*
 * Finds banned words by comparing folded letters instead of the raw text. EnsureSceneObject reads
 * the three lists from the JSON file, Start turns them into normalised sets, and
 * ContainsBannedWord looks only at those sets. A change to the public lists therefore has no
 * effect until RebuildNormalizedLists runs again. A text is tested first as one run of letters,
 * then word by word for whole words and for spellings in look-alike letters.
 */
#include "game/chat/ChatProfanityFilter.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "util/Json.h"
#include "util/Text.h"
#include "util/Unicode.h"

namespace tdw {

// Turkish has a dotless and a dotted i, each with its own capital, which the invariant mapping
// does not keep apart. "ISI" becomes "ısı" here.
char32_t ChatProfanityFilter::ToTurkishLower(char32_t c) {
  if (c == U'I') return U'\u0131';
  if (c == U'\u0130') return U'i';
  return util::ToLowerInvariant(c);
}

// What is no letter after folding drops out, so "a-b c" becomes "abc" and a text without letters
// becomes empty.
std::string ChatProfanityFilter::Normalize(std::string_view text) {
  std::string out;
  // Full-width, mathematical and look-alike letters of other scripts read as what they show.
  for (char32_t c : util::FoldForMatching(util::DecodeUtf8(text)))
    if (util::IsLetter(c)) util::AppendUtf8(out, ToTurkishLower(c));
  return out;
}

std::string ChatProfanityFilter::SkeletonLetters(std::string_view text) {
  std::string out;
  for (char32_t c : util::SkeletonKey(util::DecodeUtf8(text)))
    if (util::IsLetter(c)) util::AppendUtf8(out, c);
  return out;
}

// Clears everything first, so it can be repeated. The order matters: whole words leave the
// substring list before the skeletons are built, or a dropped word would still match as a
// substring through its skeleton.
void ChatProfanityFilter::RebuildNormalizedLists() {
  bannedSkeletons_.clear();
  wholeWordSkeletons_.clear();
  normalizedBanned_.clear();
  normalizedExceptions_.clear();
  normalizedWholeWordOnly_.clear();
  for (const auto& w : bannedWords) {
    std::string n = Normalize(w);
    // An empty entry must stay out, because an empty string is found in every text.
    if (!n.empty() && std::find(normalizedBanned_.begin(), normalizedBanned_.end(), n) == normalizedBanned_.end())
      normalizedBanned_.push_back(std::move(n));
  }
  for (const auto& w : falsePositiveExceptions)
    if (std::string n = Normalize(w); !n.empty()) normalizedExceptions_.insert(std::move(n));
  for (const auto& w : wholeWordOnlyWords)
    if (std::string n = Normalize(w); !n.empty()) normalizedWholeWordOnly_.insert(std::move(n));
  if (!normalizedWholeWordOnly_.empty() && !normalizedBanned_.empty()) DropWholeWordsFromBanned();
  for (const auto& w : normalizedBanned_)
    if (std::string k = SkeletonLetters(w); !k.empty()) bannedSkeletons_.emplace_back(std::move(k), w);
  // When two words share a skeleton, emplace keeps the one met first as the word to report.
  for (const auto& w : normalizedWholeWordOnly_)
    if (std::string k = SkeletonLetters(w); !k.empty()) wholeWordSkeletons_.emplace(std::move(k), w);
}

void ChatProfanityFilter::DropWholeWordsFromBanned() {
  // A short word inside harmless words would block them all as a substring: as a whole word
  // only, it still blocks the word itself.
  std::erase_if(normalizedBanned_, [&](const std::string& w) {
    // Both sides are normalised, so entries that differ only in case or punctuation still meet.
    if (!normalizedWholeWordOnly_.contains(w)) return false;
    engine::Log::Warning(
        "[ChatProfanityFilter] '{}' tam kelime listesinde de var; masum kelimeler engellenmesin diye alt dize "
        "listesinden çıkarıldı.",
        w);
    return true;
  });
}

bool ChatProfanityFilter::ContainsBannedWord(std::string_view text, std::string* matchedWord) const {
  if (util::IsNullOrWhiteSpace(text)) return false;
  auto hit = [&](const std::string& w) {
    if (matchedWord) *matchedWord = w;
    return true;
  };
  // Running the letters together finds a word split by blanks or marks: "xa b-cy" is searched as
  // "xabcy", which holds "abc".
  if (!normalizedBanned_.empty()) {
    const std::string all = Normalize(text);
    if (!all.empty() && !normalizedExceptions_.contains(all))
      for (const auto& w : normalizedBanned_)
        if (!w.empty() && all.find(w) != std::string::npos) return hit(w);
  }
  const bool skeletons = !bannedSkeletons_.empty() || !wholeWordSkeletons_.empty();
  if (!normalizedWholeWordOnly_.empty() || skeletons) {
    const std::u32string cps = util::DecodeUtf8(text);
    size_t start = 0;
    // The loop goes one step past the end so that the last word is closed without a blank after
    // it; the size test keeps that step from reading beyond the text.
    for (size_t i = 0; i <= cps.size(); ++i) {
      if (i < cps.size() && !util::IsWhiteSpace(cps[i])) continue;
      // False between neighbouring blanks, so "ab  cd" gives just "ab" and "cd".
      if (i > start) {
        const std::u32string_view word = std::u32string_view(cps).substr(start, i - start);
        const std::string n = Normalize(util::EncodeUtf8(word));
        if (!n.empty() && !normalizedExceptions_.contains(n)) {
          if (normalizedWholeWordOnly_.contains(n)) return hit(n);
          // A word with letters of another script, spelt in look-alikes of a banned word.
          if (skeletons && util::HasNonLatinLetter(word)) {
            const std::string k = SkeletonLetters(util::EncodeUtf8(word));
            // The skeleton only serves the search; the caller gets the normalised list word behind
            // it.
            if (auto it = wholeWordSkeletons_.find(k); it != wholeWordSkeletons_.end()) return hit(it->second);
            for (const auto& [skeleton, banned] : bannedSkeletons_)
              if (k.find(skeleton) != std::string::npos) return hit(banned);
          }
        }
      }
      start = i + 1;
    }
  }
  return false;
}

// The lists must be filled before this runs, as the sets are built from them here.
void ChatProfanityFilter::Start() {
  world().SetSingleton<ChatProfanityFilter>(this);
  RebuildNormalizedLists();
}

void ChatProfanityFilter::OnDestroy() { world().ClearSingleton<ChatProfanityFilter>(this); }

namespace {
// Words are added as they are read, so on failure the output may hold part of a list; the caller
// then discards it.
bool ReadList(const util::Json& root, const char* key, std::vector<std::string>& out, std::string& error) {
  const util::Json* list = util::FindMember(root, key);
  if (!list) return true;  // a missing list is an empty one
  if (!list->is_array()) {
    error = std::string("'") + key + "' must be a list of words";
    return false;
  }
  for (const auto& w : *list) {
    if (!w.is_string()) {
      error = std::string("'") + key + "' holds a value that is not a word";
      return false;
    }
    out.push_back(w.get<std::string>());
  }
  return true;
}
}  // namespace

ChatProfanityFilter* ChatProfanityFilter::EnsureSceneObject(engine::World& world) {
  engine::World::Scope scope(world);
  if (auto* existing = world.FindObjectOfType<ChatProfanityFilter>(true)) return existing;
  const auto text = engine::Resources::LoadText(world, kListsFile);
  if (!text) {
    engine::Log::Error("[ChatProfanityFilter] {} bulunamadı.", kListsFile);
    return nullptr;
  }
  std::string error;
  const auto root = util::ParseJson(*text, error);
  std::vector<std::string> banned, exceptions, wholeWord;
  // A text that parses but is no object, such as a bare array, needs its own message here.
  if (root && !root->is_object()) error = "the file must hold one object";
  // The chain stops at the first bad list, so the error names that one.
  const bool ok = root && root->is_object() && ReadList(*root, "bannedWords", banned, error) &&
                  ReadList(*root, "falsePositiveExceptions", exceptions, error) &&
                  ReadList(*root, "wholeWordOnlyWords", wholeWord, error);
  if (!ok) {
    engine::Log::Error("[ChatProfanityFilter] {}: {}", kListsFile, error);
    return nullptr;
  }
  // Created only after all lists were read, so a broken file leaves no half-filled filter in the
  // world.
  auto* c = world.CreateObject(kObjectName)->AddComponent<ChatProfanityFilter>();
  c->bannedWords = std::move(banned);
  c->falsePositiveExceptions = std::move(exceptions);
  c->wholeWordOnlyWords = std::move(wholeWord);
  return c;
}

}  // namespace tdw
