/*
 * Turns the frame's touches or mouse state into handler calls on scene objects. Process refreshes
 * the selected object, then passes each pointer through ProcessPointer, which raycasts, handles
 * press, drag and release in that order, and ends with hover changes. What must outlast a frame
 * (press target, drag target, hovered chain, click count) sits in one PointerEventData per pointer
 * id. Objects are held through handles, since a handler may destroy them between two steps.
 * Selection is separate from the pointers and shared by them.
 */
#include "ui/EventSystem.h"

#include <algorithm>
#include <cmath>

#include "render/Input.h"
#include "ui/Canvas.h"
#include "ui/Graphic.h"
#include "ui/UiSystem.h"

namespace tdw::ui {

namespace {

render::Camera* CameraOf(const RaycastResult& r) { return r.canvas ? r.canvas->eventCamera() : nullptr; }

// Walks from the graphic up through its parents and stops at the first enabled filter that rejects
// the point. A self-sorting canvas ends the walk only after the filters on its own object have
// been asked.
bool FilterAllows(Graphic* g, Vec2 pos, render::Camera* cam) {
  for (GameObject* go = &g->gameObject(); go; go = go->parent()) {
    for (const auto& c : go->components()) {
      if (!c || c->Destroyed() || !c->isActiveAndEnabled()) continue;
      if (auto* f = dynamic_cast<ICanvasRaycastFilter*>(c.get()))
        if (!f->IsRaycastLocationValid(pos, cam)) return false;
    }
    // Filters above a canvas that sorts by itself do not apply inside it.
    if (auto* cv = go->GetComponent<Canvas>(); cv && cv->enabled() && cv->sortsOnItsOwn()) break;
  }
  return true;
}

// Nearest object that is a or b itself or a parent of both; null when either is null or they are
// in separate trees. Hover changes use it to leave the shared parents alone.
GameObject* CommonRoot(GameObject* a, GameObject* b) {
  for (GameObject* x = a; x; x = x->parent())
    for (GameObject* y = b; y; y = y->parent())
      if (x == y) return x;
  return nullptr;
}

}  // namespace

render::Camera* PointerEventData::pressEventCamera() const { return CameraOf(pointerPressRaycast); }
render::Camera* PointerEventData::enterEventCamera() const { return CameraOf(pointerCurrentRaycast); }

EventSystem& EventSystem::Of(engine::World& world) {
  EventSystem& es = world.Service<EventSystem>();
  // RaycastAll and Process do nothing until this is set, so the system has to be obtained through
  // Of.
  es.world_ = &world;
  return es;
}

EventSystem* EventSystem::Current() {
  engine::World* w = engine::World::Current();
  return w ? &Of(*w) : nullptr;
}

void EventSystem::SetSelectedGameObject(GameObject* go) {
  // A select or deselect handler that selects again must not recurse.
  if (selecting_) return;
  // Selecting the same object again sends no events.
  if (selected_.Get() == go) return;
  selecting_ = true;
  BaseEventData data;
  data.eventSystem = this;
  if (GameObject* old = selected_.Get()) ExecuteEvents::Execute<IDeselectHandler>(old, [&](IDeselectHandler& h) { h.OnDeselect(data); });
  // OnDeselect runs while the old object is still the current selection; OnSelect runs when the
  // new one already is.
  selected_ = go;
  if (go) ExecuteEvents::Execute<ISelectHandler>(go, [&](ISelectHandler& h) { h.OnSelect(data); });
  selecting_ = false;
}

// Reads the hover state left by the last processed input and does no raycast. Only the left mouse
// entry (-1) and touches track hover, so -2 and -3 give false.
bool EventSystem::IsPointerOverGameObject(int pointerId) const {
  auto it = pointers_.find(pointerId);
  return it != pointers_.end() && it->second.pointerEnter.Alive();
}

std::vector<RaycastResult> EventSystem::RaycastAll(Vec2 pos) {
  std::vector<RaycastResult> hits;
  if (!world_) return hits;
  auto batches = UiSystem::Of(*world_).CollectBatches();
  // Both loops run backwards because what is drawn last lies on top, which puts the topmost hit
  // first.
  for (auto b = batches.rbegin(); b != batches.rend(); ++b) {
    auto* ray = b->canvas->GetComponent<GraphicRaycaster>();
    if (!ray || !ray->isActiveAndEnabled()) continue;
    render::Camera* cam = b->canvas->eventCamera();
    for (auto it = b->items.rbegin(); it != b->items.rend(); ++it) {
      Graphic* g = it->graphic;
      if (!it->blocksRaycasts || !g->raycastTarget || !g->isActiveAndEnabled()) continue;
      if (it->clip && !it->clip->Contains(pos)) continue;
      if (!g->ContainsScreenPoint(pos)) continue;
      // The filter check comes last because it walks the whole parent chain; the cheaper tests
      // have already dropped most elements.
      if (!FilterAllows(g, pos, cam)) continue;
      RaycastResult r;
      r.gameObject = &g->gameObject();
      r.graphic = g;
      r.canvas = b->canvas;
      r.sortingOrder = b->sortingOrder;
      r.depth = it->depth;
      r.screenPosition = pos;
      hits.push_back(r);
    }
  }
  return hits;
}

// Pressing the selected object or a child whose nearest select handler it is keeps the selection;
// pressing anything else, or empty space, clears it. Nothing new is selected here.
void EventSystem::DeselectIfSelectionChanged(GameObject* current) {
  GameObject* h = ExecuteEvents::GetEventHandler<ISelectHandler>(current);
  if (h != selected_.Get()) SetSelectedGameObject(nullptr);
}

void EventSystem::HandlePointerExitAndEnter(PointerEventData& data, GameObject* newEnter) {
  // With no new target, or when the entered object has died, the parent chain can't be walked from
  // the old object, so the recorded hovered list tells who still needs an exit.
  if (!newEnter || !data.pointerEnter.Alive()) {
    // Iterates over a copy, so a handler that changes data.hovered can't invalidate the loop.
    auto hovered = data.hovered;
    for (auto& h : hovered)
      if (GameObject* g = h.Get()) ExecuteEvents::Execute<IPointerExitHandler>(g, [&](IPointerExitHandler& x) { x.OnPointerExit(data); });
    data.hovered.clear();
    if (!newEnter) {
      data.pointerEnter.Reset();
      return;
    }
  }
  if (data.pointerEnter.Get() == newEnter) return;
  GameObject* common = CommonRoot(data.pointerEnter.Get(), newEnter);
  // Exits climb from the old object to just below the common parent. Moving between two children
  // of one panel thus sends the panel neither exit nor enter.
  for (GameObject* t = data.pointerEnter.Get(); t && t != common; t = t->parent()) {
    ExecuteEvents::Execute<IPointerExitHandler>(t, [&](IPointerExitHandler& x) { x.OnPointerExit(data); });
    engine::Handle<GameObject> ht(t);
    data.hovered.erase(std::remove(data.hovered.begin(), data.hovered.end(), ht), data.hovered.end());
  }
  data.pointerEnter = newEnter;
  for (GameObject* t = newEnter; t && t != common; t = t->parent()) {
    ExecuteEvents::Execute<IPointerEnterHandler>(t, [&](IPointerEnterHandler& x) { x.OnPointerEnter(data); });
    data.hovered.push_back(t);
  }
}

void EventSystem::ProcessPointer(PointerEventData& data, Vec2 pos, bool pressed, bool released, bool held, bool hover) {
  data.eventSystem = this;
  data.used = false;
  // Must be computed before position is overwritten; IsPointerMoving relies on it.
  data.delta = pos - data.position;
  data.position = pos;
  auto hits = RaycastAll(pos);
  data.pointerCurrentRaycast = hits.empty() ? RaycastResult{} : hits.front();
  GameObject* current = data.pointerCurrentRaycast.gameObject.Get();
  const double now = world_->time().unscaledTime;

  // Press: the order matters. The old selection is cleared before OnPointerDown, so a down handler
  // can set a new one, and hover is updated first, so enter arrives before down.
  if (pressed) {
    data.eligibleForClick = true;
    data.delta = {};
    data.dragging = false;
    data.useDragThreshold = true;
    data.pressPosition = pos;
    data.pointerPressRaycast = data.pointerCurrentRaycast;
    DeselectIfSelectionChanged(current);
    if (hover && data.pointerEnter.Get() != current) HandlePointerExitAndEnter(data, current);
    GameObject* newPressed = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(
        current, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
    // An element that handles only clicks still becomes the press target; otherwise the release
    // would find nothing to click.
    if (!newPressed) newPressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(current);
    // Time is measured from press to press. With the default 0.3 s, presses on one object at 1.0
    // and 1.2 give a count of 2; a further one at 1.6 starts again at 1.
    if (newPressed && newPressed == data.lastPress.Get() && now - data.clickTime < doubleClickSeconds) ++data.clickCount;
    else data.clickCount = 1;
    data.clickTime = now;
    data.pointerPress = newPressed;
    data.lastPress = newPressed;
    data.rawPointerPress = current;
    // The drag target is looked up independently of the press target, so it may be a parent of the
    // pressed object. OnInitializePotentialDrag can clear useDragThreshold, which was reset above.
    data.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(current);
    if (GameObject* d = data.pointerDrag.Get())
      ExecuteEvents::Execute<IInitializePotentialDragHandler>(d, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(data); });
  }

  // Drag while held: begin past the threshold, then follow every move.
  if (held && !pressed && !released) {
    if (GameObject* d = data.pointerDrag.Get()) {
      if (!data.dragging) {
        Vec2 moved = pos - data.pressPosition;
        // Compares squares to avoid a root. With the default of 10 pixels, a move of (6, 8) gives
        // 36 + 64 = 100 and starts the drag; (6, 7) gives 85 and does not.
        if (!data.useDragThreshold || moved.SqrMagnitude() >= dragThreshold * dragThreshold) {
          ExecuteEvents::Execute<IBeginDragHandler>(d, [&](IBeginDragHandler& h) { h.OnBeginDrag(data); });
          data.dragging = true;
        }
      }
      if (data.dragging && data.IsPointerMoving()) {
        // When a different object takes the drag, the pressed one gets its up event now and can no
        // longer be clicked. If both are the same object, the press stays and a release over it
        // still clicks.
        if (data.pointerPress.Get() != data.pointerDrag.Get()) {
          if (GameObject* p = data.pointerPress.Get())
            ExecuteEvents::Execute<IPointerUpHandler>(p, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
          data.eligibleForClick = false;
          data.pointerPress.Reset();
          data.rawPointerPress.Reset();
        }
        // The handle is read again because the handlers above may have destroyed the drag target.
        if (GameObject* d2 = data.pointerDrag.Get()) ExecuteEvents::Execute<IDragHandler>(d2, [&](IDragHandler& h) { h.OnDrag(data); });
      }
    }
  }

  if (released) {
    if (GameObject* p = data.pointerPress.Get())
      ExecuteEvents::Execute<IPointerUpHandler>(p, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
    // A click needs the release to land on the same handler as the press; sliding off before
    // letting go cancels it.
    GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(current);
    GameObject* p = data.pointerPress.Get();
    if (p && p == clickHandler && data.eligibleForClick) {
      ExecuteEvents::Execute<IPointerClickHandler>(p, [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
    } else if (data.pointerDrag.Alive() && data.dragging) {
      ExecuteEvents::ExecuteHierarchy<IDropHandler>(current, [&](IDropHandler& h) { h.OnDrop(data); });
    }
    data.eligibleForClick = false;
    data.pointerPress.Reset();
    data.rawPointerPress.Reset();
    // Runs after click or drop, and dragging is cleared only afterwards, so OnEndDrag still sees
    // it as true.
    if (GameObject* d = data.pointerDrag.Get(); d && data.dragging)
      ExecuteEvents::Execute<IEndDragHandler>(d, [&](IEndDragHandler& h) { h.OnEndDrag(data); });
    data.dragging = false;
    data.pointerDrag.Reset();
  }

  if (hover) HandlePointerExitAndEnter(data, current);
}

void EventSystem::Process() {
  if (!world_ || !enabled) return;
  uint64_t frame = world_->time().frameCount;
  // A second call in the same frame returns here, so presses and scrolling aren't delivered twice.
  if (frame == lastFrame_) return;
  lastFrame_ = frame;
  render::Input& in = render::Input::Of(*world_);

  if (GameObject* sel = selected_.Get()) {
    // Execute skips inactive objects, so an object dropped here gets no OnDeselect.
    if (!sel->activeInHierarchy()) {
      SetSelectedGameObject(nullptr);
    } else {
      BaseEventData data;
      data.eventSystem = this;
      ExecuteEvents::Execute<IUpdateSelectedHandler>(sel, [&](IUpdateSelectedHandler& h) { h.OnUpdateSelected(data); });
    }
  } else if (selected_.Assigned()) {
    selected_.Reset();
  }

  // Touches first; a frame with touches ignores the mouse.
  bool anyTouch = false;
  for (const render::Touch& t : in.touches()) {
    anyTouch = true;
    PointerEventData& d = pointers_[t.fingerId];
    d.pointerId = t.fingerId;
    bool began = t.phase == render::TouchPhase::Began;
    bool ended = t.phase == render::TouchPhase::Ended || t.phase == render::TouchPhase::Canceled;
    if (began) d.position = t.position;
    ProcessPointer(d, t.position, began, ended, !ended, !ended);
    if (ended) {
      HandlePointerExitAndEnter(d, nullptr);
      // The entry goes once the finger lifts, so a later touch with the same id starts with fresh
      // state.
      pointers_.erase(t.fingerId);
    }
  }
  // A held or just released left button is handled even when no mouse is reported present, so a
  // press can finish.
  if (!anyTouch && (in.mousePresent() || in.GetMouseButton(0) || in.GetMouseButtonUp(0))) {
    Vec2 pos = in.mousePosition();
    // Buttons 0, 1, 2 use ids -1, -2, -3. Only the left one tracks hover; otherwise each enter and
    // exit would be sent three times.
    for (int b = 0; b < 3; ++b) {
      PointerEventData& d = pointers_[-1 - b];
      d.pointerId = -1 - b;
      d.button = static_cast<InputButton>(b);
      ProcessPointer(d, pos, in.GetMouseButtonDown(b), in.GetMouseButtonUp(b), in.GetMouseButton(b), b == 0);
    }
    Vec2 scroll = in.mouseScrollDelta();
    if (scroll.x != 0 || scroll.y != 0) {
      // Scrolling goes to the object that the left button's pass above has just found under the
      // mouse. The delta is cleared afterwards so later events don't carry it.
      PointerEventData& d = pointers_[-1];
      d.scrollDelta = scroll;
      ExecuteEvents::ExecuteHierarchy<IScrollHandler>(d.pointerCurrentRaycast.gameObject.Get(),
                                                      [&](IScrollHandler& h) { h.OnScroll(d); });
      d.scrollDelta = {};
    }
  }
}

void EventSystem::ResetPointers() {
  for (auto& [id, d] : pointers_) {
    if (GameObject* g = d.pointerDrag.Get(); g && d.dragging)
      ExecuteEvents::Execute<IEndDragHandler>(g, [&](IEndDragHandler& h) { h.OnEndDrag(d); });
    HandlePointerExitAndEnter(d, nullptr);
  }
  // Dropping the entries also forgets press targets, so a button released later clicks nothing.
  // The selection is kept.
  pointers_.clear();
}

}  // namespace tdw::ui
