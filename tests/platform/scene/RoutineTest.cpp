// Timed routines and delayed calls: which clock each wait follows, and that a routine never
// runs again once its object is gone.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "support/EngineFixture.h"

namespace {

using platform::Routine;

// Each routine logs a word as it gets past a wait, so a test can read from the log how far it
// came.
class Waiter : public platform::Component {
 public:
  std::vector<std::string> log;
  // Counts into a variable of the test body, which can still be read once this component is gone.
  int* afterDestroy = nullptr;

  Routine Scaled(double s) {
    co_await platform::Wait{s};
    log.push_back("scaled");
  }
  Routine Real(double s) {
    co_await platform::WaitRealtime{s};
    log.push_back("real");
  }
  Routine Frames() {
    log.push_back("frame0");
    co_await platform::NextFrame{};
    log.push_back("frame1");
    co_await platform::NextPhysicsStep{};
    log.push_back("step");
  }
  // Has no end of its own, so only the engine can stop it; each resume adds one to the counter.
  Routine Forever() {
    for (;;) {
      co_await platform::NextFrame{};
      if (afterDestroy) ++*afterDestroy;
    }
  }
  Routine Child() {
    co_await platform::Wait{0.1};
    log.push_back("child");
  }
  // Logs only after the awaited child has run to its end, so "child" must come first.
  Routine Parent() {
    co_await Child();
    log.push_back("parent");
  }
  Routine Throws() {
    co_await platform::NextFrame{};
    throw std::runtime_error("boom");
  }
  void Ping() { log.push_back("ping"); }
};

class Routines : public testsupport::EngineTest {
 protected:
  Waiter& Make() { return engine().CreateObject("w").AddComponent<Waiter>(); }
  static bool Has(const Waiter& w, const std::string& s) {
    return std::find(w.log.begin(), w.log.end(), s) != w.log.end();
  }
};

TEST_F(Routines, ScaledWaitsStopAtTimeScaleZeroWhileRealtimeWaitsGoOn) {
  Waiter& w = Make();
  w.StartRoutine(w.Scaled(0.5));
  w.StartRoutine(w.Real(0.5));
  engine().SetTimeScale(0.0);
  // One second passes the realtime wait of 0.5 s but adds nothing to the scaled one.
  RunFor(1.0);
  EXPECT_FALSE(Has(w, "scaled"));
  EXPECT_TRUE(Has(w, "real"));
  engine().SetTimeScale(1.0);
  // The scaled wait still needs its full 0.5 s: 0.49 is too short, and 0.05 more makes 0.54.
  RunFor(0.49);
  EXPECT_FALSE(Has(w, "scaled"));
  RunFor(0.05);
  EXPECT_TRUE(Has(w, "scaled"));
}

TEST_F(Routines, FrameAndStepWaitsResumeAtTheirPoints) {
  Waiter& w = Make();
  w.StartRoutine(w.Frames());
  EXPECT_EQ(w.log, std::vector<std::string>{"frame0"});  // runs at once up to its first wait
  Step(1);
  EXPECT_EQ(w.log, (std::vector<std::string>{"frame0", "frame1"}));
  Step(1);  // this frame holds a physics step
  EXPECT_EQ(w.log.back(), "step");
}

TEST_F(Routines, NeverResumedAfterDestroyOrDeactivate) {
  int ticks = 0;
  Waiter& a = Make();
  a.afterDestroy = &ticks;
  a.StartRoutine(a.Forever());
  Step(2);
  EXPECT_EQ(ticks, 2);
  // The frame of the destroy call still runs it; after the frame's end it is gone for good.
  engine().Destroy(&a.gameObject());
  // Three more frames add just one tick, 2 to 3, from the frame in which the destroy takes effect.
  Step(3);
  EXPECT_EQ(ticks, 3);

  int ticksB = 0;
  Waiter& b = Make();
  b.afterDestroy = &ticksB;
  b.StartRoutine(b.Forever());
  Step(1);
  b.gameObject().SetActive(false);
  // Switching back on before the next frame does not bring the routine back: the count stays at
  // the 1 from the single step above.
  b.gameObject().SetActive(true);
  Step(3);
  EXPECT_EQ(ticksB, 1);
  EXPECT_EQ(engine().scheduler().routineCount(), 0u);
}

TEST_F(Routines, StopAllRoutinesAndAwaitingAChild) {
  Waiter& w = Make();
  w.StartRoutine(w.Parent());
  RunFor(0.2);
  EXPECT_EQ(w.log, (std::vector<std::string>{"child", "parent"}));
  // Would finish within the 0.3 s run below if stopping missed it.
  w.StartRoutine(w.Scaled(0.1));
  w.StopAllRoutines();
  RunFor(0.3);
  EXPECT_FALSE(Has(w, "scaled"));
}

TEST_F(Routines, AFailingRoutineIsLoggedAndDropped) {
  Waiter& w = Make();
  w.StartRoutine(w.Throws());
  // The throw comes when a frame resumes the routine, not inside StartRoutine, because the wait
  // stands before it.
  Step(2);
  EXPECT_EQ(engine().scheduler().routineCount(), 0u);
  bool logged = false;
  for (const auto& e : platform::Log::Captured()) logged |= e.text.find("boom") != std::string::npos;
  EXPECT_TRUE(logged);
}

TEST_F(Routines, InvokeRunsAfterGameTimeUnlessTheComponentIsGone) {
  Waiter& w = Make();
  w.Invoke(&Waiter::Ping, 0.25f);
  RunFor(0.2);
  EXPECT_FALSE(Has(w, "ping"));
  RunFor(0.1);
  // Due at 0.25 s, so absent at 0.2 and present at 0.3; counting shows that it ran once.
  EXPECT_EQ(std::count(w.log.begin(), w.log.end(), "ping"), 1);

  Waiter& gone = Make();
  bool called = false;
  gone.InvokeLater([&] { called = true; }, 0.1f);
  engine().Destroy(&gone.gameObject());
  RunFor(0.3);
  EXPECT_FALSE(called);
}

TEST_F(Routines, ClocksAdvanceAsDocumented) {
  Make();
  engine().SetTimeScale(0.5);
  // Sixty frames of 1/60 s make one real second, which at half scale is 0.5 s of game time.
  Step(60);
  EXPECT_NEAR(engine().time().realtimeSinceStartup, 1.0, 1e-9);
  EXPECT_NEAR(engine().time().time, 0.5, 1e-9);
  EXPECT_EQ(engine().time().frameCount, 60u);
  EXPECT_NEAR(platform::Time::unscaledDeltaTime(), 1.0 / 60.0, 1e-6);
  EXPECT_NEAR(platform::Time::deltaTime(), 0.5 / 60.0, 1e-6);
}

}  // namespace
