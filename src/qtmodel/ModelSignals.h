#pragma once
// The model's notifications (workbench/Listener.h) as Qt signals, for the windows' views
// to connect to: one adapter per window, made over the model, which outlives it.

#include <QObject>

#include <cstdint>

#include "sim/RunLoop.h"
#include "workbench/Listener.h"

namespace workbench {
class Model;
}

namespace qtmodel {

class ModelSignals final : public QObject {
    Q_OBJECT
  public:
    explicit ModelSignals(workbench::Model& model, QObject* parent = nullptr);
    ~ModelSignals() override;

  signals:
    void ModeChanged(workbench::Mode mode);
    void ProgramLoaded();
    void BreakpointToggled(int line);
    // The settings of a breakpoint or the watchpoints have changed (not their counts,
    // which change with RunEnded).
    void StopPointsChanged();
    // Registers or ports changed between runs.
    void StateChanged();
    // A run, a Run Back or the profile's count has begun.
    void RunStarted(workbench::Work work);
    // A run has ended and its end has been taken over (pending values included).
    void RunEnded(const sim::RunResult& result);
    // A Run Back search has searched done of total instructions of the history.
    void RunBackProgress(uint64_t done, uint64_t total);
    // The end of a Run Back: undone instructions were undone (0 when cancelled).
    void RunBackEnded(bool cancelled, uint64_t undone);
    // The profile's counts are all there.
    void ProfileCounted();
    // The test cases of the open test file are others.
    void TestsChanged();
    // The test cases have done of total results; their run has ended.
    void TestsProgress(uint64_t done, uint64_t total);
    void TestsEnded();

  private:
    // Tells the signals what the model tells it.
    class Forward final : public workbench::Listener {
      public:
        explicit Forward(ModelSignals& s) : s_(s) {}
        void ModeChanged(workbench::Mode mode) override { emit s_.ModeChanged(mode); }
        void ProgramLoaded() override { emit s_.ProgramLoaded(); }
        void BreakpointToggled(int line) override { emit s_.BreakpointToggled(line); }
        void StopPointsChanged() override { emit s_.StopPointsChanged(); }
        void StateChanged() override { emit s_.StateChanged(); }
        void RunStarted(workbench::Work work) override { emit s_.RunStarted(work); }
        void RunProgress(workbench::Work work, uint64_t done, uint64_t total) override {
            if (work == workbench::Work::Tests)
                emit s_.TestsProgress(done, total);
            else
                emit s_.RunBackProgress(done, total);
        }
        void RunEnded(const workbench::WorkEnd& end) override;
        void TestsChanged() override { emit s_.TestsChanged(); }

      private:
        ModelSignals& s_;
    };

    workbench::Model& model_;
    Forward forward_{*this};
};

} // namespace qtmodel
