#pragma once
// The window's driver of the model's work: when the model begins a run, a Run Back, the
// profile's count or the test cases, a simulator thread (TDebug) advances it slice by slice, and
// its end, posted to the UI thread, goes back to the model (EndWork), which tells its listeners. A
// Run Back's progress and the test cases' results go the same way between two slices.

#include <QObject>

#include <memory>

#include "qtmodel/TDebug.h"
#include "workbench/Listener.h"

namespace workbench {
class Model;
}

namespace qtmodel {

class RunDriver final : public QObject, public workbench::Listener {
    Q_OBJECT
  public:
    explicit RunDriver(workbench::Model& model, QObject* parent = nullptr);
    // Stops and joins the work under way; its end is not told.
    ~RunDriver() override;

    // The thread of the latest work; null before the first. Its thread has ended
    // (isFinished) once the work has posted its end.
    TDebug* Worker() const { return worker_.get(); }
    // Stops and joins the work under way and takes its end over without telling it:
    // what a run executed is counted and recorded, a Run Back undoes nothing. Safe at
    // any time.
    void StopAndWait();

  private:
    void RunStarted(workbench::Work work) override;

    workbench::Model& model_;
    std::unique_ptr<TDebug> worker_;
};

} // namespace qtmodel
