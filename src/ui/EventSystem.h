#pragma once
// Routing of pointer and keyboard input to interface elements. Each frame (before the
// components update) the pointer is raycast against the canvases that carry a
// GraphicRaycaster; the topmost element under it receives enter, exit, down, up, click,
// drag and scroll events through the handler interfaces below, found on the hit object or
// its nearest parent that handles them. One object at a time is selected (has focus) and
// receives the per-frame update that input fields type with.
#include <map>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/World.h"
#include "render/Camera.h"

namespace tdw::ui {

using engine::GameObject;
using engine::Vec2;

class Graphic;
class Canvas;
class EventSystem;

struct RaycastResult {
  engine::Handle<GameObject> gameObject;
  Graphic* graphic = nullptr;
  Canvas* canvas = nullptr;
  int sortingOrder = 0;
  int depth = 0;
  Vec2 screenPosition;
  bool valid() const { return gameObject.Alive(); }
};

enum class InputButton { Left = 0, Right = 1, Middle = 2 };

struct BaseEventData {
  EventSystem* eventSystem = nullptr;
  bool used = false;
  void Use() { used = true; }
};

struct PointerEventData : BaseEventData {
  int pointerId = -1;  // -1 left mouse, -2 right, -3 middle; finger ids for touches
  InputButton button = InputButton::Left;
  Vec2 position, delta, pressPosition, scrollDelta;
  engine::Handle<GameObject> pointerEnter, pointerPress, rawPointerPress, lastPress, pointerDrag;
  RaycastResult pointerCurrentRaycast, pointerPressRaycast;
  std::vector<engine::Handle<GameObject>> hovered;
  bool eligibleForClick = false;
  bool dragging = false;
  bool useDragThreshold = true;
  int clickCount = 0;
  double clickTime = 0;
  render::Camera* pressEventCamera() const;
  render::Camera* enterEventCamera() const;
  bool IsPointerMoving() const { return delta.x != 0 || delta.y != 0; }
};

class IPointerEnterHandler { public: virtual ~IPointerEnterHandler() = default; virtual void OnPointerEnter(PointerEventData&) = 0; };
class IPointerExitHandler { public: virtual ~IPointerExitHandler() = default; virtual void OnPointerExit(PointerEventData&) = 0; };
class IPointerDownHandler { public: virtual ~IPointerDownHandler() = default; virtual void OnPointerDown(PointerEventData&) = 0; };
class IPointerUpHandler { public: virtual ~IPointerUpHandler() = default; virtual void OnPointerUp(PointerEventData&) = 0; };
class IPointerClickHandler { public: virtual ~IPointerClickHandler() = default; virtual void OnPointerClick(PointerEventData&) = 0; };
class IInitializePotentialDragHandler { public: virtual ~IInitializePotentialDragHandler() = default; virtual void OnInitializePotentialDrag(PointerEventData&) = 0; };
class IBeginDragHandler { public: virtual ~IBeginDragHandler() = default; virtual void OnBeginDrag(PointerEventData&) = 0; };
class IDragHandler { public: virtual ~IDragHandler() = default; virtual void OnDrag(PointerEventData&) = 0; };
class IEndDragHandler { public: virtual ~IEndDragHandler() = default; virtual void OnEndDrag(PointerEventData&) = 0; };
class IDropHandler { public: virtual ~IDropHandler() = default; virtual void OnDrop(PointerEventData&) = 0; };
class IScrollHandler { public: virtual ~IScrollHandler() = default; virtual void OnScroll(PointerEventData&) = 0; };
class ISelectHandler { public: virtual ~ISelectHandler() = default; virtual void OnSelect(BaseEventData&) = 0; };
class IDeselectHandler { public: virtual ~IDeselectHandler() = default; virtual void OnDeselect(BaseEventData&) = 0; };
class IUpdateSelectedHandler { public: virtual ~IUpdateSelectedHandler() = default; virtual void OnUpdateSelected(BaseEventData&) = 0; };

struct ExecuteEvents {
  // Calls fn on every active, enabled component of go implementing H; true if any did.
  template <typename H, typename F>
  static bool Execute(GameObject* go, F&& fn) {
    if (!go || go->Destroyed() || !go->activeInHierarchy()) return false;
    std::vector<H*> targets;
    for (const auto& c : go->components())
      if (c && !c->Destroyed() && c->isActiveAndEnabled())
        if (auto* h = dynamic_cast<H*>(c.get())) targets.push_back(h);
    for (H* h : targets) fn(*h);
    return !targets.empty();
  }
  template <typename H>
  static bool CanHandle(const GameObject* go) {
    if (!go || go->Destroyed()) return false;
    for (const auto& c : go->components())
      if (c && !c->Destroyed() && c->isActiveAndEnabled() && dynamic_cast<H*>(c.get())) return true;
    return false;
  }
  // go or its nearest parent that handles H.
  template <typename H>
  static GameObject* GetEventHandler(GameObject* go) {
    for (GameObject* g = go; g; g = g->parent())
      if (CanHandle<H>(g)) return g;
    return nullptr;
  }
  // Executes on the nearest handler up the hierarchy; returns it.
  template <typename H, typename F>
  static GameObject* ExecuteHierarchy(GameObject* go, F&& fn) {
    GameObject* h = GetEventHandler<H>(go);
    if (h) Execute<H>(h, std::forward<F>(fn));
    return h;
  }
};

class EventSystem {
 public:
  static EventSystem& Of(engine::World& world);
  static EventSystem* Current();

  bool enabled = true;
  float dragThreshold = 10;  // pixels
  double doubleClickSeconds = 0.3;

  GameObject* currentSelectedGameObject() const { return selected_.Get(); }
  void SetSelectedGameObject(GameObject* go);
  // Whether the pointer (mouse by default, or a finger id) is over an element.
  bool IsPointerOverGameObject(int pointerId = -1) const;
  // Topmost first.
  std::vector<RaycastResult> RaycastAll(Vec2 screenPoint);

  // Routes this frame's input; runs once per frame (the toolkit calls it early in each
  // frame of a world with a graphics device).
  void Process();

  // Ends every press, drag and hover (a canvas was switched off, a scene changes).
  void ResetPointers();

 private:
  void ProcessPointer(PointerEventData& data, Vec2 pos, bool pressed, bool released, bool held, bool hover);
  void HandlePointerExitAndEnter(PointerEventData& data, GameObject* newEnter);
  void DeselectIfSelectionChanged(GameObject* current);

  engine::World* world_ = nullptr;
  uint64_t lastFrame_ = ~0ull;
  engine::Handle<GameObject> selected_;
  bool selecting_ = false;
  std::map<int, PointerEventData> pointers_;
};

}  // namespace tdw::ui
