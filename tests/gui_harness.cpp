/*
 * Drives the test program's single FOX application and arms self-deleting timeout objects that act
 * from inside modal loops. after() and when() each allocate an ActionTarget and register its
 * timeout; on_fire runs the action and either re-arms it or deletes the target; cancel() disarms
 * one by finding it among the live targets. set_test_app must run before any fixture calls app().
 */
#include "gui_harness.h"

#include <chrono>
#include <deque>
#include <memory>
#include <set>

namespace {

class ActionTarget;
// Holds every ActionTarget that exists: the constructor adds it and the destructor removes it, so
// cancel() can tell a pending timer's handle from one whose target has already run and deleted
// itself.
std::set<const ActionTarget*> g_armed;

// Target of the timeouts armed by after() and when(); each armed action is
// one heap object that deletes itself once it has run.
class ActionTarget : public FXObject {
  FXDECLARE(ActionTarget)

 public:
  enum { ID_FIRE = 1 };
  ActionTarget() {}
  ActionTarget(std::function<bool()> f, int period) : action(std::move(f)), period_ms(period) {
    g_armed.insert(this);
  }
  ~ActionTarget() override { g_armed.erase(this); }

  long on_fire(FXObject*, FXSelector, void*) {
    bool done = action();
    // A false result repeats after period_ms until limit passes; after() sets limit to the arming
    // moment, so its action runs once.
    if (!done && std::chrono::steady_clock::now() < limit) {
      test_app()->addTimeout(this, ID_FIRE, period_ms);
      return 1;
    }
    delete this;
    return 1;
  }

  std::function<bool()> action;
  int period_ms = 20;
  std::chrono::steady_clock::time_point limit;
};

FXDEFMAP(ActionTarget) ActionTargetMap[] = {
    FXMAPFUNC(SEL_TIMEOUT, ActionTarget::ID_FIRE, ActionTarget::on_fire),
};
FXIMPLEMENT(ActionTarget, FXObject, ActionTargetMap, ARRAYNUMBER(ActionTargetMap))

bool g_has_display = false;
FXApp* g_app = nullptr;

}  // namespace

FXApp* test_app() { return g_app; }
bool test_has_display() { return g_has_display; }

void set_test_app(FXApp* app, bool has_display) {
  g_app = app;
  g_has_display = has_display;
}

void GuiTest::SetUp() {
  if (!test_has_display()) GTEST_SKIP() << "no X display: DISPLAY is not set";
  pump();
}

void GuiTest::TearDown() {
  if (test_has_display()) pump();
}

void GuiTest::pump() {
  app()->flush(TRUE);
  app()->runWhileEvents();
}

bool GuiTest::pump_until(const std::function<bool()>& done, int ms) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!done()) {
    // Checks once more at the deadline, so a condition met by the last event still counts as
    // success.
    if (std::chrono::steady_clock::now() >= end) return done();
    app()->flush(TRUE);
    // When no event was pending, sleeps briefly instead of spinning.
    if (!app()->runOneEvent(FALSE)) FXThread::sleep(2000000);
  }
  return true;
}

void GuiTest::pump_for(int ms) {
  pump_until([] { return false; }, ms);
}

TimerHandle after(int ms, std::function<void()> action) {
  auto* t = new ActionTarget(
      [a = std::move(action)] {
        a();
        return true;
      },
      ms);
  t->limit = std::chrono::steady_clock::now();
  test_app()->addTimeout(t, ActionTarget::ID_FIRE, ms);
  return t;
}

TimerHandle when(std::function<bool()> action, int period_ms, int limit_ms) {
  auto* t = new ActionTarget(std::move(action), period_ms);
  t->limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(limit_ms);
  test_app()->addTimeout(t, ActionTarget::ID_FIRE, period_ms);
  return t;
}

void cancel(TimerHandle timer) {
  auto it = g_armed.find(static_cast<const ActionTarget*>(timer));
  if (it == g_armed.end()) return;
  ActionTarget* t = const_cast<ActionTarget*>(*it);
  // Removes the timeout before deleting, so the application never fires it at a freed object.
  test_app()->removeTimeout(t, ActionTarget::ID_FIRE);
  delete t;
}

FXWindow* modal_window() { return test_app()->getModalWindow(); }

bool answer_modal(FXSelector button_id) {
  FXWindow* w = modal_window();
  if (!w) return false;
  w->handle(w, FXSEL(SEL_COMMAND, button_id), nullptr);
  return true;
}

FXString message_box_text(FXWindow* w) {
  if (!w || !w->isMemberOf(FXMETACLASS(FXMessageBox))) return FXString();
  // The message is the label that is not inside the button row.
  std::deque<FXWindow*> todo{w};
  while (!todo.empty()) {
    FXWindow* cur = todo.front();
    todo.pop_front();
    for (FXWindow* c = cur->getFirst(); c; c = c->getNext()) todo.push_back(c);
    // FXButton derives from FXLabel, so the second test drops button captions; the first non-empty
    // label in breadth-first order wins.
    if (cur->isMemberOf(FXMETACLASS(FXLabel)) && !cur->isMemberOf(FXMETACLASS(FXButton))) {
      FXString text = static_cast<FXLabel*>(cur)->getText();
      if (!text.empty()) return text;
    }
  }
  return FXString();
}
