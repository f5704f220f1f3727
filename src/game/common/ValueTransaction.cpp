/*
 * Collects the accounts and file texts changed while a scope is open and hands them to the file
 * writer as one commit. The state is a world service shared by all nested scopes, with a depth
 * count that tells the outermost one. Stores join through the static methods, which do nothing or
 * return false when no scope is open. Only the outermost destructor saves the preferences, flushes
 * the accounts and commits.
 */
#include "game/common/ValueTransaction.h"

#include <algorithm>

#include "engine/World.h"
#include "game/common/AtomicFileUtility.h"
#include "game/common/PlayerSaveUtility.h"

namespace tdw {

namespace {

struct OpenTransaction {
  int depth = 0;
  std::vector<int> accounts;
  std::vector<QueuedFileText> files;
  std::vector<std::function<void()>> done;
};

OpenTransaction* Open(engine::World* w) {
  if (!w) return nullptr;
  auto& t = w->Service<OpenTransaction>();
  return t.depth > 0 ? &t : nullptr;
}

// Keeps one entry per path with the latest text: writing a, b and then a again leaves the new a,
// then b.
void PutFile(OpenTransaction& t, const std::string& path, std::string text) {
  for (QueuedFileText& f : t.files)
    if (f.path == path) {
      f.text = std::move(text);
      return;
    }
  t.files.push_back({path, std::move(text)});
}

}  // namespace

ValueTransaction::ValueTransaction() : world_(engine::World::Current()) {
  if (world_) ++world_->Service<OpenTransaction>().depth;
}

ValueTransaction::~ValueTransaction() {
  if (!world_) return;
  // The static methods look up the current world, so this transaction's world must be current
  // while the saves below join it.
  engine::World::Scope scope(*world_);
  auto& t = world_->Service<OpenTransaction>();
  // An inner scope only steps the depth back; what it gathered stays for the outermost.
  if (t.depth > 1) {
    --t.depth;
    return;
  }
  // Still open while the preferences save and the accounts serialise: their texts join it.
  // A command that touched no store (most of them) costs no walk of the preferences.
  if ((!t.accounts.empty() || !t.files.empty() || !t.done.empty()) && world_->prefs().Dirty()) world_->prefs().Save();
  // One record alone needs no transaction (its file is replaced whole): it keeps its save
  // interval, unless someone waits to hear that it is on disk.
  if (t.files.size() + t.accounts.size() > 1 || !t.done.empty())
    for (int id : t.accounts) PlayerSaveUtility::FlushNow(id);
  // The state is emptied before the commit, so a scope opened afterwards, even by a callback,
  // starts with nothing left over. An account alone counts 0 + 1 = 1 above and isn't flushed; with
  // one file it counts 2 and is.
  t.depth = 0;
  std::vector<QueuedFileText> files = std::move(t.files);
  std::vector<std::function<void()>> done = std::move(t.done);
  t.files.clear();
  t.accounts.clear();
  t.done.clear();
  std::function<void()> onDurable;
  if (!done.empty())
    onDurable = [done = std::move(done)] {
      for (const auto& fn : done) fn();
    };
  AtomicFileUtility::Commit(files, std::move(onDurable));
}

void ValueTransaction::OnDurable(std::function<void()> fn) {
  if (!fn) return;
  if (!world_) {
    fn();
    return;
  }
  world_->Service<OpenTransaction>().done.push_back(std::move(fn));
}

bool ValueTransaction::Touched() const {
  if (!world_) return false;
  const auto& t = world_->Service<OpenTransaction>();
  // Changed preferences join only when they are saved, so unsaved changes are checked for
  // separately.
  return !t.accounts.empty() || !t.files.empty() || world_->prefs().Dirty();
}

bool ValueTransaction::IsOpen() { return Open(engine::World::Current()) != nullptr; }

void ValueTransaction::TouchAccount(int accountId) {
  OpenTransaction* t = Open(engine::World::Current());
  if (t && std::find(t->accounts.begin(), t->accounts.end(), accountId) == t->accounts.end())
    t->accounts.push_back(accountId);
}

// The text is moved out only on success; after false the caller still has it to write itself.
bool ValueTransaction::AddFile(const std::string& path, std::string& text) {
  OpenTransaction* t = Open(engine::World::Current());
  if (!t) return false;
  PutFile(*t, path, std::move(text));
  return true;
}

// Lets a store read back its own change before it reaches the disk.
bool ValueTransaction::TryGetText(const std::string& path, std::string& text) {
  OpenTransaction* t = Open(engine::World::Current());
  if (!t) return false;
  for (const QueuedFileText& f : t->files)
    if (f.path == path) {
      text = f.text;
      return true;
    }
  return false;
}

// Uses the world it is given, not the current one, and leaves `texts` empty either way.
void ValueTransaction::SinkPreferences(engine::World& world, std::vector<std::pair<std::string, std::string>>& texts) {
  std::vector<QueuedFileText> files;
  files.reserve(texts.size());
  for (auto& [path, text] : texts) files.push_back({std::move(path), std::move(text)});
  texts.clear();
  if (OpenTransaction* t = Open(&world)) {
    for (QueuedFileText& f : files) PutFile(*t, f.path, std::move(f.text));
    return;
  }
  // The changed files of one save stay together.
  AtomicFileUtility::For(world).Commit(files);
}

}  // namespace tdw
